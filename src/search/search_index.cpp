/*
 * Keeps the folded search text of conversations end to end in a segment, with boundary offsets and
 * a gram filter for each, and answers a term with the list positions of those that contain it.
 * Adding a conversation extends the text, the filter and both boundary lists together, so one
 * index means the same conversation in all of them. A query folds its term the same way and scans
 * bytes, passing over conversations whose filter rules the term out, and splits a large text over
 * two cores. A term with a lone surrogate is looked for in decoded UTF-16 instead.
 */
#include "search/search_index.h"

#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "search/folded_search_text.h"
#include "text/byte_search.h"
#include "text/simple_upper_case.h"
#include "text/trim.h"
#include "text/wtf8.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>

namespace pd {

namespace {

// A high unit followed by a low one is stepped over as a pair, so D83D DE00 passes, while DE00
// D83D or a high unit at the very end counts as lone.
bool HasLoneSurrogate(std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            return true;
        }
    }
    return false;
}

}  // namespace

SearchIndex SearchIndex::build(const JsonDocument& doc, std::span<const std::uint32_t> conversations) {
    std::vector<JsonValue> values(conversations.size());
    std::transform(conversations.begin(), conversations.end(), values.begin(),
                   [&](std::uint32_t position) { return doc.rootElement(position); });
    SearchIndex index;
    index.append(values);
    return index;
}

SearchIndex::SearchIndex(std::size_t expectedTextBytes) {
    segments_.resize(1);
    segments_[0].text = GrowableBytes(expectedTextBytes);
    // Address space only, like the text's: the filters take about 1/32 of it.
    segments_[0].filter = GrowableBytes(expectedTextBytes / 16);
}

// An index made by the default constructor has no segment until the first append comes here; one
// made with a size has its reserved segment already.
SearchIndex::Segment& SearchIndex::lastSegment() {
    if (segments_.empty()) segments_.resize(1);
    return segments_.back();
}

void SearchIndex::append(std::span<const JsonValue> conversations) {
    Segment& segment = lastSegment();
    for (const JsonValue conversation : conversations) {
        // Taken before the text grows: the filter must cover only the bytes this conversation
        // adds.
        const std::size_t start = segment.text.size();
        AppendFoldedSearchText(conversation, segment.text);
        appendFilter(segment, start);
        segment.offsets.push_back(segment.text.size());
    }
    count_ += conversations.size();
}

void SearchIndex::appendFolded(std::string_view foldedText, std::span<const std::uint64_t> filter) {
    Segment& segment = lastSegment();
    // The bytes are written first and setEnd then makes them part of the text; the filter below
    // goes the same way.
    char* const to = segment.text.reserve(foldedText.size());
    std::memcpy(to, foldedText.data(), foldedText.size());
    segment.text.setEnd(to + foldedText.size());
    const std::size_t filterBytes = filter.size_bytes();
    char* const filterTo = segment.filter.reserve(filterBytes);
    std::memcpy(filterTo, filter.data(), filterBytes);
    segment.filter.setEnd(filterTo + filterBytes);
    // Counted in words, not bytes: a filter of 4 words after a start of 10 gives 14.
    segment.filterStarts.push_back(static_cast<std::uint32_t>(segment.filterStarts.back() + filter.size()));
    segment.offsets.push_back(segment.text.size());
    ++count_;
}

