#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pd {

// Pieces of Markdown made from texts of the export, so that they read as
// the text and never as markup.

// One line of inline text: the characters that would make markup behind a
// backslash (an underscore inside a word and a "#" inside a word stay as
// they are), line breaks and tabs as spaces, other controls shown.
std::string MarkdownInline(std::string_view utf8);
// A link destination for the <...> form: spaces, < > and control
// characters percent-encoded, a backslash escaped.
std::string MarkdownDestination(std::string_view utf8);
// A relative path for the <...> form: every ASCII character but letters,
// digits, "-", ".", "_", "~" and "/" percent-encoded, so that no renderer
// reads a "#" as a fragment, a "%" as an escape or a bracket as the link's
// end; other characters as they are.
std::string MarkdownPathDestination(std::string_view utf8);
// A fence of backticks longer than any run of backticks in `code`, at least three.
std::string MarkdownFence(std::string_view code);
// An info string that can only name a language: letters, digits and + - _ . #.
std::string FenceLanguage(std::string_view utf8);
// A text of the front matter: a YAML double-quoted scalar of the text as
// MarkdownInline writes it (readers that take front matter read its values
// as Markdown), with "<" and "[" as YAML escapes, so that a renderer that
// takes the block for Markdown finds no tag and no link in it.
std::string FrontMatterText(std::string_view utf8);
// A YAML double-quoted scalar.
std::string YamlQuoted(std::string_view utf8);

}  // namespace pd
