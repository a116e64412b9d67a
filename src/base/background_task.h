#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace pd {

// Starts `work` on a new thread, or gives none when the system will not start
// one (a task or memory limit): a second core is an optimisation, so every
// caller has a way to do without it.
std::optional<std::thread> TryStartThread(std::function<void()> work);

// For tests: while set, TryStartThread starts no thread, as when the system
// refuses one.
void RefuseThreadsForTesting(bool refuse);

// Work handed to a second core that may outlive the call that starts it: it
// runs on a thread of its own when that is worth it and one can be started;
// otherwise it waits for wait(), which runs it on the calling thread. Either
// way wait() returns once it is done and throws what it threw, so the work
// has the same result on one core as on two.
class BackgroundTask {
public:
    BackgroundTask() = default;
    // Joins a thread still running (its failure is dropped); work that never
    // started is dropped.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Starts `work` (no other may be pending): on another thread when
    // `worthAThread` and one can be started, else at wait().
    void start(bool worthAThread, std::function<void()> work);
    // Whether the work runs on a thread of its own.
    bool onAnotherThread() const { return thread_.has_value(); }
    // Returns once the work is done, running it here if it has no thread,
    // and rethrows its failure; nothing is pending afterwards. Nothing to do
    // when nothing was started.
    void wait();

private:
    std::function<void()> work_;  // work left for wait()
    std::optional<std::thread> thread_;
    std::exception_ptr failure_;  // what the thread's work threw
};

}  // namespace pd
