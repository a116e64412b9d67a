#pragma once

#include "base/background_task.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace pd {

// Faults in the pages of a fresh block on a second core, a step ahead of a
// writer that fills the block from its front. Providing fresh memory costs the
// kernel (and a virtual machine's host) more than writing it, often more than
// the work that fills it; with the warmer the two cores share that cost.
// Faulting a page in never changes what it holds, so the writer needs no
// other care: it may overtake the warmer, which then skips ahead of it.
//
// Small blocks get no thread. Everything here is a hint: when the kernel
// cannot fault pages in on request, the writer simply faults them itself.
class PageWarmer {
public:
    // Warms [base, base + size) at most `lead` bytes ahead of the writer,
    // which starts at offset 0.
    PageWarmer(char* base, std::size_t size, std::size_t lead);
    ~PageWarmer();  // waits for the step under way
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // The writer has come to `offset`: the warmer leaves the step it is in to
    // the writer and works beyond it.
    void writerAt(std::size_t offset);
    // Before the caller moves or remaps the block: returns once no page of it
    // is being touched, and none is until moved() says where the block is.
    void hold();
    // The block's new place and size (offsets keep their meaning).
    void moved(char* base, std::size_t size);

    // The warmer's step: the writer reports its progress about this often.
    static constexpr std::size_t kStep = std::size_t{8} << 20;

private:
    void run();
    // The next step to warm, or false when there is none for now.
    bool nextStep(std::size_t& from, std::size_t& bytes) const;

    std::mutex mutex_;
    std::condition_variable changed_;
    char* base_;
    std::size_t size_;
    std::size_t lead_;
    std::size_t writer_ = 0;  // where the writer is
    std::size_t warmed_ = 0;  // everything before this is warm or the writer's
    bool held_ = false;
    bool busy_ = false;  // a step is under way, outside the lock
    bool stop_ = false;
    BackgroundTask task_;  // runs run(), when a thread can be had
};

}  // namespace pd
