#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a Markdown renderer (CommonMark with the GitHub and pandoc extensions)
// reads in the bytes of a line: its characters, the blocks a line opens, a
// link's destination and a bare address. The message writer asks these
// where markup would start.
namespace pd::markdown {

using Size = std::size_t;
inline constexpr Size kNone = std::string_view::npos;

// Characters.
inline bool IsPunct(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
inline bool IsSpaceOrNewline(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsBlank(std::string_view line) { return std::all_of(line.begin(), line.end(), IsSpaceOrTab); }
// Whether `text` (at an ampersand) starts what a renderer reads as a
// character reference: a name, a decimal or a hexadecimal number, ended by a
// semicolon. Any other ampersand is text as it stands, and stays unescaped:
// a bare address takes an escape into its link (…?a=1&b=2).
bool StartsCharacterReference(std::string_view text);

// The start of a line.
// A line's first byte after which the line can only be paragraph text: not
// indentation, a line break, a digit (an ordered list) or a character that
// can start a fence, heading, quote, list item, rule, underline or div.
inline bool StartsOnlyText(char c) {
    return !IsSpaceOrNewline(c) && !IsDigit(c) && std::string_view("`~#>-+*=_:").find(c) == std::string_view::npos;
}
struct Indent {
    int columns = 0;  // a tab goes on to the next multiple of four
    Size bytes = 0;
};
// The spaces and tabs a line starts with.
Indent MeasureIndent(std::string_view line);
// The bytes of `line` after at most `columns` columns of indentation.
std::string_view StripIndent(std::string_view line, int columns);
// How many times `c` stands in a row from `at` on.
Size RunOf(std::string_view text, Size at, char c);

// Blocks, each told from `rest`, the line after its indentation.
// A list marker at the start of `rest` ("-", "+", "*", or up to nine digits
// and "." or ")"), followed by a space, a tab or the line's end: its bytes
// with the spaces after it, or 0.
Size ListMarkerEnd(std::string_view rest);
// The level of an ATX heading that starts `rest`, or 0.
int AtxLevel(std::string_view rest);
// '=' or '-' when `rest` is only that character (then spaces): a setext
// heading's underline under a paragraph.
char SetextUnderline(std::string_view rest);
// Three or more "*", "-" or "_" alone (spaces between): a rule.
bool IsThematicBreak(std::string_view rest);
struct FenceOpening {
    char c = 0;  // '`' or '~'
    Size length = 0;
    std::string_view info;
};
// A code fence that `rest` opens, or none.
std::optional<FenceOpening> OpensFence(std::string_view rest);
// Whether `line` closes a fence of `length` times `c`.
bool ClosesFence(std::string_view line, char c, Size length);
// The language of a fence's info string: its first word, of the characters
// a language name has. The rest (attributes, a raw-output marker some
// renderers obey) is left out.
std::string FenceInfo(std::string_view info);
// How a line can make its block a table: 1 for a delimiter row of a pipe
// table, 2 for the dashed lines of tables whose columns go by position
// (and rules of spaced dashes, which look alike), 0 otherwise. Taken
// broadly: a line counted as a table's only makes code spans stricter.
int TableLineKind(std::string_view line);

// Links.
// Where a renderer ends a bare address that runs on to the end of
// `address`: trailing punctuation, a closing parenthesis without its
// opening one and a closing character reference are not its part.
Size BareAddressEnd(std::string_view address);
// Whether a renderer's extension links a bare address whose host starts
// `host` (what follows "://"): the host's characters from its second on,
// up to the first that no host name holds, may have no underscore in their
// last two dot-separated parts.
bool RendererLinksHost(std::string_view host);
// Whether a scheme ("javascript:") starts the destination, once escapes
// are undone and the spaces and controls a browser skips are left out, and
// it is not one a page may link to.
bool HasForeignScheme(std::string_view destination);

}  // namespace pd::markdown
