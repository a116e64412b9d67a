#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pd {

// Control characters in texts the pages show: tool output often carries a
// terminal's colour codes, which a page cannot show and a browser draws as
// boxes.

// True for a byte that starts what AppendControl handles: a C0 control but
// tab and line feed, DEL, or the lead byte of a C1 control (U+0080-U+009F).
inline bool StartsControl(const unsigned char byte, const unsigned char next) {
    return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F ||
           (byte == 0xC2 && next >= 0x80 && next < 0xA0);
}

// At `at` (where StartsControl holds), appends what the page shows for it and
// gives the bytes it took: a terminal escape sequence (CSI, OSC and the other
// strings, ESC and its final character) is dropped whole; any other control
// is shown as its code point, "U+0007" or "U+0085".
std::size_t AppendControl(std::string& out, std::string_view text, std::size_t at);

// The whole text with AppendControl applied to each control.
void AppendVisibleControls(std::string& out, std::string_view text);
std::string VisibleControls(std::string_view text);

}  // namespace pd
