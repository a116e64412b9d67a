#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pd::test {

// The pieces one after another: documents made of literals and values.
// Appended, not chained with "+", on which GCC 12 warns falsely.
inline std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view piece : pieces) out.append(piece);
    return out;
}

}  // namespace pd::test
