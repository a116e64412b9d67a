#pragma once

#include "base/page_buffer.h"
#include "base/page_warmer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pd {

// The words of an index as the grammar writes them: from the heap for a
// small text, from page memory for a larger one, grown when the text needs
// more than its first guess (never past the bound the text allows), and
// faulted in on a second core a little ahead of the grammar (PageWarmer).
class JsonIndexBuffer {
public:
    JsonIndexBuffer() = default;
    // All of `maxWords` from the heap at once: for a small text, such as one
    // conversation read again to be shown or written, whose own pages would
    // cost more in system calls than its parse.
    static JsonIndexBuffer onHeap(std::size_t maxWords);
    // `capacity` words of page memory, grown up to `maxWords` when needed.
    static JsonIndexBuffer inPages(std::size_t capacity, std::size_t maxWords);

    std::uint64_t* words() const { return words_; }
    // A buffer kept for the next text: it may grow up to that text's bound.
    void allowUpTo(std::size_t maxWords) { maxWords_ = maxWords; }

    // The grammar is about to write word `n` and what follows: makes space
    // for at least two words from n (growing the buffer, which may move it)
    // and tells the warmer. Returns how far the grammar may write before it
    // asks again.
    std::uint32_t extendFrom(std::uint32_t n);
    // The index is complete in `n` words: the warmer stops, and page memory
    // keeps only the pages they use (a grown buffer had reserved up to half
    // as much again, and the warmer may have run ahead past the end).
    void finish(std::uint32_t n);

private:
    // The warmer's reports come this many words apart.
    static constexpr std::size_t kWordsPerStep = PageWarmer::kStep / sizeof(std::uint64_t);

    void grow();

    std::unique_ptr<std::uint64_t[]> heap_;
    PageBuffer pages_;
    std::unique_ptr<PageWarmer> warmer_;
    std::uint64_t* words_ = nullptr;
    std::size_t capacity_ = 0;  // in words
    std::size_t maxWords_ = 0;
};

}  // namespace pd
