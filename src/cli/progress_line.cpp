#include "cli/progress_line.h"

#include <unistd.h>

namespace pd::cli {

namespace {

constexpr std::chrono::milliseconds kInterval{100};

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream) : stream_(stream), terminal_(isatty(fileno(stream)) == 1) {}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::show(int done, int total) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < kInterval && done != total) return;
    last_ = now;
    shown_ = true;
    std::fprintf(stream_, "\r%d of %d conversations", done, total);
    std::fflush(stream_);
}

void ProgressLine::finish() {
    if (!shown_) return;
    shown_ = false;
    // Back to the start of a line that the next output may use.
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
}

}  // namespace pd::cli
