/*
 * Rebuilds a page by writing a fresh head and joining the old messages to it, cutting the old text
 * at its link lines. The record must be found first, since the search for links starts behind its
 * line. Any missing landmark gives none, and the partly built text is dropped.
 */
#include "exporter/page_relink.h"

#include "exporter/page_links.h"
#include "exporter/page_record.h"

namespace pd {

namespace {

constexpr std::string_view kMarkdownLinks = "\n[Index](<";
constexpr std::string_view kNavStart = "<nav class=\"pages\">";
constexpr std::string_view kNavEnd = "</nav>\n";

}  // namespace

std::optional<std::string> RelinkedPage(std::string_view text, PageFormat& format, const PageHeader& header,
                                        bool html) {
    const std::optional<FoundRecord> found =
        FindPageRecord(text.substr(0, std::min<std::size_t>(text.size(), 1 << 20)));
    if (!found) return std::nullopt;
    std::string out;
    format.begin(out, header);
    if (!html) {
        // The head ends with the links' line.
        const std::size_t links = text.find(kMarkdownLinks, found->bodyOffset);
        if (links == std::string_view::npos) return std::nullopt;
        // The match begins with a line break, so the search starts one past it to reach the end of
        // the links' own line.
        const std::size_t lineEnd = text.find('\n', links + 1);
        if (lineEnd == std::string_view::npos) return std::nullopt;
        out.append(text.substr(lineEnd + 1));
        return out;
    }
    // The links stand at the top, where the head ends, and again at the end.
    const std::size_t top = text.find(kNavStart, found->bodyOffset);
    if (top == std::string_view::npos) return std::nullopt;
    const std::size_t topEnd = text.find(kNavEnd, top);
    if (topEnd == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(topEnd + kNavEnd.size());
    // Searching from the back takes the last links in the page, leaving everything between the two
    // sets untouched.
    const std::size_t bottom = rest.rfind(kNavStart);
    if (bottom == std::string_view::npos) return std::nullopt;
    const std::size_t bottomEnd = rest.find(kNavEnd, bottom);
    if (bottomEnd == std::string_view::npos) return std::nullopt;
    out.append(rest.substr(0, bottom));
    AppendHtmlPageLinks(out, header.links);
    out.append(rest.substr(bottomEnd + kNavEnd.size()));
    return out;
}

}  // namespace pd
