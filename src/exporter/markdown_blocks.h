#pragma once

#include "exporter/message_content.h"

#include <string>

namespace pd {

// The Markdown of what a message shows apart from its plain text: cited
// text with its footnotes, a tool's output, search results, quoted pages and
// reasoning. `message` is the message's number on the page, which keeps
// footnote labels apart across the page. Text of the message's own goes
// through AppendMessageMarkdown, its headings moved by `headingShift`.
void AppendCitedMarkdown(std::string& out, const ContentBlock& block, int message, int headingShift);
void AppendSetApartMarkdown(std::string& out, const ContentBlock& block, int headingShift);

// A source as one line of Markdown: its title as a link when its address is
// http or https, else the title and the address as text; then its site.
std::string MarkdownSource(const Source& source);

}  // namespace pd
