#pragma once

#include "base/background_task.h"

#include <utility>

namespace pd {

// Runs `first` on this thread and `second` on another, and returns once both
// are done; a failure of `first` wins over one of `second`. When a second
// thread is not worth it (`worthAThread` false) or cannot be started, both
// run here, `first` then `second`, with the same result.
template <class First, class Second>
void RunOnTwoCores(bool worthAThread, First&& first, Second&& second) {
    BackgroundTask task;
    task.start(worthAThread, std::forward<Second>(second));
    // A failure of `first` leaves through the task's end, which joins its
    // thread (and drops its failure) or never runs it.
    first();
    task.wait();
}

}  // namespace pd
