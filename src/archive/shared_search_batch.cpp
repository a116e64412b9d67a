/*
 * Splits a batch between two threads that take indices from opposite ends under one mutex until
 * front_ meets back_. The writer appends straight to the index while the helper fills its own side
 * buffer, so neither touches the other's output. appendBack takes no lock and must run after both
 * have finished.
 */
#include "archive/shared_search_batch.h"

#include "search/folded_search_text.h"
#include "search/gram_filter.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace pd {

SharedSearchBatch::SharedSearchBatch(std::vector<JsonValue> conversations)
    : conversations_(std::move(conversations)), back_(conversations_.size()) {}

bool SharedSearchBatch::takeFront(std::size_t& k) {
    const std::lock_guard lock(mutex_);
    if (front_ == back_) return false;
    k = front_++;
    return true;
}

bool SharedSearchBatch::takeBack(std::size_t& k) {
    const std::lock_guard lock(mutex_);
    if (front_ == back_) return false;
    // back_ is one past the last conversation left, so it drops first: of three, the first call
    // gives 2.
    k = --back_;
    return true;
}

void SharedSearchBatch::writeFront(SearchIndex& index) {
    std::size_t k = 0;
    while (takeFront(k)) index.append(std::span<const JsonValue>(&conversations_[k], 1));
}

void SharedSearchBatch::writeBack(SideText& side) {
    side.bytes.setEnd(side.bytes.data());
    side.ends.clear();
    side.filters.setEnd(side.filters.data());
    side.filterEnds.clear();
    std::size_t k = 0;
    while (takeBack(k)) {
        const std::size_t begin = side.bytes.size();
        AppendFoldedSearchText(conversations_[k], side.bytes);
        side.ends.push_back(side.bytes.size());
        // The filter is written here too, on this core, not when the side
        // joins the index after the writer, when the other core is idle.
        AppendGramFilter(std::string_view(side.bytes.data() + begin, side.bytes.size() - begin), side.filters);
        // size() counts bytes, but the ends count words: 24 bytes of filters give 3.
        side.filterEnds.push_back(side.filters.size() / sizeof(std::uint64_t));
    }
}

void SharedSearchBatch::appendBack(const SideText& side, SearchIndex& index) {
    // The side holds its conversations last first.
    const auto* const filters = reinterpret_cast<const std::uint64_t*>(side.filters.data());
    // If the helper took conversations 4 and 3 and ends is {10, 25}, k = 1 appends bytes 10 to 25
    // (conversation 3), then k = 0 appends bytes 0 to 10 (conversation 4).
    for (std::size_t k = side.ends.size(); k-- > 0;) {
        const std::size_t begin = k == 0 ? 0 : side.ends[k - 1];
        const std::size_t filterBegin = k == 0 ? 0 : side.filterEnds[k - 1];
        index.appendFolded(std::string_view(side.bytes.data() + begin, side.ends[k] - begin),
                           std::span(filters + filterBegin, side.filterEnds[k] - filterBegin));
    }
}

}  // namespace pd
