#pragma once

// What the search index must give, written the plain way: the tests and the
// fuzzers hold the index against these.

#include "contains_text.h"
#include "json/json_document.h"
#include "json_helpers.h"
#include "search_text.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd::test {

// `s` upper-cased unit by unit, as ContainsText compares.
std::u16string UpperCasedUnits(QStringView s);

// The index's text of one conversation, decoded back to UTF-16 units.
std::u16string FoldedIndexText(JsonValue conversation);

// List positions that the plain definition gives: the search text rebuilt
// and matched as UTF-16.
std::vector<std::uint32_t> ReferenceHits(const JsonDocument& doc, const std::vector<std::uint32_t>& listed,
                                         QStringView term);

inline QString Q(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

}  // namespace pd::test
