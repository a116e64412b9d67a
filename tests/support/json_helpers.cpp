#include "json_helpers.h"

namespace pd::test {

std::unique_ptr<JsonDocument> Parse(std::string_view json) { return JsonDocument::fromBytes(json); }

std::vector<std::uint32_t> ListedPositions(const JsonDocument& doc) {
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < doc.rootCount(); ++i)
        if (doc.rootElement(i).isObject()) positions.push_back(static_cast<std::uint32_t>(i));
    return positions;
}

}  // namespace pd::test
