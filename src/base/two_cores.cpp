#include "base/two_cores.h"

#include <atomic>
#include <system_error>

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

}  // namespace pd
