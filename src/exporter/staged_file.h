#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

namespace pd {

// A file written under a temporary name in its folder and renamed to its
// final name only once it is whole, so an interrupted export leaves no half
// file under a name the user would take for finished. Dropped without
// commit(), the temporary file goes; on SIGINT, SIGTERM or SIGHUP too
// (temporary_files.h).
class StagedFile {
public:
    // Throws Failure when no file can be made in `folder`.
    explicit StagedFile(const QString& folder);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Throws Failure naming `finalPath` when the system cannot write.
    void write(std::string_view bytes);
    // Writes over bytes already written, at `offset` from the start.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Gives the file its final name. Without `replace`, a file that already
    // has that name stays and Failure is thrown.
    void commit(const QString& finalPath, bool replace);

    int descriptor() const { return fd_; }

private:
    // `format` holds %1 for `path` and %2 for the system's reason.
    [[noreturn]] void fail(const QString& format, const QString& path, int err) const;

    void forget();

    QString folder_;
    QByteArray tempPath_;
    int fd_ = -1;
    int entry_ = -1;  // in the table of files removed on a signal
};

}  // namespace pd
