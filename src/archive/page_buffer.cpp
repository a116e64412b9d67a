/*
 * Maps zero-filled private pages straight from the system and takes all access away from one extra
 * page behind them. A buffer owns its mapping alone: moving hands it over and leaves the source
 * empty.
 */
#include "archive/page_buffer.h"

#include <sys/mman.h>

#include <unistd.h>

#include <new>
#include <utility>

namespace pd {

namespace {
std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}
}  // namespace

PageBuffer::PageBuffer(std::size_t bytes) {
    if (bytes == 0) return;
    const std::size_t page = PageSize();
    // Rounds up to whole pages: with 4096-byte pages, 5000 bytes give 8192, so size_ can exceed
    // the request.
    const std::size_t usable = (bytes + page - 1) / page * page;
    void* p = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
    size_ = usable;
    mprotect(data_ + usable, page, PROT_NONE);
#ifdef MADV_HUGEPAGE
    if (usable >= (std::size_t{4} << 20)) madvise(p, usable, MADV_HUGEPAGE);
#endif
}

PageBuffer::~PageBuffer() {
    // size_ leaves out the guard page, so its length is added back to unmap everything.
    if (data_) munmap(data_, size_ + PageSize());
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        if (data_) munmap(data_, size_ + PageSize());
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace pd
