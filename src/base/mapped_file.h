#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <optional>

namespace pd {

// A regular file mapped read-only, its pages the system's page cache rather
// than memory of the program's own: the system can drop them and read them
// again. Zero bytes follow the file's bytes (at least the padding asked for,
// and always a whole page of them, even when the file grows meanwhile), then
// a page that may not be touched.
//
// The file may change under the mapping. When it shrinks, the pages past its
// new end read as zeros (see lost_page_guard.h) instead of ending the
// program; when it is written in place, its size or times tell. Either way
// changed() says so from then on. A new file renamed over the old one
// leaves the old one mapped, unchanged.
class MappedFile {
public:
    MappedFile() = default;
    // The first `size` bytes of the open regular file `fd` (which the
    // mapping keeps a descriptor of), or nothing when they cannot be mapped:
    // an empty file, a file system that cannot map, a file whose size is no
    // longer `size`, or no room left to watch the mapping.
    static std::optional<MappedFile> map(int fd, std::size_t size, std::size_t padding);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return base_; }
    std::size_t size() const { return size_; }

    // Whether the file lost pages under the mapping or was written since it
    // was mapped. Always false for an empty MappedFile.
    bool changed() const;

private:
    // What tells that a file was written: its size and its times. The link
    // count goes with them because removing the file, or renaming another
    // over it, sets its change time without touching its bytes.
    struct Stamp {
        off_t size = 0;
        timespec modified{};
        timespec statusChanged{};
        nlink_t links = 0;
    };
    void reset();

    char* base_ = nullptr;
    std::size_t reserved_ = 0;  // the whole range, guard page included
    std::size_t size_ = 0;
    int fd_ = -1;
    int slot_ = -1;
    Stamp stamp_;
};

}  // namespace pd
