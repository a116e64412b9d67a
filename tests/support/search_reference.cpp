/*
 * Computes search results the slow, direct way, and decodes the index's folded bytes so that both
 * sides can be compared as UTF-16.
 */
#include "search_reference.h"

#include "base/growable_bytes.h"
#include "search/folded_search_text.h"
#include "text/simple_upper_case.h"
#include "text/wtf8.h"

namespace pd::test {

std::u16string UpperCasedUnits(QStringView s) {
    std::u16string out;
    for (const QChar c : s) out.push_back(SimpleUpperCase(c.unicode()));
    return out;
}

std::u16string FoldedIndexText(JsonValue conversation) {
    GrowableBytes bytes;
    AppendFoldedSearchText(conversation, bytes);
    std::u16string units;
    DecodeWtf8(std::string_view(bytes.data(), bytes.size()), units);
    return units;
}

// A hit is an index into `listed`, not a root position: with `listed` {1, 4}, a match in root
// element 4 is reported as 1. The text is rebuilt on every call.
std::vector<std::uint32_t> ReferenceHits(const JsonDocument& doc, const std::vector<std::uint32_t>& listed,
                                         QStringView term) {
    std::vector<std::uint32_t> hits;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (MatchesSearchTerm(BuildSearchText(doc.rootElement(listed[i])), term))
            hits.push_back(static_cast<std::uint32_t>(i));
    return hits;
}

}  // namespace pd::test
