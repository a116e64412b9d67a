/*
 * Converts UTF-16 units to WTF-8 and back: encoding joins a surrogate pair into one 4-byte form,
 * and decoding splits it into two units again.
 */
#include "text/wtf8.h"

#include "text/utf8_text.h"

namespace pd {

std::string EncodeWtf8(std::u16string_view units) {
    // Three bytes a unit is the most needed, as a pair takes 4 for 2 units, so the unchecked
    // writes through `o` stay inside.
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
        } else {
            std::size_t length = 0;
            // The decoder reads as many bytes as the lead calls for without looking at `end`.
            PutUtf16(DecodeUtf8Sequence(p, length), [&out](char16_t u) { out.push_back(u); });
            p += length;
        }
    }
}

}  // namespace pd
