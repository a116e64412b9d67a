#pragma once

#include "exporter/message_content.h"

#include <string>

namespace pd {

// The HTML of what a message shows apart from its plain text: cited text
// with a numbered superscript link per citation and its sources listed
// after it, a tool's output, search results, quoted pages and reasoning
// (the last two folded). Text of the message's own is shaped as
// AppendMessageMarkdown does, its headings moved by `headingShift`.
void AppendCitedHtml(std::string& out, const ContentBlock& block, int headingShift);
void AppendSetApartHtml(std::string& out, const ContentBlock& block, int headingShift);

}  // namespace pd
