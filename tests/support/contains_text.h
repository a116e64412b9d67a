#pragma once

#include <QStringView>

namespace pd {

// True when `subtext` occurs in `text` after both have been upper-cased unit
// by unit (SimpleUpperCase); the comparison is then on plain UTF-16 code
// units: no normalisation, no folding of width, kana or accents. The empty
// subtext occurs in every text.
bool ContainsText(QStringView text, QStringView subtext);

// Whether a conversation with this search text is a hit for `term`: every
// one when the term is empty after Trim, otherwise ContainsText with the
// term as given (untrimmed).
bool MatchesSearchTerm(QStringView searchText, QStringView term);

}  // namespace pd
