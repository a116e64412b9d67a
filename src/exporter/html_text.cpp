/*
 * Puts text and addresses into a form a page can hold, working byte by byte with no state between
 * calls.
 */
#include "exporter/html_text.h"

#include "exporter/visible_controls.h"

#include <cstdio>

namespace pd {

void AppendHtmlEscaped(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // The next byte is passed too, as a control can take two bytes in UTF-8; 0 stands
                // for the end. AppendControl gives the bytes it used, so the ++i below must be
                // skipped or the next character would be lost.
                if (StartsControl(static_cast<unsigned char>(c),
                                  i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0)) {
                    i += AppendControl(out, utf8, i);
                    continue;
                }
                out.push_back(c);
        }
        ++i;
    }
}

std::string PathUrl(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out.push_back(c);
        } else {
            char bytes[4];
            // Three characters and the closing NUL fill the buffer. Without the cast to unsigned
            // char a negative char would print as more digits; "é" gives "%C3%A9".
            std::snprintf(bytes, sizeof bytes, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out.append(bytes, 3);
        }
    }
    return out;
}

bool IsLinkableUrl(std::string_view url) {
    // Only the address is lowered, so a scheme passed here must be in lower case already.
    auto startsWithIgnoringCase = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return startsWithIgnoringCase("http://") || startsWithIgnoringCase("https://") || startsWithIgnoringCase("mailto:");
}

}  // namespace pd
