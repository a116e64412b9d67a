#pragma once

#include <cstddef>

namespace pd {

// Everywhere the program reads text, CR LF, a lone CR and a lone LF are one
// line break each (LF CR is two). This is that rule, for any code unit type
// (bytes, char16_t, QChar).

template <class Char>
constexpr bool IsLineBreakStart(Char c) {
    return c == Char(u'\r') || c == Char(u'\n');
}

// Units of the line break that starts at `at` (before `end`): 2 for CR LF,
// 1 for a lone CR or LF, 0 when none starts there.
template <class Char>
constexpr std::size_t LineBreakLength(const Char* at, const Char* end) {
    if (*at == Char(u'\r')) return (at + 1 < end && at[1] == Char(u'\n')) ? 2 : 1;
    return *at == Char(u'\n') ? 1 : 0;
}

}  // namespace pd
