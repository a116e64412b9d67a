#pragma once

#include <QStringView>

#include <string>
#include <vector>

namespace pd {

// A stretch of a text, in UTF-16 code units.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Finds a search term in texts under the search's own comparison: both sides
// upper-cased unit by unit (SimpleUpperCase), then compared as plain units,
// exactly as ContainsText decides a hit (tests/support/contains_text.h, the
// readable reference). The term is folded once.
class TermOccurrences {
public:
    explicit TermOccurrences(QStringView term);

    // Appends to `out` the spans of `text` where the term occurs, shifted by
    // `offset`. Overlapping occurrences ("aa" in "aaa") make one span, so
    // every unit of every occurrence is covered once. An empty term occurs
    // nowhere.
    void find(QStringView text, qsizetype offset, std::vector<TextSpan>& out) const;

private:
    std::u16string foldedTerm_;
};

}  // namespace pd
