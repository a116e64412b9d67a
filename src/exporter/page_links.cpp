/*
 * Builds the line of links that ties a page to the index and its neighbours, once as HTML and once
 * as Markdown. An empty index name suppresses the whole line, neighbours included, and a missing
 * neighbour drops only its own link.
 */
#include "exporter/page_links.h"

#include "exporter/html_text.h"
#include "exporter/markdown_text.h"
#include "exporter/page_text.h"
#include "records/conversation_data.h"

namespace pd {

void AppendHtmlPageLinks(std::string& out, const PageLinks& links) {
    if (links.index.isEmpty()) return;
    // RelinkedPage finds this line by its exact opening and by the closing tag with its line
    // break, so the texts must change together.
    out += "<nav class=\"pages\"><a href=\"";
    out += PathUrl(PageText(links.index));
    out += "\">Index</a>";
    auto link = [&](const std::optional<PageLink>& page, const char* rel, const char* label) {
        if (!page) return;
        out += " · ";
        out += label;
        out += " <a rel=\"";
        out += rel;
        out += "\" href=\"";
        out += PathUrl(PageText(page->fileName));
        out += "\">";
        AppendHtmlEscaped(out, PageText(DisplayTitle(page->title)));
        out += "</a>";
    };
    link(links.previous, "prev", "Previous:");
    link(links.next, "next", "Next:");
    out += "</nav>\n";
}

void AppendMarkdownPageLinks(std::string& out, const PageLinks& links) {
    if (links.index.isEmpty()) return;
    // Closes the bracket the caller opened before the label: "[Index" becomes
    // "[Index](<index.md>)" for a file named index.md.
    auto target = [&](const QString& fileName) {
        out += "](<";
        out += MarkdownDestination(PageText(fileName));
        out += ">)";
    };
    out += "\n[Index";
    target(links.index);
    auto link = [&](const std::optional<PageLink>& page, const char* label) {
        if (!page) return;
        out += " · ";
        out += label;
        out += " [";
        out += MarkdownInline(PageText(DisplayTitle(page->title)));
        target(page->fileName);
    };
    link(links.previous, "Previous:");
    link(links.next, "Next:");
    out += "\n";
}

}  // namespace pd
