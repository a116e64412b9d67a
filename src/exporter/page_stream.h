#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pd {

// Where a page's bytes go as it is written: gathered in a small buffer and
// handed on in blocks, so no page is ever held whole.
class PageStream {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit PageStream(Sink sink) : sink_(std::move(sink)) {}
    ~PageStream() = default;
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    // What the writers append to.
    std::string& text() { return text_; }
    // Hands the buffer on once it is big enough; called between pieces.
    void flushIfFull() {
        if (text_.size() >= kBlockBytes) flush();
    }
    void flush() {
        if (!text_.empty()) sink_(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    Sink sink_;
    std::string text_;
};

}  // namespace pd
