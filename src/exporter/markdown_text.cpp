#include "exporter/markdown_text.h"

#include <algorithm>
#include <cstdio>

namespace pd {

namespace {

bool IsAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

void AppendHex(std::string& out, const char* format, unsigned value) {
    char bytes[8];
    const int n = std::snprintf(bytes, sizeof bytes, format, value);
    out.append(bytes, static_cast<std::size_t>(n));
}

}  // namespace

std::string MarkdownInline(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 8);
    for (const char c : utf8) {
        if (c == '\n' || c == '\r' || c == '\t') {
            out.push_back(' ');
        } else if (IsAsciiPunctuation(c)) {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string MarkdownDestination(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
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

std::string MarkdownFence(std::string_view code) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : code) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string FenceLanguage(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
            c == '_' || c == '.' || c == '#')
            out.push_back(c);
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
