/*
 * Takes the expected length and the second byte's range from the lead byte, then answers true only
 * when too few bytes are left and those present all fit.
 */
#include "text/utf8_cut_short.h"

namespace pd {

bool EndsInsideACharacter(const char* data, std::size_t size, std::size_t at) {
    if (at >= size) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // The range the second byte may take after this lead (no overlong forms,
    // no surrogates, nothing above U+10FFFF).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    const std::size_t left = size - at;
    // E2 82 at the end has 2 of its 3 bytes and goes on; E2 82 AC is complete and gives false.
    if (left >= length) return false;
    for (std::size_t i = at + 1; i < size; ++i) {
        const unsigned char next = byte(i);
        // With E0 80 the second byte is below A0, so it is a wrong byte, not a cut.
        if (i == at + 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return false;
    }
    return true;
}

}  // namespace pd
