#include "base/page_buffer.h"

#include "base/page_size.h"

#include <sys/mman.h>

#include <unistd.h>

#include <new>
#include <utility>

namespace pd {

namespace {

// The page after a block may not be touched. A guard that cannot be set (the
// process is at its limit of mappings) fails the allocation rather than
// leave a read past the end unnoticed; `mapped` bytes from `data` are given
// back first.
void SetGuard(char* data, std::size_t usable, std::size_t mapped) {
    if (mprotect(data + usable, PageSize(), PROT_NONE) != 0) {
        munmap(data, mapped);
        throw std::bad_alloc();
    }
}

void AskForHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (bytes >= (std::size_t{4} << 20)) madvise(data, bytes, MADV_HUGEPAGE);
#endif
}
}  // namespace

PageBuffer::PageBuffer(std::size_t bytes) {
    if (bytes == 0) return;
    const std::size_t page = PageSize();
    const std::size_t usable = WholePages(bytes);
    void* p = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    SetGuard(static_cast<char*>(p), usable, usable + page);
    data_ = static_cast<char*>(p);
    size_ = usable;
    AskForHugePages(data_, usable);
}

void PageBuffer::grow(std::size_t bytes) {
    if (bytes <= size_) return;
    if (!data_) {
        *this = PageBuffer(bytes);
        return;
    }
    const std::size_t page = PageSize();
    const std::size_t usable = WholePages(bytes);
    // mremap takes one mapping at a time, and the guard page is a mapping of
    // its own: it goes first, and a new one follows the grown block.
    munmap(data_ + size_, page);
    void* p = mremap(data_, size_, usable + page, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
        munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
        throw std::bad_alloc();
    }
    data_ = nullptr;
    size_ = 0;
    SetGuard(static_cast<char*>(p), usable, usable + page);
    data_ = static_cast<char*>(p);
    size_ = usable;
    AskForHugePages(data_, usable);
}

void PageBuffer::shrink(std::size_t bytes) {
    const std::size_t usable = WholePages(bytes);
    if (!data_ || usable >= size_) return;
    if (usable == 0) {
        *this = PageBuffer();
        return;
    }
    // The guard page moves down to the new end.
    const std::size_t page = PageSize();
    // The new guard is set before anything is given back: when it cannot
    // be, the block simply stays whole, behind its old guard.
    if (mprotect(data_ + usable, page, PROT_NONE) != 0) return;
    munmap(data_ + usable + page, size_ - usable);
    madvise(data_ + usable, page, MADV_DONTNEED);
    size_ = usable;
}

PageBuffer::~PageBuffer() {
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
