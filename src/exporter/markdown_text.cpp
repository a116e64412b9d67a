/*
 * Rewrites text for one place in a Markdown page: inline text, a link destination, a code fence's
 * info string or the front matter. The escapes differ from place to place, so a result fits only
 * the place it was made for. No state is kept between calls, and FrontMatterText chains two of the
 * others, MarkdownInline first and YamlQuoted second.
 */
#include "exporter/markdown_text.h"

#include "exporter/visible_controls.h"

#include <algorithm>
#include <cstdio>

namespace pd {

namespace {

// What makes markup inside a line of text, for one renderer or another:
// emphasis, code, links, raw HTML and entities, tables' bars,
// strikethrough, sub- and superscripts, TeX and attribute blocks. Other
// punctuation reads as itself where inline text goes.
bool IsInlineMarkup(char c) {
    switch (c) {
        case '\\':
        case '`':
        case '*':
        case '[':
        case ']':
        case '<':
        case '&':
        case '|':
        case '~':
        case '^':
        case '$':
        case '{':
            return true;
        default:
            return false;
    }
}

// The formats used here give at most four characters for a byte, as in \x0D, so the text and its
// closing zero fit the eight bytes. The append relies on that, as snprintf returns the full length
// even when it cuts the text.
void AppendHex(std::string& out, const char* format, unsigned value) {
    char bytes[8];
    const int n = std::snprintf(bytes, sizeof bytes, format, value);
    out.append(bytes, static_cast<std::size_t>(n));
}

}  // namespace

std::string MarkdownInline(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 8);
    // Bytes from 0x80 up count as part of a word, so an underscore between accented letters is
    // left alone too. An index past the end does not count.
    auto alnum = [&](std::size_t i) {
        if (i >= utf8.size()) return false;
        const auto c = static_cast<unsigned char>(utf8[i]);
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        const unsigned char next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c == '\n' || c == '\r' || c == '\t') {
            out.push_back(' ');
        } else if (StartsControl(u, next)) {
            // The result is the number of bytes dealt with, so the step at the loop's end must be
            // skipped.
            i += AppendControl(out, utf8, i);
            continue;
        } else if (c == '_'   ? !(i > 0 && alnum(i - 1) && alnum(i + 1))
                   : c == '#' ? (i == 0 || utf8[i - 1] == ' ')
                              : IsInlineMarkup(c)) {
            // In snake_case the underscore has letters on both sides and gets no backslash; in _x_
            // both underscores get one.
            out.push_back('\\');
            out.push_back(c);
        } else {
            out.push_back(c);
        }
        ++i;
    }
    return out;
}

std::string MarkdownDestination(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // A percent sign is left alone, so an address already encoded is not encoded twice:
        // "a%20b" stays, and "a b" becomes "a%20b".
        if (u <= 0x20 || u == 0x7F || c == '<' || c == '>') {
            AppendHex(out, "%%%02X", u);
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string MarkdownPathDestination(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out.push_back(c);
        } else {
            // A percent sign is encoded here, unlike in MarkdownDestination: "a#b%.md" becomes
            // "a%23b%25.md".
            AppendHex(out, "%%%02X", u);
        }
    }
    return out;
}

std::string MarkdownFence(std::string_view code) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : code) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // A longest run of four backticks gives a fence of five; code without backticks gets three.
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string FenceLanguage(std::string_view utf8) {
    // Spaces are dropped and end nothing, so "c++ x" gives "c++x"; FenceInfo cuts out the first
    // word before it calls this.
    std::string out;
    for (const char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
            c == '_' || c == '.' || c == '#')
            out.push_back(c);
    }
    return out;
}

std::string FrontMatterText(std::string_view utf8) {
    // The replacement must follow the quoting, which would double the backslash of \x3C. For <b>,
    // MarkdownInline gives \<b>, the quoting \\<b>, and the loop \\\x3Cb>, which a YAML reader
    // turns back into \<b>.
    const std::string quoted = YamlQuoted(MarkdownInline(utf8));
    std::string out;
    out.reserve(quoted.size());
    for (const char c : quoted) {
        if (c == '<') {
            out += "\\x3C";
        } else if (c == '[') {
            out += "\\x5B";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string YamlQuoted(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        // YAML 1.1 readers take U+0085, U+2028 and U+2029 for line breaks.
        const std::string_view rest = utf8.substr(i);
        if (rest.starts_with("\xC2\x85")) {
            out += "\\N";
            // The loop's own step takes one byte of the sequence, so this takes the second; the
            // separators below have three bytes and need two more.
            ++i;
        } else if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
            out += rest[2] == '\xA8' ? "\\L" : "\\P";
            i += 2;
        } else if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            AppendHex(out, "\\x%02X", u);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace pd
