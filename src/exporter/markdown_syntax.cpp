/*
 * Tells from the bytes of a line or an address which Markdown construct a renderer would find
 * there, with no state kept between calls. The tests on rest look at what follows the indentation
 * that MeasureIndent measures. What OpensFence finds feeds two others: its character and length go
 * to ClosesFence, its info string to FenceInfo. Several tests can accept one line: --- is both a
 * setext underline and a rule, and - - - both a list item and a rule, so the caller's order of
 * asking decides.
 */
#include "exporter/markdown_syntax.h"

#include "exporter/markdown_text.h"

namespace pd::markdown {

bool StartsCharacterReference(std::string_view text) {
    // Index 0 is the ampersand itself. A name is not looked up in a list, so &foo; counts as a
    // reference by its form alone.
    std::size_t i = 1;
    // Takes at most the given number of characters and tells how many it took. A longer number
    // stops at the limit, and the last check then finds a digit where the semicolon must be:
    // &#12345678; is false after seven digits.
    const auto run = [&](auto isPart, std::size_t most) {
        const std::size_t start = i;
        while (i < text.size() && i - start < most && isPart(text[i])) ++i;
        return i - start;
    };
    const auto isHex = [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const auto isAlnum = [](char c) { return IsLetter(c) || IsDigit(c); };
    if (i < text.size() && text[i] == '#') {
        ++i;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
            ++i;
            if (run(isHex, 6) == 0) return false;
        } else if (run(IsDigit, 7) == 0) {
            return false;
        }
    } else {
        if (i >= text.size() || !IsLetter(text[i])) return false;
        run(isAlnum, 32);
    }
    return i < text.size() && text[i] == ';';
}

Indent MeasureIndent(std::string_view line) {
    Indent in;
    while (in.bytes < line.size() && IsSpaceOrTab(line[in.bytes])) {
        // A tab after two spaces goes from column 2 to (2 / 4 + 1) * 4 = 4, which makes four
        // columns from three bytes.
        in.columns = line[in.bytes] == '\t' ? (in.columns / 4 + 1) * 4 : in.columns + 1;
        ++in.bytes;
    }
    return in;
}

std::string_view StripIndent(std::string_view line, int columns) {
    int at = 0;
    Size i = 0;
    while (i < line.size() && at < columns && IsSpaceOrTab(line[i])) {
        const int next = line[i] == '\t' ? (at / 4 + 1) * 4 : at + 1;
        // A tab that would pass the limit stays whole: two columns off a line that starts with a
        // tab take nothing, as the tab reaches column 4.
        if (next > columns) break;
        at = next;
        ++i;
    }
    return line.substr(i);
}

Size RunOf(std::string_view text, Size at, char c) {
    Size end = at;
    while (end < text.size() && text[end] == c) ++end;
    return end - at;
}

Size ListMarkerEnd(std::string_view rest) {
    Size i = 0;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+' || rest[0] == '*')) {
        i = 1;
    } else {
        while (i < rest.size() && i < 9 && IsDigit(rest[i])) ++i;
        // A tenth digit stands where the period or parenthesis must be, so a longer number is no
        // marker.
        if (i == 0 || i >= rest.size() || (rest[i] != '.' && rest[i] != ')')) return 0;
        ++i;
    }
    if (i < rest.size() && !IsSpaceOrTab(rest[i])) return 0;
    while (i < rest.size() && IsSpaceOrTab(rest[i])) ++i;
    // For "12. x" this is 4: two digits, the period and a space. For a lone hyphen it is 1.
    return i;
}

int AtxLevel(std::string_view rest) {
    const Size hashes = RunOf(rest, 0, '#');
    if (hashes < 1 || hashes > 6) return 0;
    return hashes == rest.size() || IsSpaceOrTab(rest[hashes]) ? static_cast<int>(hashes) : 0;
}

char SetextUnderline(std::string_view rest) {
    if (rest.empty() || (rest[0] != '=' && rest[0] != '-')) return 0;
    const Size run = RunOf(rest, 0, rest[0]);
    return IsBlank(rest.substr(run)) ? rest[0] : 0;
}

bool IsThematicBreak(std::string_view rest) {
    if (rest.empty() || (rest[0] != '*' && rest[0] != '-' && rest[0] != '_')) return false;
    int count = 0;
    for (const char c : rest) {
        if (c == rest[0]) {
            ++count;
        } else if (!IsSpaceOrTab(c)) {
            return false;
        }
    }
    return count >= 3;
}

