#pragma once

#include "base/growable_bytes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pd {

// A small bit set per conversation that says which grams its folded search
// text may hold, so that a search scans only the conversations that may hold
// the term. A gram starts at every even offset of the text: two bytes when
// both are ASCII, else four (a pair of bytes inside a 3-byte character says
// little; four bytes span two characters). One gram every two bytes keeps
// the filter's cost to write at a hash and a store per two bytes of text.
//
// A term found at an even offset has its grams at its own even offsets in
// the filter, one found at an odd offset those at its odd offsets; so a text
// may hold the term only when the filter holds every gram of one of the two
// sets. A term's gram that would run past its end is not asked for.

// 64-bit words of the filter of `textBytes` bytes of text: a power of two,
// none for an empty text.
std::size_t GramFilterWords(std::size_t textBytes);

// Sets the bits of the grams of `text` in the `wordCount` words at `words`.
void WriteGramFilter(std::string_view text, std::uint64_t* words, std::size_t wordCount);

// Appends the filter of `text` (GramFilterWords of its size) to `out`, which
// holds whole words only; returns how many words it took.
std::size_t AppendGramFilter(std::string_view text, GrowableBytes& out);

// The grams of a term's folded WTF-8 form, to test filters with.
class GramFilterTerm {
public:
    explicit GramFilterTerm(std::string_view term);

    // False for a term too short to have grams in both sets (such as a term
    // of one character): every filter may hold it.
    bool canSkip() const { return !even_.empty() && !odd_.empty(); }
    // False when the text behind the filter cannot hold the term; only for a term that canSkip().
    bool mayOccurIn(const std::uint64_t* words, std::size_t wordCount) const;
    // Asks for the words that mayOccurIn will read first, ahead of it; a
    // hint, never a fault.
    void prefetch(const std::uint64_t* words, std::size_t wordCount) const;

private:
    // Hashes of the grams that start at the term's even and odd offsets.
    std::vector<std::uint32_t> even_;
    std::vector<std::uint32_t> odd_;
};

}  // namespace pd
