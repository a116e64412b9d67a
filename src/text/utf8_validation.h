#pragma once

#include <cstddef>
#include <optional>

namespace pd {

// Offset of the first byte that does not belong to a well-formed UTF-8
// sequence (strict: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no truncated sequence at the end), or nothing when all is valid.
std::optional<std::size_t> FindInvalidUtf8(const char* data, std::size_t size);

}  // namespace pd
