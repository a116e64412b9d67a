#pragma once

#include "text/line_breaks.h"
#include "text/utf8_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pd {

// Decodes the raw bytes of a JSON string (between its quotes, as
// JsonValue::raw() gives them) to UTF-16 code units, calling sink(char16_t)
// for each. The bytes are known to be valid UTF-8 with well-formed escapes
// (the parser checked both). Escapes decode as written: \uXXXX gives one
// code unit, so lone surrogates stay. A raw line break of any form (CR LF, a
// lone CR, a lone LF) gives CR LF; LF CR gives two.
template <class Sink>
void DecodeJsonString(std::string_view raw, Sink&& sink);

namespace detail {
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
}  // namespace detail

// The code unit that the escape at `p` (its backslash; the parser checked its
// form) stands for; `length` becomes the escape's bytes: 6 for \uXXXX, else 2.
inline char16_t DecodeEscape(const unsigned char* p, std::size_t& length) {
    length = 2;
    switch (p[1]) {
        case 'b':
            return 0x08;
        case 'f':
            return 0x0C;
        case 'n':
            return 0x0A;
        case 'r':
            return 0x0D;
        case 't':
            return 0x09;
        case 'u': {
            const char* h = reinterpret_cast<const char*>(p + 2);
            length = 6;
            return static_cast<char16_t>((detail::HexDigitValue(h[0]) << 12) | (detail::HexDigitValue(h[1]) << 8) |
                                         (detail::HexDigitValue(h[2]) << 4) | detail::HexDigitValue(h[3]));
        }
        default:
            return static_cast<char16_t>(p[1]);  // \" \\ \/
    }
}

template <class Sink>
void DecodeJsonString(std::string_view raw, Sink&& sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const auto* const end = p + raw.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c == '\\') {
                std::size_t length = 0;
                sink(DecodeEscape(p, length));
                p += length;
            } else if (IsLineBreakStart(c)) {
                sink(u'\r');
                sink(u'\n');
                p += LineBreakLength(p, end);
            } else {
                sink(static_cast<char16_t>(c));
                ++p;
            }
        } else {
            std::size_t length = 0;
            PutUtf16(DecodeUtf8Sequence(p, length), sink);
            p += length;
        }
    }
}

}  // namespace pd
