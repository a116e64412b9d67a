#include "exporter/visible_controls.h"

#include <cstdio>

namespace pd {

namespace {

constexpr unsigned char kEsc = 0x1B;

unsigned char At(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// The length of a control sequence whose introducer ends before `i`:
// parameter and intermediate bytes, then one final byte. A sequence cut
// short by another byte ends there.
std::size_t SequenceEnd(std::string_view text, std::size_t i) {
    while (At(text, i) >= 0x30 && At(text, i) <= 0x3F) ++i;
    while (At(text, i) >= 0x20 && At(text, i) <= 0x2F) ++i;
    if (At(text, i) >= 0x40 && At(text, i) <= 0x7E) ++i;
    return i;
}

// The end of a control string (OSC, DCS, SOS, PM, APC) whose body starts at
// `i`: after its BEL or its ESC \ terminator, or at the line's end when it
// has none, so a lost terminator cannot take the rest of the text.
std::size_t StringEnd(std::string_view text, std::size_t i) {
    for (; i < text.size(); ++i) {
        const unsigned char c = At(text, i);
        if (c == 0x07) return i + 1;
        if (c == kEsc && At(text, i + 1) == '\\') return i + 2;
        if (c == 0xC2 && At(text, i + 1) == 0x9C) return i + 2;  // ST as a C1 control
        if (c == '\n') return i;
    }
    return i;
}

// "U+0007": ASCII that every font draws (the control pictures of U+2400 are
// missing from common fonts, and a browser draws a box for them) and that no
// Markdown dialect reads as markup (pandoc takes "\u" for a TeX command).
void AppendEscape(std::string& out, unsigned code) {
    char text[8];
    const int n = std::snprintf(text, sizeof text, "U+%04X", code);
    out.append(text, static_cast<std::size_t>(n));
}

}  // namespace

std::size_t AppendControl(std::string& out, std::string_view text, std::size_t at) {
    const unsigned char c = At(text, at);
    if (c == 0xC2) {
        const unsigned char c1 = At(text, at + 1);
        if (c1 == 0x9B) return SequenceEnd(text, at + 2) - at;  // CSI
        if (c1 == 0x9D || c1 == 0x90 || c1 == 0x98 || c1 == 0x9E || c1 == 0x9F)
            return StringEnd(text, at + 2) - at;  // OSC, DCS, SOS, PM, APC
        AppendEscape(out, c1);
        return 2;
    }
    if (c == kEsc) {
        const unsigned char next = At(text, at + 1);
        if (next == '[') return SequenceEnd(text, at + 2) - at;
        if (next == ']' || next == 'P' || next == 'X' || next == '^' || next == '_')
            return StringEnd(text, at + 2) - at;
        // ESC, intermediates, a final byte: a two- or three-byte sequence.
        // A space is not taken for an intermediate: a lone ESC before a
        // word is shown, and the word kept.
        std::size_t i = at + 1;
        while (At(text, i) >= 0x21 && At(text, i) <= 0x2F) ++i;
        if (At(text, i) >= 0x30 && At(text, i) <= 0x7E) return i + 1 - at;
    }
    AppendEscape(out, c);
    return 1;
}

void AppendVisibleControls(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && !StartsControl(static_cast<unsigned char>(text[run]), At(text, run + 1))) ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size()) break;
        i = run + AppendControl(out, text, run);
    }
}

std::string VisibleControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendVisibleControls(out, text);
    return out;
}

}  // namespace pd
