#pragma once

// The byte tests that the scanners run a vector at a time, in one place.
// Each answers with a bit mask, bit i for byte i of the block, so that no
// vector type crosses a function boundary: a kernel written once as a
// template over these types (see FindBytes) works for each of them, and an
// AVX2 test is inlined only into code compiled for AVX2.
//
// Scalar16 is the reference: plain C++, compiled on every machine, and
// checked against the vector types wherever the processor has them
// (simd_bytes_test). Native16 is the widest 16-byte type the build targets.

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PD_SIMD_X86 1
#endif

namespace pd::simd {

// The first byte a test found: the index of the lowest bit of a mask that is
// not zero.
inline unsigned FirstFound(unsigned mask) { return static_cast<unsigned>(std::countr_zero(mask)); }

// Asks for the cache line at `p` ahead of its use; a hint, never a fault.
inline void Prefetch(const void* p) { __builtin_prefetch(p); }

struct Scalar16 {
    static constexpr std::size_t kWidth = 16;

    // Bytes where a[i] == x and b[i] == y.
    static unsigned equalPair(const char* a, const char* b, char x, char y) {
        unsigned mask = 0;
        for (unsigned i = 0; i < kWidth; ++i) mask |= static_cast<unsigned>(a[i] == x && b[i] == y) << i;
        return mask;
    }
    // Bytes that end a run of a JSON string's plain content: a quote, a
    // backslash or a control character (below 0x20).
    static unsigned stringStops(const unsigned char* p) {
        unsigned mask = 0;
        for (unsigned i = 0; i < kWidth; ++i)
            mask |= static_cast<unsigned>(p[i] == '"' || p[i] == '\\' || p[i] < 0x20) << i;
        return mask;
    }
    // stringStops(), and bytes of multi-byte characters (from 0x80 up).
    static unsigned asciiStringStops(const unsigned char* p) {
        unsigned mask = 0;
        for (unsigned i = 0; i < kWidth; ++i) {
            mask |= static_cast<unsigned>(p[i] == '"' || p[i] == '\\' || p[i] < 0x20 || p[i] >= 0x80) << i;
        }
        return mask;
    }
    // Bytes from 0x80 up.
    static unsigned nonAscii(const unsigned char* p) {
        unsigned mask = 0;
        for (unsigned i = 0; i < kWidth; ++i) mask |= static_cast<unsigned>(p[i] >= 0x80) << i;
        return mask;
    }
    // Bytes equal to c.
    static unsigned equal(const unsigned char* p, unsigned char c) {
        unsigned mask = 0;
        for (unsigned i = 0; i < kWidth; ++i) mask |= static_cast<unsigned>(p[i] == c) << i;
        return mask;
    }
    // Copies the block to `to` with ASCII letters upper-cased.
    static void copyUpperAscii(const unsigned char* p, char* to) {
        for (unsigned i = 0; i < kWidth; ++i) {
            to[i] = static_cast<char>(p[i] >= 'a' && p[i] <= 'z' ? p[i] - 0x20 : p[i]);
        }
    }
};

#if defined(__SSE2__)
struct Sse2 {
    static constexpr std::size_t kWidth = 16;

    static __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static unsigned mask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

    static unsigned equalPair(const char* a, const char* b, char x, char y) {
        return mask(
            _mm_and_si128(_mm_cmpeq_epi8(load(a), _mm_set1_epi8(x)), _mm_cmpeq_epi8(load(b), _mm_set1_epi8(y))));
    }
    static unsigned stringStops(const unsigned char* p) {
        const __m128i v = load(p);
        const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
        const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
        return mask(_mm_or_si128(_mm_or_si128(quote, backslash), control));
    }
    static unsigned asciiStringStops(const unsigned char* p) {
        const __m128i v = load(p);
        // Bytes from 0x80 up are negative here, so one signed compare finds
        // control characters and multi-byte sequences alike.
        return mask(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20))) |
               mask(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    }
    static unsigned nonAscii(const unsigned char* p) { return mask(load(p)); }
    static unsigned equal(const unsigned char* p, unsigned char c) {
        return mask(_mm_cmpeq_epi8(load(p), _mm_set1_epi8(static_cast<char>(c))));
    }
    static void copyUpperAscii(const unsigned char* p, char* to) {
        const __m128i v = load(p);
        const __m128i lower =
            _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
    }
};
using Native16 = Sse2;
#else
using Native16 = Scalar16;
#endif

#ifdef PD_SIMD_X86
// Only for processors that report AVX2 (HasAvx2), and inlined only into
// functions compiled for it.
struct Avx2 {
    static constexpr std::size_t kWidth = 32;

    __attribute__((target("avx2"))) static unsigned equalPair(const char* a, const char* b, char x, char y) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        return static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(va, _mm256_set1_epi8(x)), _mm256_cmpeq_epi8(vb, _mm256_set1_epi8(y)))));
    }
};

inline bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

}  // namespace pd::simd