std::vector<std::uint32_t> SearchIndex::find(QStringView term) const {
    // Trimming only decides whether the term is blank; otherwise its outer spaces are searched for
    // too.
    if (TrimView(term).isEmpty()) {
        std::vector<std::uint32_t> all(count_);
        std::iota(all.begin(), all.end(), std::uint32_t{0});
        return all;
    }
    // Folding maps one unit to one unit, so the folded term has exactly the term's length.
    std::u16string folded(static_cast<std::size_t>(term.size()), u'\0');
    const char16_t* upper = SimpleUpperCaseTable();
    for (std::size_t i = 0; i < folded.size(); ++i) folded[i] = upper[term[static_cast<qsizetype>(i)].unicode()];
    if (HasLoneSurrogate(folded)) return scanUnits(folded);
    const std::string needle = EncodeWtf8(folded);
    const GramFilterTerm grams(needle);
    auto scan = [&](const Piece& piece, std::vector<std::uint32_t>& hits) {
        if (grams.canSkip()) {
            scanFiltered(needle, grams, piece, hits);
        } else {
            scanBytes(needle, piece, hits);
        }
    };

    std::vector<Piece> pieces;
    std::size_t bytes = 0;
    for (const Segment& segment : segments_) {
        // The offsets hold one entry more than there are conversations, the leading 0.
        const std::size_t count = segment.offsets.size() - 1;
        if (count > 0) pieces.push_back({&segment, 0, count});
        bytes += segment.text.size();
    }
    // A small text is scanned on the calling thread. Leaving here when there are no pieces also
    // keeps pieces[0] valid below.
    if (bytes < thread_policy::kSearchScanBytes || pieces.empty()) {
        std::vector<std::uint32_t> hits;
        for (const Piece& piece : pieces) scan(piece, hits);
        return hits;
    }
    if (pieces.size() == 1 && pieces[0].last >= 2) {
        // One segment: halve it by bytes, one half per core.
        const std::vector<std::size_t>& offsets = pieces[0].segment->offsets;
        // The first boundary past half the bytes, the last offset left out: offsets 0, 40, 60, 100
        // give 60, index 2.
        const auto middle = static_cast<std::size_t>(
            std::upper_bound(offsets.begin(), offsets.end() - 1, offsets.back() / 2) - offsets.begin());
        // Both halves need a conversation: offsets 0, 10, 100 have no inner boundary past 50, so
        // middle is 2 and is brought back to 1.
        const std::size_t split = std::clamp<std::size_t>(middle, 1, pieces[0].last - 1);
        // The second half takes the old `last` before the next line shortens the first half to the
        // split.
        pieces.push_back({pieces[0].segment, split, pieces[0].last});
        pieces[0].last = split;
    }
    std::vector<std::uint32_t> hits;
    if (pieces.size() != 2) {
        scan(pieces[0], hits);
        return hits;
    }
    // Each half fills its own vector, so the two threads share no output; adding the second after
    // the first keeps positions ascending.
    std::vector<std::uint32_t> second;
    RunOnTwoCores(
        true, [&] { scan(pieces[0], hits); }, [&] { scan(pieces[1], second); });
    hits.insert(hits.end(), second.begin(), second.end());
    return hits;
}

void SearchIndex::appendFilter(Segment& segment, std::size_t textStart) {
    const std::size_t words = AppendGramFilter(
        std::string_view(segment.text.data() + textStart, segment.text.size() - textStart), segment.filter);
    segment.filterStarts.push_back(static_cast<std::uint32_t>(segment.filterStarts.back() + words));
}

// Works in two passes: the filters mark which conversations may hold the term, then scanBytes
// confirms those. A filter can let a conversation through wrongly but cannot hide a hit, so the
// result equals a plain scan.
void SearchIndex::scanFiltered(std::string_view needle, const GramFilterTerm& grams, const Piece& piece,
                               std::vector<std::uint32_t>& hits) {
    const std::uint64_t* const words = piece.segment->filterWords();
    const std::vector<std::uint32_t>& starts = piece.segment->filterStarts;
    // Every filter is asked first, in a loop of its own: each answer waits
    // for memory, and only there do the waits overlap.
    std::vector<unsigned char> may(piece.last - piece.first);
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = piece.first; i < piece.last; ++i) {
        // The last eight conversations have nothing that far ahead to ask for, and starts[ahead +
        // 1] must exist.
        if (i + kAhead < piece.last) {
            const std::size_t ahead = i + kAhead;
            grams.prefetch(words + starts[ahead], starts[ahead + 1] - starts[ahead]);
        }
        // An empty text has equal starts, hence no words, and is ruled out.
        may[i - piece.first] = grams.mayOccurIn(words + starts[i], starts[i + 1] - starts[i]);
    }
    // Consecutive conversations that may hold the term are scanned as one run.
    for (std::size_t i = piece.first; i < piece.last; ++i) {
        if (!may[i - piece.first]) continue;
        // Marks 1, 1, 0, 1 give the runs [0, 2) and [3, 4), each searched with one call.
        std::size_t runEnd = i + 1;
        while (runEnd < piece.last && may[runEnd - piece.first]) ++runEnd;
        scanBytes(needle, {piece.segment, i, runEnd}, hits);
        i = runEnd;  // runEnd cannot hold it, or is the end
    }
}

