#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

namespace pd {

// Every failure the program reports to the user: a message shown as it stands
// (the window's error box, the companion's stderr).
class Failure : public std::exception {
public:
    explicit Failure(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The file could not be opened or read.
class FileOpenError : public Failure {
public:
    FileOpenError(QString path, QString reason);
    const QString& path() const noexcept { return path_; }
    const QString& reason() const noexcept { return reason_; }

private:
    QString path_;
    QString reason_;
};

// The file's bytes are not valid UTF-8. `cutShort`: the bad bytes are the
// file's last ones, the start of a character the file ends before finishing.
class EncodingError : public Failure {
public:
    explicit EncodingError(qint64 byteOffset, bool cutShort = false);
    qint64 byteOffset() const noexcept { return byteOffset_; }

private:
    qint64 byteOffset_;
};

// The text is not exactly one JSON value.
class JsonParseError : public Failure {
public:
    JsonParseError();
};

// The text is longer than the reader's index can address.
class FileTooLargeError : public Failure {
public:
    FileTooLargeError(std::uint64_t bytes, std::uint64_t maxBytes);
};

// A zip file that cannot give its export: none inside, a member stored in
// a way that cannot be read, or a damaged zip file. The message names the
// zip file and says which.
class ZipError : public Failure {
public:
    ZipError(const QString& zipPath, const QString& problem);
};

// One text of an export split over several files cannot be read: the
// message names that file (`label`, see FileLabel and ZipMemberLabel), then
// gives the reason (`cause`, the message a single file would get).
class ExportPartError : public Failure {
public:
    ExportPartError(const QString& label, const QString& cause);
};

// How messages name a file, and a member of a zip file.
QString FileLabel(const QString& path);
QString ZipMemberLabel(const QString& zipPath, const QString& member);

// The open file was written or cut short after it was read: what is shown
// may no longer be what it holds.
class FileChangedError : public Failure {
public:
    explicit FileChangedError(const QString& path);
};

}  // namespace pd
