#pragma once

#include "base/growable_bytes.h"
#include "json/json_value.h"
#include "search/search_index.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pd {

// The search text of one batch of conversations, written by two threads at
// once: the search writer takes conversations from the front and appends
// them to the index as it goes; the parsing thread, once its own work is
// done and it would only wait, takes them from the back into a side buffer.
// The two meet somewhere in the batch, and the side buffer then goes into
// the index after the writer's part, so the index keeps the list's order.
// Writing the search text is the larger share of a load's work; without the
// help the parsing thread idles while the writer finishes.
class SharedSearchBatch {
public:
    // Folded text written from the back, one conversation after another,
    // with each one's filter, kept from batch to batch so that its pages are
    // taken only once.
    struct SideText {
        GrowableBytes bytes;
        std::vector<std::size_t> ends;        // conversation k of the side ends at ends[k]
        GrowableBytes filters;                // 64-bit words
        std::vector<std::size_t> filterEnds;  // in words, as ends
    };

    // `conversations` in list order, which stay valid until both parts are done.
    explicit SharedSearchBatch(std::vector<JsonValue> conversations);

    // The writer's part: appends to `index`, in order, the conversations it
    // takes from the front, until none is left.
    void writeFront(SearchIndex& index);
    // The helper's part: folds into `side` the conversations it takes from
    // the back, and writes their filters, until none is left. `side` is
    // emptied first.
    void writeBack(SideText& side);
    // Once both parts are done: appends the side's conversations to `index`
    // in list order, after the writer's.
    static void appendBack(const SideText& side, SearchIndex& index);

private:
    // The next conversation from one end, or false when the two have met.
    bool takeFront(std::size_t& k);
    bool takeBack(std::size_t& k);

    std::vector<JsonValue> conversations_;
    std::mutex mutex_;
    std::size_t front_ = 0;  // conversations [front_, back_) are still to be taken
    std::size_t back_;
};

}  // namespace pd
