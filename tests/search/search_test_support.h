#pragma once

#include "archive/json_document.h"
#include "search/contains_text.h"
#include "search/folded_search_text.h"
#include "search/search_text.h"
#include "search/simple_upper_case.h"
#include "search/wtf8.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pd::test {

inline std::unique_ptr<JsonDocument> Parse(std::string_view json) { return JsonDocument::fromBytes(json); }

// Root positions of the object elements: the conversations a load lists.
inline std::vector<std::uint32_t> ListedPositions(const JsonDocument& doc) {
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < doc.rootCount(); ++i)
        if (doc.rootElement(i).isObject()) positions.push_back(static_cast<std::uint32_t>(i));
    return positions;
}

inline std::u16string UpperCasedUnits(QStringView s) {
    std::u16string out;
    for (const QChar c : s) out.push_back(SimpleUpperCase(c.unicode()));
    return out;
}

// The index's text of one conversation, decoded back to UTF-16 units.
inline std::u16string FoldedIndexText(JsonValue conversation) {
    GrowableBytes bytes;
    AppendFoldedSearchText(conversation, bytes);
    std::u16string units;
    DecodeWtf8(std::string_view(bytes.data(), bytes.size()), units);
    return units;
}

// List positions that the plain definition gives: the search text rebuilt
// and matched as UTF-16.
inline std::vector<std::uint32_t> ReferenceHits(const JsonDocument& doc, const std::vector<std::uint32_t>& listed,
                                                QStringView term) {
    std::vector<std::uint32_t> hits;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (MatchesSearchTerm(BuildSearchText(doc.rootElement(listed[i])), term))
            hits.push_back(static_cast<std::uint32_t>(i));
    return hits;
}

inline QString Q(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

}  // namespace pd::test
