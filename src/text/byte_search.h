#pragma once

#include <cstddef>
#include <string_view>

namespace pd {

// Offset from `begin` of the first occurrence of `needle` (not empty) that
// lies wholly in [begin, end), or npos. Vector loops read up to 32 bytes past
// `end`; the caller makes sure they can be read (their content is ignored).
// Uses the widest kernel the processor has; the portable one is the same
// loop over plain C++ blocks (simd::Scalar16).
std::size_t FindBytes(const char* begin, const char* end, std::string_view needle);

// The kernels behind FindBytes, each usable where the processor has it.
enum class ByteSearchKernel { Portable, Sse2, Avx2 };
bool IsAvailable(ByteSearchKernel kernel);
std::size_t FindBytesWith(ByteSearchKernel kernel, const char* begin, const char* end, std::string_view needle);

}  // namespace pd
