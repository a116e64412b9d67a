#pragma once

#include <future>
#include <utility>

namespace pd {

// Runs `second` on another thread while `first` runs on this one. Both
// finish before it returns; a failure of `first` wins over one of `second`.
template <class First, class Second>
void RunInParallel(First&& first, Second&& second) {
    std::future<void> worker = std::async(std::launch::async, std::forward<Second>(second));
    try {
        first();
    } catch (...) {
        worker.wait();
        throw;
    }
    worker.get();
}

}  // namespace pd
