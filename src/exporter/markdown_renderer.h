#pragma once

#include <string>
#include <string_view>

namespace pd {

// Message text (GitHub-flavoured Markdown: tables, strikethrough, autolinks,
// task lists, fenced code) as HTML, by cmark-gfm in its safe mode: a link
// to javascript:, vbscript:, file: or data: loses its address. Beyond that,
// markup written in the text (HTML blocks and tags) is shown as text, and an
// image becomes a link to it, so a page never loads anything from elsewhere.
// Line breaks inside a paragraph are kept, as a chat shows them.
void AppendMarkdownAsHtml(std::string& out, std::string_view markdown);

}  // namespace pd
