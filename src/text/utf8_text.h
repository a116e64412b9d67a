#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace pd {

// The character of the multi-byte sequence at p, which is known to be well
// formed UTF-8 (or WTF-8, where a lone surrogate takes three bytes);
// `length` becomes its bytes. The one decoder of the program's UTF-8.
inline char32_t DecodeUtf8Sequence(const unsigned char* p, std::size_t& length) {
    const char32_t lead = p[0];
    if (lead < 0xE0) {
        length = 2;
        return ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    }
    if (lead < 0xF0) {
        length = 3;
        return ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    }
    length = 4;
    return ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

// Calls put(char16_t) with a character's UTF-16 code units: one, or a
// surrogate pair from U+10000 up.
template <class Put>
inline void PutUtf16(char32_t c, Put&& put) {
    if (c < 0x10000u) {
        put(static_cast<char16_t>(c));
    } else {
        put(static_cast<char16_t>(0xD800u + ((c - 0x10000u) >> 10)));
        put(static_cast<char16_t>(0xDC00u + ((c - 0x10000u) & 0x3FFu)));
    }
}

// UTF-8 bytes as UTF-16 text, every character kept. QString::fromUtf8 drops
// a U+FEFF at the start, taking it for a byte-order mark; inside a document
// or a search term it is a character like any other.
QString Utf8Text(std::string_view utf8);

}  // namespace pd
