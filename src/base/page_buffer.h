#pragma once

#include <cstddef>

namespace pd {

// A block of zero-filled anonymous memory mapped straight from the kernel,
// with transparent huge pages asked for: the big buffers of a load (the file,
// the index) are touched once from start to end, and fewer page faults make
// that markedly faster. The address space can be reserved larger than what is
// used; only touched pages cost memory. A page that may not be touched at all
// follows the block, so a read past its end faults at once instead of going
// unnoticed.
class PageBuffer {
public:
    PageBuffer() = default;
    // Throws std::bad_alloc, also when the guard page cannot be set.
    explicit PageBuffer(std::size_t bytes);
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    char* data() const { return data_; }

    // Makes at least `bytes` usable, keeping the contents; the block may move,
    // but nothing is copied: the kernel moves the pages. Throws std::bad_alloc,
    // after which the buffer is empty.
    void grow(std::size_t bytes);
    // Usable bytes: what was asked for, rounded up to whole pages.
    std::size_t size() const { return size_; }
    // Gives back the whole pages past the first `bytes`, their address space
    // included; the contents before stay where they are. Only a saving: when
    // the system cannot split the mapping, the block stays as it was.
    void shrink(std::size_t bytes);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace pd
