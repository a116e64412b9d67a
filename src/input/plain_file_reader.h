#pragma once

#include "base/padded_text.h"

#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace pd {

// A descriptor closed when it goes.
struct OpenFile {
    int fd = -1;
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
};

// A folder, a device or a socket holds no export, and reading a device such
// as /dev/zero would never end: they are refused before they are read.
// Throws FileOpenError naming `path` and what it is.
void RefuseNonFile(const QString& path, mode_t mode);

// Throws FileTooLargeError when no export text can be this long.
void CheckSize(std::uint64_t bytes);

// Reads until `capacity` bytes or the end; returns how many came. Throws
// FileOpenError.
std::size_t ReadFully(int fd, char* to, std::size_t capacity, const QString& path);

// The first `size` bytes of the open regular file `fd`, mapped when the
// system can map it (its pages stay the page cache's instead of becoming
// memory of ours), else read. Throws FileTooLargeError, FileOpenError.
PaddedText ReadOpenFile(int fd, std::size_t size, const QString& path);

// A regular file read as ReadOpenFile does, anything else refused. Throws
// FileOpenError, FileTooLargeError.
PaddedText ReadPlainFile(const QString& path);

}  // namespace pd
