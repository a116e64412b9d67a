#include "base/page_warmer.h"

#include "base/thread_policy.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>

namespace pd {

namespace {

// Faults the pages in without writing them; false when the kernel does not
// offer it (before Linux 5.14).
bool FaultIn([[maybe_unused]] char* from, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    return madvise(from, bytes, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
#else
    return false;
#endif
}

}  // namespace

PageWarmer::PageWarmer(char* base, std::size_t size, std::size_t lead) : base_(base), size_(size), lead_(lead) {
    // Only a hint: without a thread the writer faults its pages in itself.
    task_.start(size >= thread_policy::kPageWarmerBytes, [this] { run(); });
}

PageWarmer::~PageWarmer() {
    // Without a thread of its own, the warmer's work is dropped unrun.
    if (!task_.onAnotherThread()) return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    task_.wait();
}

void PageWarmer::writerAt(std::size_t offset) {
    if (!task_.onAnotherThread()) return;
    {
        const std::lock_guard lock(mutex_);
        writer_ = offset;
    }
    changed_.notify_all();
}

void PageWarmer::hold() {
    if (!task_.onAnotherThread()) return;
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.wait(lock, [this] { return !busy_; });
}

void PageWarmer::moved(char* base, std::size_t size) {
    if (!task_.onAnotherThread()) return;
    {
        const std::lock_guard lock(mutex_);
        base_ = base;
        size_ = size;
        held_ = false;
    }
    changed_.notify_all();
}

bool PageWarmer::nextStep(std::size_t& from, std::size_t& bytes) const {
    if (held_) return false;
    // Never the step the writer is in: the two would only queue for the same pages.
    const std::size_t writerStepEnd = (writer_ / kStep + 1) * kStep;
    from = std::max(warmed_, writerStepEnd);
    if (from >= size_ || from >= writer_ + lead_) return false;
    bytes = std::min({kStep, size_ - from, writer_ + lead_ - from});
    return true;
}

void PageWarmer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::size_t from = 0;
        std::size_t bytes = 0;
        changed_.wait(lock, [&] { return stop_ || nextStep(from, bytes); });
        if (stop_) return;
        char* const at = base_ + from;
        busy_ = true;
        lock.unlock();
        const bool supported = FaultIn(at, bytes);
        lock.lock();
        busy_ = false;
        warmed_ = from + bytes;
        changed_.notify_all();
        if (!supported) return;
    }
}

}  // namespace pd
