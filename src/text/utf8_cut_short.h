#pragma once

#include <cstddef>

namespace pd {

// Whether the bytes from `at` to the end of `data` are the start of one
// UTF-8 character that the data ends before finishing: a file cut short in
// the middle of a character, not one holding a wrong byte.
bool EndsInsideACharacter(const char* data, std::size_t size, std::size_t at);

}  // namespace pd
