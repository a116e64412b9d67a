#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pd {

// Pieces of Markdown made from texts of the export, so that they read as
// the text and never as markup.

// One line of inline text: every ASCII punctuation character behind a
// backslash, line breaks and tabs as spaces.
std::string MarkdownInline(std::string_view utf8);
// A link destination for the <...> form: spaces, < > and control
// characters percent-encoded, a backslash escaped.
std::string MarkdownDestination(std::string_view utf8);
// A fence of backticks longer than any run of backticks in `code`, at least three.
std::string MarkdownFence(std::string_view code);
// An info string that can only name a language: letters, digits and + - _ . #.
std::string FenceLanguage(std::string_view utf8);
// A YAML double-quoted scalar.
std::string YamlQuoted(std::string_view utf8);

}  // namespace pd
