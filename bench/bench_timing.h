#pragma once

// Wall-clock helpers shared by the benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pd::bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times `runs` calls of f after one call that warms up caches and pages.
template <class F>
std::vector<double> TimeRuns(int runs, F&& f) {
    f();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(MillisecondsSince(start));
    }
    return times;
}

// Prints the process's resident memory as the kernel counts it: RssAnon is
// memory of its own (the system cannot drop it and read it again), RssFile
// the pages of mapped files, VmHWM the peak of both together.
inline void PrintProcessMemory(const char* when) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    std::printf("memory %s:", when);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        for (const char* key : {"VmHWM:", "RssAnon:", "RssFile:"}) {
            if (std::strncmp(line, key, std::strlen(key)) != 0) continue;
            long kb = 0;
            if (std::sscanf(line + std::strlen(key), "%ld", &kb) == 1) std::printf("  %s %ld MB", key, kb / 1024);
        }
    }
    std::printf("\n");
    std::fclose(status);
}

}  // namespace pd::bench
