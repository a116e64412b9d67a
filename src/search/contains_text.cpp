/*
 * Case-insensitive substring search that upper-cases both strings unit by unit, then compares
 * exactly.
 */
#include "search/contains_text.h"

#include "archive/json_fields.h"
#include "search/simple_upper_case.h"

#include <string>
#include <string_view>

namespace pd {

namespace {

std::u16string UpperCased(QStringView s) {
    const char16_t* table = SimpleUpperCaseTable();
    std::u16string out(static_cast<std::size_t>(s.size()), u'\0');
    // One unit in gives one unit out, so the length never changes.
    for (qsizetype i = 0; i < s.size(); ++i) out[static_cast<std::size_t>(i)] = table[s[i].unicode()];
    return out;
}

}  // namespace

bool ContainsText(QStringView text, QStringView subtext) {
    return UpperCased(text).find(UpperCased(subtext)) != std::u16string::npos;
}

bool MatchesSearchTerm(QStringView searchText, QStringView term) {
    // Only the blank test trims: the term " a" is searched with its space.
    return TrimView(term).isEmpty() || ContainsText(searchText, term);
}

}  // namespace pd
