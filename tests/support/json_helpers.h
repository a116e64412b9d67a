#pragma once

#include "json/json_document.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pd::test {

// A document read from bytes in memory, as a load reads a file.
std::unique_ptr<JsonDocument> Parse(std::string_view json);

// Root positions of the object elements: the conversations a load lists.
std::vector<std::uint32_t> ListedPositions(const JsonDocument& doc);

}  // namespace pd::test
