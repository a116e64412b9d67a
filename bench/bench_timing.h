#pragma once

// Wall-clock helpers shared by the benchmarks.

#include <algorithm>
#include <chrono>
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

}  // namespace pd::bench
