/*
 * Hands the grammar its word storage and keeps `words_` pointing at the current block, heap or
 * pages. The grammar calls `extendFrom` as it writes, which may move the block, so it must fetch
 * `words()` again each time; `finish` ends the run.
 */
#include "json/json_index_buffer.h"

#include <algorithm>

namespace pd {

JsonIndexBuffer JsonIndexBuffer::onHeap(std::size_t maxWords) {
    JsonIndexBuffer buffer;
    buffer.heap_.reset(new std::uint64_t[maxWords]);
    buffer.words_ = buffer.heap_.get();
    buffer.capacity_ = maxWords;
    // Capacity equal to the bound keeps `extendFrom` from calling `grow`, which only handles
    // pages.
    buffer.maxWords_ = maxWords;
    return buffer;
}

JsonIndexBuffer JsonIndexBuffer::inPages(std::size_t capacity, std::size_t maxWords) {
    JsonIndexBuffer buffer;
    buffer.pages_ = PageBuffer(capacity * sizeof(std::uint64_t));
    buffer.words_ = reinterpret_cast<std::uint64_t*>(buffer.pages_.data());
    buffer.capacity_ = capacity;
    buffer.maxWords_ = maxWords;
    // A lead of two steps kept the warmer waiting for the grammar's reports
    // and saved nothing; four saved most of the faults' time.
    buffer.warmer_ = std::make_unique<PageWarmer>(buffer.pages_.data(), buffer.pages_.size(), 4 * PageWarmer::kStep);
    return buffer;
}

std::uint32_t JsonIndexBuffer::extendFrom(std::uint32_t n) {
    if (n + 2 > capacity_ && capacity_ < maxWords_) grow();
    if (warmer_) warmer_->writerAt(n * sizeof(std::uint64_t));
    // Near the end the capacity is the nearer limit: with 1000 words and n = 990, it returns at
    // most 1000.
    return static_cast<std::uint32_t>(std::min(capacity_, n + kWordsPerStep));
}

void JsonIndexBuffer::grow() {
    const std::size_t grown = std::min(maxWords_, capacity_ + capacity_ / 2);
    // The warmer works on these pages concurrently, so it is held until it has their new address
    // and size.
    if (warmer_) warmer_->hold();
    pages_.grow(grown * sizeof(std::uint64_t));
    words_ = reinterpret_cast<std::uint64_t*>(pages_.data());
    capacity_ = grown;
    if (warmer_) warmer_->moved(pages_.data(), pages_.size());
}

void JsonIndexBuffer::finish(std::uint32_t n) {
    // The warmer goes first, since shrinking may release or move pages it works on.
    warmer_.reset();
    if (heap_) return;
    pages_.shrink(static_cast<std::size_t>(n) * sizeof(std::uint64_t));
    words_ = reinterpret_cast<std::uint64_t*>(pages_.data());
}

}  // namespace pd
