#pragma once

#include <QString>

#include <string_view>

namespace pd {

// A file written under a temporary name in its folder and renamed to its
// final name only once it is whole, so an interrupted export leaves no half
// file under a name the user would take for finished. Dropped without
// commit(), the temporary file goes.
class StagedFile {
public:
    // Throws Failure when no file can be made in `folder`.
    explicit StagedFile(const QString& folder);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Throws Failure naming `finalPath` when the system cannot write.
    void write(std::string_view bytes);
    // Gives the file its final name. Without `replace`, a file that already
    // has that name stays and Failure is thrown.
    void commit(const QString& finalPath, bool replace);

    int descriptor() const { return fd_; }

private:
    [[noreturn]] void fail(const QString& what, int err) const;

    QString folder_;
    QByteArray tempPath_;
    int fd_ = -1;
};

}  // namespace pd
