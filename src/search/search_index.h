#pragma once

#include "base/growable_bytes.h"
#include "json/json_document.h"
#include "search/gram_filter.h"

#include <QStringView>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pd {

// The search text of every listed conversation, prepared once per load so that
// a search is a scan over it. Find gives exactly the hits that
// ContainsText(BuildSearchText(conversation), term) gives. That plain
// reference lives with the tests (tests/support/search_text.h, contains_text.h).
class SearchIndex {
public:
    SearchIndex() = default;
    // The index of the conversation objects at root positions
    // `conversations` of `doc`, in list order: what appending them gives.
    static SearchIndex build(const JsonDocument& doc, std::span<const std::uint32_t> conversations);

    // An index that conversations are added to in list order, a run at a
    // time, as a document read in batches hands them over. About
    // `expectedTextBytes` of search text are reserved (address space only:
    // pages are taken as they are written); more is taken when needed.
    explicit SearchIndex(std::size_t expectedTextBytes);
    // Adds the search text of `conversations` (objects, in list order)
    // after those already added.
    void append(std::span<const JsonValue> conversations);
    // Adds one conversation whose search text was folded elsewhere (by
    // AppendFoldedSearchText), with its filter (the words AppendGramFilter
    // gives for it), after those already added.
    void appendFolded(std::string_view foldedText, std::span<const std::uint64_t> filter);

    // List positions (0-based, ascending) of the conversations whose search
    // text contains `term` ignoring case; every position when Trim(term) is empty.
    std::vector<std::uint32_t> find(QStringView term) const;

    std::size_t conversationCount() const;
    std::size_t memoryBytes() const;

private:
    // The folded search text of a run of consecutive conversations, scanned
    // where it lies.
    struct Segment {
        GrowableBytes text;                   // upper-cased (SimpleUpperCase), WTF-8
        std::vector<std::size_t> offsets{0};  // conversation i is [offsets[i], offsets[i + 1])
        std::size_t first = 0;                // list position of its first conversation
        // The gram filter of each conversation's text (GramFilterTerm), in
        // 64-bit words: conversation i's are [filterStarts[i], filterStarts[i + 1]).
        GrowableBytes filter;
        std::vector<std::uint32_t> filterStarts{0};
        const std::uint64_t* filterWords() const { return reinterpret_cast<const std::uint64_t*>(filter.data()); }
    };
    // Conversations [first, last) of one segment, by their segment index.
    struct Piece {
        const Segment* segment;
        std::size_t first;
        std::size_t last;
    };

    // The segment conversations are appended to, opened when there is none.
    Segment& lastSegment();
    // Writes the filter of the conversation whose text starts at `textStart`
    // and ends at the segment's end.
    static void appendFilter(Segment& segment, std::size_t textStart);
    // Appends to `hits` the hits in a piece by a byte scan for the folded
    // term's WTF-8 form.
    static void scanBytes(std::string_view needle, const Piece& piece, std::vector<std::uint32_t>& hits);
    // Appends the same hits, scanning only the conversations whose filter
    // says they may hold the term.
    static void scanFiltered(std::string_view needle, const GramFilterTerm& term, const Piece& piece,
                             std::vector<std::uint32_t>& hits);
    // Hits by a scan of UTF-16 code units, for a folded term with a lone
    // surrogate, which a byte scan could find inside a 4-byte sequence.
    std::vector<std::uint32_t> scanUnits(std::u16string_view foldedTerm) const;

    std::vector<Segment> segments_;
    std::size_t count_ = 0;
};

}  // namespace pd
