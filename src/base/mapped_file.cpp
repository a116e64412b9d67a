#include "base/mapped_file.h"

#include "base/lost_page_guard.h"
#include "base/page_size.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace pd {

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

std::optional<MappedFile> MappedFile::map(int fd, std::size_t size, std::size_t padding) {
    if (size == 0) return std::nullopt;
    MappedFile file;
    file.fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (file.fd_ < 0) return std::nullopt;
    struct stat st {};
    if (fstat(file.fd_, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != size)
        return std::nullopt;
    file.stamp_ = {st.st_size, st.st_mtim, st.st_ctim, st.st_nlink};

    // The whole range is reserved first as zero pages, then the file is laid
    // over its front. The kernel zero-fills the rest of the file's last
    // page; the padding gets at least one more page of its own, because the
    // rest of that last page would show the bytes of a file that grew.
    const std::size_t page = PageSize();
    const std::size_t filePages = WholePages(size);
    const std::size_t usable = filePages + WholePages(padding == 0 ? 1 : padding);
    void* range = mmap(nullptr, usable + page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) return std::nullopt;
    file.base_ = static_cast<char*>(range);
    file.reserved_ = usable + page;
    if (mprotect(file.base_ + usable, page, PROT_NONE) != 0) return std::nullopt;
    if (mmap(file.base_, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, file.fd_, 0) == MAP_FAILED) return std::nullopt;
    file.slot_ = lost_page_guard::watch(file.base_, filePages);
    if (file.slot_ < 0) return std::nullopt;
    file.size_ = size;
    return file;
}

bool MappedFile::changed() const {
    if (!base_) return false;
    if (lost_page_guard::lostPages(slot_)) return true;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;  // nothing to tell by
    if (st.st_size != stamp_.size || !SameTime(st.st_mtim, stamp_.modified)) return true;
    return !SameTime(st.st_ctim, stamp_.statusChanged) && st.st_nlink == stamp_.links;
}

void MappedFile::reset() {
    // The range leaves the guard's list before it is unmapped, so that a
    // later mapping at the same address is never taken for this one.
    lost_page_guard::release(slot_);
    if (base_) munmap(base_, reserved_);
    if (fd_ >= 0) close(fd_);
    base_ = nullptr;
    reserved_ = 0;
    size_ = 0;
    fd_ = -1;
    slot_ = -1;
}

MappedFile::~MappedFile() { reset(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      reserved_(std::exchange(other.reserved_, 0)),
      size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      slot_(std::exchange(other.slot_, -1)),
      stamp_(other.stamp_) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        reset();
        base_ = std::exchange(other.base_, nullptr);
        reserved_ = std::exchange(other.reserved_, 0);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
        slot_ = std::exchange(other.slot_, -1);
        stamp_ = other.stamp_;
    }
    return *this;
}

}  // namespace pd
