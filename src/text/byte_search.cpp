#include "text/byte_search.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PD_BYTE_SEARCH_X86 1
#endif

namespace pd {

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

std::size_t FindBytesPortable(const char* begin, const char* end, std::string_view needle) {
    return std::string_view(begin, static_cast<std::size_t>(end - begin)).find(needle);
}

#ifdef PD_BYTE_SEARCH_X86
// Candidates are the positions where both the needle's first and last bytes
// sit at the right distance; only those are compared in full. A whole
// vector of positions is tested with two loads and two compares.

bool MiddleMatches(const char* at, std::string_view needle) {
    return needle.size() <= 2 || std::memcmp(at + 1, needle.data() + 1, needle.size() - 2) == 0;
}

std::size_t FindBytesSse2(const char* begin, const char* end, std::string_view needle) {
    const std::size_t n = needle.size();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    for (const char* p = begin; p + n <= end; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const char* at = p + __builtin_ctz(mask);
            if (at + n > end) return kNotFound;
            if (MiddleMatches(at, needle)) return static_cast<std::size_t>(at - begin);
            mask &= mask - 1;
        }
    }
    return kNotFound;
}

__attribute__((target("avx2"))) std::size_t FindBytesAvx2(const char* begin, const char* end,
                                                          std::string_view needle) {
    const std::size_t n = needle.size();
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    for (const char* p = begin; p + n <= end; p += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 1));
        auto mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const char* at = p + __builtin_ctz(mask);
            if (at + n > end) return kNotFound;
            if (MiddleMatches(at, needle)) return static_cast<std::size_t>(at - begin);
            mask &= mask - 1;
        }
    }
    return kNotFound;
}
#endif

using FindFunction = std::size_t (*)(const char*, const char*, std::string_view);

FindFunction KernelFunction(ByteSearchKernel kernel) {
    switch (kernel) {
#ifdef PD_BYTE_SEARCH_X86
        case ByteSearchKernel::Avx2: return FindBytesAvx2;
        case ByteSearchKernel::Sse2: return FindBytesSse2;
#endif
        default: return FindBytesPortable;
    }
}

ByteSearchKernel BestKernel() {
    if (IsAvailable(ByteSearchKernel::Avx2)) return ByteSearchKernel::Avx2;
    if (IsAvailable(ByteSearchKernel::Sse2)) return ByteSearchKernel::Sse2;
    return ByteSearchKernel::Portable;
}

}  // namespace

bool IsAvailable(ByteSearchKernel kernel) {
    switch (kernel) {
        case ByteSearchKernel::Portable: return true;
#ifdef PD_BYTE_SEARCH_X86
        case ByteSearchKernel::Sse2: __builtin_cpu_init(); return __builtin_cpu_supports("sse2");
        case ByteSearchKernel::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
#endif
        default: return false;
    }
}

std::size_t FindBytesWith(ByteSearchKernel kernel, const char* begin, const char* end, std::string_view needle) {
    if (needle.empty()) return 0;
    if (begin >= end) return kNotFound;
    return KernelFunction(kernel)(begin, end, needle);
}

std::size_t FindBytes(const char* begin, const char* end, std::string_view needle) {
    static const FindFunction find = KernelFunction(BestKernel());
    if (needle.empty()) return 0;
    if (begin >= end) return kNotFound;
    return find(begin, end, needle);
}

}  // namespace pd
