#pragma once

#include <string>
#include <vector>

namespace pd::test {

// The bytes of each element of a JSON text's root array, as written, for
// laying one export out over several files. Knows strings and nesting only:
// the text must be a valid array (a fixture).
std::vector<std::string> RootArrayElements(const std::string& text);

// A root array holding `elements`, in order.
std::string RootArrayOf(const std::vector<std::string>& elements);

}  // namespace pd::test
