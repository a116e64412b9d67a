#pragma once

#include "exporter/page_format.h"

#include <string>

namespace pd {

// A page's links to the index and to the previous and next conversation,
// as one line: HTML (a nav element) and Markdown. Nothing when `links`
// names no index.
void AppendHtmlPageLinks(std::string& out, const PageLinks& links);
void AppendMarkdownPageLinks(std::string& out, const PageLinks& links);

}  // namespace pd
