// Builds the search index of arbitrary documents and checks it against the
// plain definition: every conversation's index text must be its search text
// upper-cased, and a search must give the hits that rebuilding and matching
// every search text gives.
//
// Input: JSON bytes, then a 0xFF byte (never part of valid UTF-8), then the
// term. After the 0xFF, a first byte that is even means the term is UTF-8;
// odd means raw UTF-16LE code units, so lone surrogates can be tried too.
#include "base/failure.h"
#include "json/json_document.h"
#include "search/search_index.h"
#include "search_reference.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

QString TermOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    if (data[0] % 2 == 0)
        return QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString term;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        term.append(QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8))));
    return term;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0xFF, size));
    const std::size_t jsonSize = split ? static_cast<std::size_t>(split - data) : size;
    const QString term = split ? TermOf(split + 1, size - jsonSize - 1) : QString();

    std::unique_ptr<pd::JsonDocument> doc;
    try {
        doc = pd::JsonDocument::fromBytes(std::string_view(reinterpret_cast<const char*>(data), jsonSize));
    } catch (const pd::Failure&) {
        return 0;
    }

    const std::vector<std::uint32_t> listed = pd::test::ListedPositions(*doc);
    const pd::SearchIndex index = pd::SearchIndex::build(*doc, listed);
    if (index.conversationCount() != listed.size()) __builtin_trap();

    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const pd::JsonValue conversation = doc->rootElement(listed[i]);
        const QString searchText = pd::BuildSearchText(conversation);

        if (pd::test::FoldedIndexText(conversation) != pd::test::UpperCasedUnits(searchText)) __builtin_trap();

        if (pd::MatchesSearchTerm(searchText, term)) expected.push_back(static_cast<std::uint32_t>(i));
    }
    if (index.find(term) != expected) __builtin_trap();
    return 0;
}
