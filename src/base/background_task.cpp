#include "base/background_task.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace pd {

namespace {
std::atomic<bool> threadsRefused{false};
}  // namespace

std::optional<std::thread> TryStartThread(std::function<void()> work) {
    if (threadsRefused.load(std::memory_order_relaxed)) return std::nullopt;
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        // EAGAIN: the process or the system is at its limit of tasks.
        return std::nullopt;
    }
}

void RefuseThreadsForTesting(bool refuse) { threadsRefused.store(refuse, std::memory_order_relaxed); }

BackgroundTask::~BackgroundTask() {
    if (thread_) thread_->join();
}

void BackgroundTask::start(bool worthAThread, std::function<void()> work) {
    work_ = std::move(work);
    if (!worthAThread) return;
    // The thread reads work_ and writes failure_; this one touches neither
    // until it has joined it.
    thread_ = TryStartThread([this] {
        try {
            work_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

void BackgroundTask::wait() {
    if (thread_) {
        thread_->join();
        thread_.reset();
        work_ = nullptr;
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        return;
    }
    if (!work_) return;
    const std::function<void()> work = std::exchange(work_, nullptr);
    work();
}

}  // namespace pd
