#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace pd {

// Starts `work` on a new thread, or gives none when the system will not start
// one (a task or memory limit): a second core is an optimisation, so every
// caller has a way to do without it.
std::optional<std::thread> TryStartThread(std::function<void()> work);

// Runs `first` on this thread and `second` on another, and returns once both
// are done; a failure of `first` wins over one of `second`. When a second
// thread is not worth it (`worthAThread` false) or cannot be started, both
// run here, `first` then `second`, with the same result.
template <class First, class Second>
void RunOnTwoCores(bool worthAThread, First&& first, Second&& second) {
    std::exception_ptr secondFailure;
    std::optional<std::thread> worker;
    if (worthAThread) {
        worker = TryStartThread([&] {
            try {
                second();
            } catch (...) {
                secondFailure = std::current_exception();
            }
        });
    }
    if (!worker) {
        first();
        second();
        return;
    }
    try {
        first();
    } catch (...) {
        worker->join();
        throw;
    }
    worker->join();
    if (secondFailure) std::rethrow_exception(secondFailure);
}

// For tests: while set, TryStartThread starts no thread, as when the system
// refuses one.
void RefuseThreadsForTesting(bool refuse);

}  // namespace pd
