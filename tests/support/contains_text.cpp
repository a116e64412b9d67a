/*
 * Upper-cases both texts and looks for one inside the other; a term that trims to nothing matches
 * without a search.
 */
#include "contains_text.h"

#include "text/simple_upper_case.h"
#include "text/trim.h"

namespace pd {

bool ContainsText(QStringView text, QStringView subtext) {
    return SimpleUpperCased(text).find(SimpleUpperCased(subtext)) != std::u16string::npos;
}

bool MatchesSearchTerm(QStringView searchText, QStringView term) {
    return TrimView(term).isEmpty() || ContainsText(searchText, term);
}

}  // namespace pd