// Searches the piece as one stretch of bytes and works out afterwards which conversation a match
// lies in, so short conversations don't cost a search call each. Each conversation is reported at
// most once, in ascending order.
void SearchIndex::scanBytes(std::string_view needle, const Piece& piece, std::vector<std::uint32_t>& hits) {
    const std::vector<std::size_t>& offsets = piece.segment->offsets;
    const char* const base = piece.segment->text.data();
    const std::size_t end = offsets[piece.last];
    std::size_t from = offsets[piece.first];
    std::size_t conversation = piece.first;
    while (from < end) {
        // Reads past `end` stay inside the segment's slack.
        const std::size_t found = FindBytes(base + from, base + end, needle);
        if (found == std::string_view::npos) break;
        const std::size_t at = from + found;
        // The conversation whose text holds the hit's first byte.
        conversation = static_cast<std::size_t>(
                           std::upper_bound(offsets.begin() + static_cast<std::ptrdiff_t>(conversation) + 1,
                                            offsets.begin() + static_cast<std::ptrdiff_t>(piece.last) + 1, at) -
                           offsets.begin()) -
                       1;
        const std::size_t conversationEnd = offsets[conversation + 1];
        // In a conversation [0, 5), a 3-byte needle found at 3 would end at 6, so it spans two
        // texts.
        if (at + needle.size() <= conversationEnd) {
            hits.push_back(static_cast<std::uint32_t>(piece.segment->first + conversation));
            // One match is enough; going on from the end of this text keeps its position from
            // being added twice.
            from = conversationEnd;
        } else {
            from = at + 1;  // runs into the next conversation's text: no hit
        }
    }
}

std::vector<std::uint32_t> SearchIndex::scanUnits(std::u16string_view foldedTerm) const {
    std::vector<std::uint32_t> hits;
    // Cleared and refilled for each conversation, so its storage can be used again.
    std::u16string units;
    for (const Segment& segment : segments_) {
        for (std::size_t i = 0; i + 1 < segment.offsets.size(); ++i) {
            units.clear();
            DecodeWtf8(
                std::string_view(segment.text.data() + segment.offsets[i], segment.offsets[i + 1] - segment.offsets[i]),
                units);
            // Comparing units lets a lone surrogate match half of a pair, as a plain UTF-16 search
            // does.
            if (units.find(foldedTerm) != std::u16string::npos)
                hits.push_back(static_cast<std::uint32_t>(segment.first + i));
        }
    }
    return hits;
}

std::size_t SearchIndex::conversationCount() const { return count_; }

// Text and filter count by the bytes written, not the space reserved; the vectors count by
// capacity.
std::size_t SearchIndex::memoryBytes() const {
    std::size_t bytes = segments_.capacity() * sizeof(Segment);
    for (const Segment& segment : segments_)
        bytes += segment.text.size() + segment.offsets.capacity() * sizeof(std::size_t) + segment.filter.size() +
                 segment.filterStarts.capacity() * sizeof(std::uint32_t);
    return bytes;
}

}  // namespace pd
