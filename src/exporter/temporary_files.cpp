#include "exporter/temporary_files.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

namespace pd {

namespace {

constexpr std::string_view kPrefix = ".parleydeck-";
constexpr std::string_view kSuffix = ".tmp";

// A page on each core and a copied file at most are open at once; room for
// more. Read by a signal handler: only lock-free atomics and plain bytes.
constexpr std::size_t kEntries = 16;
constexpr std::size_t kPathBytes = 4096;
enum : int { kFree, kFilling, kKept };

struct Entry {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};
std::array<Entry, kEntries> gEntries;
// Set by the handler: a file made after its sweep removes itself.
std::atomic<bool> gEnding{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signal) {
    const int savedErrno = errno;
    gEnding.store(true, std::memory_order_seq_cst);
    for (Entry& entry : gEntries)
        if (entry.state.load(std::memory_order_acquire) == kKept) unlink(entry.path);
    errno = savedErrno;
    // The signal's own ending: the default action, delivered once this
    // handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void InstallHandlers() {
    for (const int signal : kSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0) continue;
        // A signal the caller ignores (nohup) stays ignored; one with a
        // handler of its own keeps it.
        if (previous.sa_handler != SIG_DFL || (previous.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

// ".parleydeck-<digits>-<digits>.tmp": the process id, or nothing.
pid_t ProcessOfName(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size() || dash > 9) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i == dash) continue;
        if (c < '0' || c > '9') return 0;
        if (i < dash) pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace

QByteArray TemporaryFilePrefix(const QString& folder) {
    return QFile::encodeName(folder) + '/' + QByteArray(kPrefix.data(), static_cast<qsizetype>(kPrefix.size())) +
           QByteArray::number(getpid()) + '-';
}

int KeepTemporaryFile(const QByteArray& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    if (static_cast<std::size_t>(path.size()) >= kPathBytes) return -1;
    for (std::size_t i = 0; i < kEntries; ++i) {
        int expected = kFree;
        if (!gEntries[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        std::memcpy(gEntries[i].path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        gEntries[i].state.store(kKept, std::memory_order_seq_cst);
        return static_cast<int>(i);
    }
    return -1;
}

bool TemporaryFilesEnding() { return gEnding.load(std::memory_order_seq_cst); }

void ForgetTemporaryFile(int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= kEntries) return;
    gEntries[static_cast<std::size_t>(entry)].state.store(kFree, std::memory_order_release);
}

void RemoveStaleTemporaryFiles(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    const int dirFd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    const pid_t self = getpid();
    while (const dirent* item = readdir(dir)) {
        const std::string_view name = item->d_name;
        const pid_t pid = ProcessOfName(name);
        if (pid <= 0 || pid == self) continue;
        // A run still going (in another process) keeps its files.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirFd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
        unlinkat(dirFd, item->d_name, 0);
    }
    closedir(dir);
}

}  // namespace pd
