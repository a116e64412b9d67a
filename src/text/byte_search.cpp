/*
 * Finds a byte string in a range by testing a block of positions at a time for its first and last
 * bytes, then comparing the middle of the few that pass. One template holds the loop, and each
 * kernel is that loop over a different block type. FindBytes settles on a kernel at its first
 * call, while FindBytesWith takes the caller's choice.
 */
#include "text/byte_search.h"

#include "text/simd_bytes.h"

#include <cstring>

namespace pd {

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The block test has already matched both ends. Sizes 1 and 2 have no middle, and for 1 the
// subtraction would wrap around.
bool MiddleMatches(const char* at, std::string_view needle) {
    return needle.size() <= 2 || std::memcmp(at + 1, needle.data() + 1, needle.size() - 2) == 0;
}

// Candidates are the positions where both the needle's first and last bytes
// sit at the right distance; only those are compared in full. A whole block
// of positions is tested with two loads and two compares.
template <class Lanes>
inline std::size_t FindBytesIn(const char* begin, const char* end, std::string_view needle) {
    const std::size_t n = needle.size();
    for (const char* p = begin; p + n <= end; p += Lanes::kWidth) {
        // The second load lies n - 1 bytes on, so one mask position stands for a start and its
        // matching last byte; with n = 1 both loads are the same.
        auto mask = Lanes::equalPair(p, p + n - 1, needle.front(), needle.back());
        while (mask != 0) {
            const char* at = p + simd::FirstFound(mask);
            // Candidates come in ascending order, so once one runs past `end` all later ones do
            // too.
            if (at + n > end) return kNotFound;
            if (MiddleMatches(at, needle)) return static_cast<std::size_t>(at - begin);
            // Clears the lowest set bit, moving on to the next candidate.
            mask &= mask - 1;
        }
    }
    return kNotFound;
}

std::size_t FindBytesPortable(const char* begin, const char* end, std::string_view needle) {
    return FindBytesIn<simd::Scalar16>(begin, end, needle);
}

#if defined(__SSE2__)
std::size_t FindBytesSse2(const char* begin, const char* end, std::string_view needle) {
    return FindBytesIn<simd::Sse2>(begin, end, needle);
}
#endif

#ifdef PD_SIMD_X86
// flatten: the block test is inlined only where AVX2 is on, which is here.
__attribute__((target("avx2"), flatten)) std::size_t FindBytesAvx2(const char* begin, const char* end,
                                                                   std::string_view needle) {
    return FindBytesIn<simd::Avx2>(begin, end, needle);
}
#endif

using FindFunction = std::size_t (*)(const char*, const char*, std::string_view);

// A kernel that isn't built in falls to the portable one.
FindFunction KernelFunction(ByteSearchKernel kernel) {
    switch (kernel) {
#ifdef PD_SIMD_X86
        case ByteSearchKernel::Avx2:
            return FindBytesAvx2;
#endif
#if defined(__SSE2__)
        case ByteSearchKernel::Sse2:
            return FindBytesSse2;
#endif
        default:
            return FindBytesPortable;
    }
}

// Tries the widest first, so the order of these tests matters.
ByteSearchKernel BestKernel() {
    if (IsAvailable(ByteSearchKernel::Avx2)) return ByteSearchKernel::Avx2;
    if (IsAvailable(ByteSearchKernel::Sse2)) return ByteSearchKernel::Sse2;
    return ByteSearchKernel::Portable;
}

}  // namespace

bool IsAvailable(ByteSearchKernel kernel) {
    switch (kernel) {
        case ByteSearchKernel::Portable:
            return true;
#if defined(__SSE2__)
        case ByteSearchKernel::Sse2:
            return true;  // the build targets it
#endif
#ifdef PD_SIMD_X86
        case ByteSearchKernel::Avx2:
            return simd::HasAvx2();
#endif
        default:
            return false;
    }
}

std::size_t FindBytesWith(ByteSearchKernel kernel, const char* begin, const char* end, std::string_view needle) {
    if (needle.empty()) return 0;
    if (begin >= end) return kNotFound;
    return KernelFunction(kernel)(begin, end, needle);
}

std::size_t FindBytes(const char* begin, const char* end, std::string_view needle) {
    // Chosen once, so later calls don't ask about the processor again.
    static const FindFunction find = KernelFunction(BestKernel());
    if (needle.empty()) return 0;
    if (begin >= end) return kNotFound;
    return find(begin, end, needle);
}

}  // namespace pd
