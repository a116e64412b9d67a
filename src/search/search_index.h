#pragma once

#include "archive/json_document.h"

#include <QStringView>

#include <cstdint>
#include <span>
#include <vector>

namespace pd {

// The search text of every listed conversation, prepared once per load so that
// a search is a scan over it. Find gives exactly the hits that
// ContainsText(BuildSearchText(conversation), term) gives.
class SearchIndex {
public:
    SearchIndex() = default;
    // `conversations` are the root positions of the listed conversation objects, in list order.
    static SearchIndex Build(const JsonDocument& doc, std::span<const std::uint32_t> conversations);

    // List positions (0-based, ascending) of the conversations whose search
    // text contains `term` ignoring case; every position when Trim(term) is empty.
    std::vector<std::uint32_t> Find(QStringView term) const;

    std::size_t conversationCount() const;
    std::size_t memoryBytes() const;

private:
    // filled by the implementation
};

}  // namespace pd
