#pragma once

#include "exporter/citations.h"
#include "json/json_document.h"

#include <string_view>
#include <vector>

namespace pd {

// The results a search tool's message lists, one per result line
// ("# 【0†Title†domain】" or "[0] Title (domain)"), each with the address
// the message's metadata gives for its title, if any. Empty when no line
// reads as a result.
std::vector<Source> SearchResults(JsonValue message, std::string_view text);

}  // namespace pd
