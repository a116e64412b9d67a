#pragma once

#include "json/json_document.h"

#include <QString>

#include <memory>

namespace pd::test {

// The file at `path` mapped and parsed, as a load reads a regular file; a
// failure of the test when it cannot be mapped.
std::unique_ptr<JsonDocument> ParseMapped(const QString& path);

}  // namespace pd::test
