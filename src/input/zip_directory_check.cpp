#include "input/zip_directory_check.h"

#include <string_view>

namespace pd {

namespace {

constexpr std::string_view kEndSignature("PK\x05\x06", 4);
constexpr std::string_view kZip64EndSignature("PK\x06\x06", 4);
constexpr std::string_view kZip64LocatorSignature("PK\x06\x07", 4);
constexpr std::string_view kEntrySignature("PK\x01\x02", 4);
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kZip64LocatorBytes = 20;
constexpr std::size_t kZip64EndBytes = 56;
constexpr std::size_t kEntryBytes = 46;
// The end record and the longest comment it can carry.
constexpr std::size_t kEndSearchBytes = kEndBytes + 0xFFFF;

std::uint64_t Little(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t end = 0;  // where the end records begin
};

}  // namespace

ZipDirectoryState CheckZipDirectory(std::uint64_t fileSize, const ZipBytesAt& bytesAt) {
    // The last end record that is whole: its signature with a record's room
    // after it.
    const std::uint64_t tailStart = fileSize > kEndSearchBytes ? fileSize - kEndSearchBytes : 0;
    const std::string tail = bytesAt(tailStart, static_cast<std::size_t>(fileSize - tailStart));
    if (tail.size() < kEndBytes) return ZipDirectoryState::Unreadable;
    const std::size_t at = std::string_view(tail).substr(0, tail.size() - kEndBytes + 4).rfind(kEndSignature);
    if (at == std::string_view::npos) return ZipDirectoryState::Unreadable;
    const std::string_view end = std::string_view(tail).substr(at, kEndBytes);

    Directory dir;
    dir.entries = Little(end, 10, 2);
    dir.size = Little(end, 12, 4);
    dir.offset = Little(end, 16, 4);
    dir.end = tailStart + at;
    if (dir.entries == 0xFFFF || dir.size == 0xFFFFFFFF || dir.offset == 0xFFFFFFFF) {
        // The real figures are in the zip64 end record, which the locator
        // just before the end record points to.
        if (dir.end < kZip64LocatorBytes) return ZipDirectoryState::Plausible;
        const std::string locator = bytesAt(dir.end - kZip64LocatorBytes, kZip64LocatorBytes);
        if (locator.size() != kZip64LocatorBytes || !locator.starts_with(kZip64LocatorSignature))
            return ZipDirectoryState::Plausible;
        const std::uint64_t recordAt = Little(locator, 8, 8);
        if (recordAt > dir.end - kZip64LocatorBytes) return ZipDirectoryState::Inconsistent;
        const std::string record = bytesAt(recordAt, kZip64EndBytes);
        if (record.size() != kZip64EndBytes || !record.starts_with(kZip64EndSignature))
            return ZipDirectoryState::Plausible;
        dir.entries = Little(record, 32, 8);
        dir.size = Little(record, 40, 8);
        dir.offset = Little(record, 48, 8);
        dir.end = recordAt;
    }
    // The directory lies before the records that end the file.
    if (dir.offset > dir.end || dir.size > dir.end - dir.offset) return ZipDirectoryState::Inconsistent;
    const std::uint64_t dirEnd = dir.offset + dir.size;

    // Every entry in turn, each a fixed header and three fields of declared
    // lengths, and together exactly the directory's size; read a header at a
    // time, so a directory's size costs no memory.
    std::uint64_t next = dir.offset;
    for (std::uint64_t i = 0; i < dir.entries; ++i) {
        if (dirEnd - next < kEntryBytes) return ZipDirectoryState::Inconsistent;
        const std::string entry = bytesAt(next, kEntryBytes);
        if (entry.size() != kEntryBytes || !entry.starts_with(kEntrySignature)) return ZipDirectoryState::Unreadable;
        next += kEntryBytes + Little(entry, 28, 2) + Little(entry, 30, 2) + Little(entry, 32, 2);
        if (next > dirEnd) return ZipDirectoryState::Inconsistent;
    }
    return next == dirEnd ? ZipDirectoryState::Plausible : ZipDirectoryState::Inconsistent;
}

}  // namespace pd
