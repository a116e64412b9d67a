#pragma once

#include <chrono>
#include <cstdio>

namespace pd::cli {

// "12 of 345 conversations" on one line of a terminal, rewritten in place at
// most ten times a second; nothing at all when the stream is no terminal.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* stream);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(int done, int total);
    // Clears the line.
    void finish();

private:
    std::FILE* stream_;
    bool terminal_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace pd::cli
