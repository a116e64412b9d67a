#include "text/utf8_validation.h"

#include "text/simd_bytes.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

namespace pd {

namespace {

// Length of the well-formed sequence at p, or 0. `left` bytes are readable.
inline std::size_t SequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char c = p[0];
    auto cont = [](unsigned char b) { return (b & 0xC0u) == 0x80u; };
    if (c < 0x80) return 1;
    if (c < 0xC2) return 0;
    if (c < 0xE0) return (left >= 2 && cont(p[1])) ? 2 : 0;
    if (c < 0xF0) {
        if (left < 3) return 0;
        const unsigned char lo = (c == 0xE0) ? 0xA0 : 0x80;
        const unsigned char hi = (c == 0xED) ? 0x9F : 0xBF;
        return (p[1] >= lo && p[1] <= hi && cont(p[2])) ? 3 : 0;
    }
    if (c < 0xF5) {
        if (left < 4) return 0;
        const unsigned char lo = (c == 0xF0) ? 0x90 : 0x80;
        const unsigned char hi = (c == 0xF4) ? 0x8F : 0xBF;
        return (p[1] >= lo && p[1] <= hi && cont(p[2]) && cont(p[3])) ? 4 : 0;
    }
    return 0;
}

// Walks the text sequence by sequence to the first ill-formed one.
std::optional<std::size_t> FirstInvalidSequence(const char* data, std::size_t size) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* p = begin;
    const unsigned char* const end = begin + size;
    while (p < end) {
        // Runs of ASCII, the bulk of any export, go 32 bytes a step.
        while (end - p >= 32) {
            if ((simd::Native16::nonAscii(p) | simd::Native16::nonAscii(p + 16)) != 0) break;
            p += 32;
        }
        if (p >= end) break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // A run of multi-byte text: stay in the scalar loop while it lasts.
        while (p < end && *p >= 0x80) {
            const std::size_t n = SequenceLength(p, static_cast<std::size_t>(end - p));
            if (n == 0) return static_cast<std::size_t>(p - begin);
            p += n;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> FindInvalidUtf8(const char* data, std::size_t size) {
    // Well-formed text, which is nearly every export, is confirmed by a
    // vector check several times faster than the walk (it runs on every
    // byte of every load); only text it rejects is walked, for the offset.
    if (simdjson::validate_utf8(data, size)) return std::nullopt;
    return FirstInvalidSequence(data, size);
}

}  // namespace pd
