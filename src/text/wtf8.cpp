#include "text/wtf8.h"

namespace pd {

std::string EncodeWtf8(std::u16string_view units) {
    std::string out(units.size() * 3, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            o = PutWtf8Pair(o, u, units[i + 1]);
            ++i;
        } else {
            o = PutWtf8Unit(o, u);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

void DecodeWtf8(std::string_view bytes, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            out.push_back(static_cast<char16_t>(c));
            p += 1;
        } else if (c < 0xE0) {
            out.push_back(static_cast<char16_t>(((c & 0x1Fu) << 6) | (p[1] & 0x3Fu)));
            p += 2;
        } else if (c < 0xF0) {
            out.push_back(static_cast<char16_t>(((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu)));
            p += 3;
        } else {
            const std::uint32_t cp = ((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                                     (p[3] & 0x3Fu);
            out.push_back(static_cast<char16_t>(0xD800u + ((cp - 0x10000u) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00u + ((cp - 0x10000u) & 0x3FFu)));
            p += 4;
        }
    }
}

}  // namespace pd
