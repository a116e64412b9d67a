#include "base/lost_page_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace pd::lost_page_guard {

namespace {

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};  // 0 while the slot is being filled or emptied
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};

Slot gSlots[kSlots];
// Read by the handler, where sysconf is not safe to call.
std::atomic<std::uintptr_t> gPageSize{0};
struct sigaction gPrevious {};
std::once_flag gInstallOnce;
std::atomic<bool> gInstalled{false};

void OnBusError(int signal, siginfo_t* info, void* /*context*/) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t page = gPageSize.load(std::memory_order_relaxed);
    for (Slot& slot : gSlots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end) continue;
        // Everything from the faulting page on is taken for lost: the file
        // ends before it, so it ends before every later page too.
        const std::uintptr_t from = at / page * page;
        const int savedErrno = errno;
        void* zeros =
            mmap(reinterpret_cast<void*>(from), end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        errno = savedErrno;
        if (zeros == MAP_FAILED) break;
        slot.lost.store(true, std::memory_order_release);
        return;
    }
    // Not ours: the fault happens again under the handler that was there.
    sigaction(signal, &gPrevious, nullptr);
    // A signal sent by another process is not repeated by returning.
    if (info->si_code <= 0) raise(signal);
}

void Install() {
    gPageSize.store(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    gInstalled.store(sigaction(SIGBUS, &action, &gPrevious) == 0, std::memory_order_release);
}

}  // namespace

int watch(char* begin, std::size_t bytes) {
    std::call_once(gInstallOnce, Install);
    if (!gInstalled.load(std::memory_order_acquire) || begin == nullptr || bytes == 0) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = gSlots[i];
        bool expected = false;
        if (!slot.taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
        slot.lost.store(false, std::memory_order_relaxed);
        slot.end.store(reinterpret_cast<std::uintptr_t>(begin) + bytes, std::memory_order_release);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_release);
        return i;
    }
    return -1;
}

void release(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    gSlots[slot].begin.store(0, std::memory_order_release);
    gSlots[slot].end.store(0, std::memory_order_release);
    gSlots[slot].taken.store(false, std::memory_order_release);
}

bool lostPages(int slot) { return slot >= 0 && slot < kSlots && gSlots[slot].lost.load(std::memory_order_acquire); }

}  // namespace pd::lost_page_guard