std::optional<FenceOpening> OpensFence(std::string_view rest) {
    if (rest.empty() || (rest[0] != '`' && rest[0] != '~')) return std::nullopt;
    const Size run = RunOf(rest, 0, rest[0]);
    if (run < 3) return std::nullopt;
    const std::string_view info = rest.substr(run);
    // A backtick after the opening run means inline code, as in ```a```; the info string of a
    // tilde fence may hold backticks.
    if (rest[0] == '`' && info.find('`') != std::string_view::npos) return std::nullopt;
    return FenceOpening{rest[0], run, info};
}

bool ClosesFence(std::string_view line, char c, Size length) {
    const Indent in = MeasureIndent(line);
    if (in.columns > 3) return false;
    const Size run = RunOf(line, in.bytes, c);
    return run >= length && IsBlank(line.substr(in.bytes + run));
}

std::string FenceInfo(std::string_view info) {
    const Indent in = MeasureIndent(info);
    info.remove_prefix(in.bytes);
    Size end = 0;
    while (end < info.size() && !IsSpaceOrTab(info[end])) ++end;
    return FenceLanguage(info.substr(0, end));
}

int TableLineKind(std::string_view line) {
    Size i = 0;
    while (i < line.size() && (IsSpaceOrTab(line[i]) || line[i] == '>')) ++i;
    // Quote marks go with the indentation, so a table inside a quote is seen too.
    line.remove_prefix(i);
    while (!line.empty() && IsSpaceOrTab(line.back())) line.remove_suffix(1);
    if (line.empty()) return 0;
    bool dash = false;
    bool pipe = false;
    bool colon = false;
    bool plus = false;
    bool space = false;
    for (const char c : line) {
        switch (c) {
            case '-':
            case '=':
                dash = true;
                break;
            case '|':
                pipe = true;
                break;
            case ':':
                colon = true;
                break;
            case '+':
                plus = true;
                break;
            case ' ':
            case '\t':
                space = true;
                break;
            default:
                return 0;
        }
    }
    if (!dash) return 0;
    // A plus, or a gap without bars, means columns by position: "--- ---" gives 2, "| --- | --- |"
    // gives 1, and a plain "---" gives 0.
    if (plus || (space && !pipe)) return 2;
    return pipe || colon ? 1 : 0;
}

Size BareAddressEnd(std::string_view address) {
    Size end = address.size();
    while (end > 0) {
        const char c = address[end - 1];
        if (std::string_view("?!.,:*_~'\"").find(c) != kNone) {
            --end;
        } else if (c == ';') {
            Size name = end - 1;
            while (name > 0 && IsLetter(address[name - 1])) --name;
            // Drops a whole &amp; from the end, but only the semicolon where no letters, or no
            // ampersand before them, precede it. The loop then looks at the new end.
            end = name < end - 1 && name > 0 && address[name - 1] == '&' ? name - 1 : end - 1;
        } else if (c == ')') {
            const std::string_view kept = address.substr(0, end);
            // "a(b))" loses its last parenthesis, two closing against one opening; "a(b)" is
            // balanced and stays.
            if (std::count(kept.begin(), kept.end(), ')') <= std::count(kept.begin(), kept.end(), '(')) break;
            --end;
        } else {
            break;
        }
    }
    return end;
}

bool RendererLinksHost(std::string_view host) {
    if (host.empty()) return false;
    Size underscores = 0;        // in the part after the last dot so far
    Size underscoresBefore = 0;  // in the part before it
    for (Size i = 1; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c == '_') {
            ++underscores;
        } else if (c == '.') {
            // Each dot overwrites the older count, so a_b.example.com passes, while a.b_c.com
            // still has its underscore counted at the end.
            underscoresBefore = underscores;
            underscores = 0;
        } else if (c == '\\') {
            return false;  // read differently by different versions
        } else if (!(c >= 0x80 || IsLetter(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || c == '-')) {
            break;
        }
    }
    return underscores == 0 && underscoresBefore == 0;
}

bool HasForeignScheme(std::string_view destination) {
    std::string scheme;
    for (Size i = 0; i < destination.size(); ++i) {
        char c = destination[i];
        // An escaped colon ends the scheme just as a bare one does.
        if (c == '\\' && i + 1 < destination.size() && IsPunct(destination[i + 1])) c = destination[++i];
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) continue;
        if (c == '<' && scheme.empty()) continue;
        if (c == ':') return !scheme.empty() && scheme != "http" && scheme != "https" && scheme != "mailto";
        const bool fits = IsLetter(c) || (!scheme.empty() && (IsDigit(c) || c == '+' || c == '-' || c == '.'));
        // A slash, or a digit before any letter, ends the search: a colon further on belongs to a
        // path and starts no scheme.
        if (!fits || scheme.size() >= 32) return false;
        scheme.push_back(Lower(c));
    }
    return false;
}

}  // namespace pd::markdown
