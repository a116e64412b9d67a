#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// WTF-8: UTF-8 that also carries lone surrogates. A high surrogate followed
// by a low one is written as the 4-byte form of their code point; any other
// surrogate as its own 3-byte form. For a text without lone surrogates it is
// plain UTF-8. A byte search over it finds what a UTF-16 unit search finds,
// as long as the needle holds no lone surrogate.

// Writes the 1-, 2- or 3-byte form of a unit that is not a surrogate, or of
// a lone surrogate; returns the end.
inline char* PutWtf8Unit(char* out, char16_t unit) {
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | (unit >> 6));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (unit >> 12));
        *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    return out;
}

// Writes the 4-byte form of a surrogate pair; returns the end.
inline char* PutWtf8Pair(char* out, char16_t high, char16_t low) {
    const std::uint32_t cp =
        0x10000u + ((static_cast<std::uint32_t>(high) - 0xD800u) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00u);
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

inline bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
inline bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// The WTF-8 form of UTF-16 units.
std::string EncodeWtf8(std::u16string_view units);

// Appends the UTF-16 units of well-formed WTF-8 bytes to `out`.
void DecodeWtf8(std::string_view bytes, std::u16string& out);

}  // namespace pd
