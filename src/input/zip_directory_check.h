#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pd {

// What the end of a zip file says of its central directory, as read here
// from the bytes: whether the end record is there and whole, and whether the
// directory it points to lies before it, begins every entry with an entry's
// signature and ends where the record says. libzip reports some of these
// damages by other codes from one version to the next; deciding them here
// gives the user the same diagnosis on every system.
enum class ZipDirectoryState {
    Plausible,     // nothing found wrong; libzip reads the rest
    Unreadable,    // no whole end record, or an entry that is no entry
    Inconsistent,  // the directory's place, size or count disagree with its entries
};

// Reads up to `count` bytes at `offset` of the zip file; fewer only at its
// end. May throw for a failed read.
using ZipBytesAt = std::function<std::string(std::uint64_t offset, std::size_t count)>;

// Checks the end records and the central directory of a zip file of
// `fileSize` bytes. A zip64 file whose zip64 records cannot be found is
// left to libzip (Plausible).
ZipDirectoryState CheckZipDirectory(std::uint64_t fileSize, const ZipBytesAt& bytesAt);

}  // namespace pd
