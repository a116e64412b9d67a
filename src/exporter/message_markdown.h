#pragma once

#include <string>
#include <string_view>

namespace pd {

struct MessageMarkdownOptions {
    // Levels added to each heading of the message, so that its headings sit
    // below the page's heading of the message; a level past 6 stays 6.
    int headingShift = 0;
    // For the HTML pages' own renderer: <br> tags stay as typed (the
    // renderer makes one in a table cell a line break), and TeX spans
    // (\(…\), \[…\], $$…$$) keep their backslashes.
    bool forRenderer = false;
};

// Appends a message's text, Markdown as the export holds it, so that a page
// keeps its shape and reads as typed whoever renders it:
// - raw HTML, entities and autolinks to other schemes than http, https and
//   mailto are escaped outside code, and so is an attribute block of the
//   kind some renderers read ({…} after a link, a code span or in a heading);
// - a link or a link definition to another scheme, and a picture from
//   elsewhere, are left as text;
// - terminal colour codes are dropped and other control characters shown;
// - headings move below the message's heading;
// - each code span is written on one line between backticks no other
//   construct can take, a backtick that closes nothing is escaped, and each
//   fenced code block starts at the line's start after a blank line and is
//   closed, also when the message leaves it open.
void AppendMessageMarkdown(std::string& out, std::string_view text, const MessageMarkdownOptions& options);

}  // namespace pd
