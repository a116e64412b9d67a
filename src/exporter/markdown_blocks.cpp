/*
 * Writes the parts of a message that need more than plain Markdown: cited text with footnotes, and
 * blocks set apart such as output, results and reasoning. The message's own text is made safe
 * first, and the marks this code adds (labels, "> ") are put in afterwards, so they are not
 * treated as part of that text. Everything is appended to the caller's string, and each block
 * written ends its line, so that the next one can start on a new line.
 */
#include "exporter/markdown_blocks.h"

#include "exporter/markdown_text.h"
#include "exporter/message_markdown.h"
#include "exporter/page_text.h"
#include "exporter/visible_controls.h"

namespace pd {

namespace {

// Message 3 and source 2 give "[^3-2]".
std::string FootnoteLabel(int message, int number) {
    std::string label = "[^";
    label += std::to_string(message);
    label += '-';
    label += std::to_string(number);
    label += ']';
    return label;
}

// An empty `out` gets a line break too.
void EndLine(std::string& out) {
    if (out.empty() || out.back() != '\n') out.push_back('\n');
}

// Every line of `text` behind "> ", so that it stays inside a quoted block.
void AppendQuotedLines(std::string& out, std::string_view text) {
    // An empty line becomes a bare ">", which keeps the quote in one piece: "a\n\nb" gives "> a",
    // ">" and "> b". A line break at the end adds no further line.
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        out += line.empty() ? ">" : "> ";
        out += line;
        out += '\n';
        from = end + 1;
    }
}

}  // namespace

std::string MarkdownSource(const Source& source) {
    std::string out;
    const std::string title = source.title.empty() ? source.url : source.title;
    if (IsWebUrl(source.url)) {
        out += "[";
        out += MarkdownInline(title);
        out += "](<";
        out += MarkdownDestination(source.url);
        out += ">)";
    } else {
        out += MarkdownInline(title);
        // A source without a title already shows its address as the title, so it is not repeated.
        if (!source.url.empty() && source.url != title) {
            out += " \\(";
            out += MarkdownInline(source.url);
            out += "\\)";
        }
    }
    if (!source.site.empty()) {
        out += " · ";
        out += MarkdownInline(source.site);
    }
    return out;
}

// Needs block.rewritten to be set. The numbers in its citation marks must count on from
// block.firstSource, or labels and footnotes would not meet: in message 3 with firstSource 4, the
// two sources are defined as "[^3-4]" and "[^3-5]".
void AppendCitedMarkdown(std::string& out, const ContentBlock& block, int message, int headingShift) {
    // The citation marks are private-use characters the making safe keeps.
    std::string safe;
    AppendMessageMarkdown(safe, *block.rewritten, MessageMarkdownOptions{headingShift, false});
    ForEachCitedPiece(
        safe, [&](std::string_view text) { out += text; }, [&](int number) { out += FootnoteLabel(message, number); });
    EndLine(out);
    int number = block.firstSource;
    for (const Source& source : block.sources) {
        out += "\n";
        out += FootnoteLabel(message, number++);
        out += ": ";
        out += MarkdownSource(source);
        out += "\n";
    }
}

void AppendSetApartMarkdown(std::string& out, const ContentBlock& block, int headingShift) {
    using Kind = ContentBlock::Kind;
    switch (block.kind) {
        case Kind::Output: {
            const std::string text = VisibleControls(BlockText(block));
            // Taken from the text as it will be written, after its controls were made visible.
            const std::string fence = MarkdownFence(text);
            out += "**Output**\n\n";
            out += fence;
            out += "text\n";
            out += text;
            // The closing fence must start a line. For empty text the line break after "text" is
            // enough, and none is added.
            EndLine(out);
            out += fence;
            out += "\n";
            break;
        }
        case Kind::Results:
            out += "**Search results**\n\n";
            for (const Source& source : block.sources) {
                out += "- ";
                out += MarkdownSource(source);
                out += "\n";
            }
            break;
        case Kind::Quote: {
            // The page's words stay out: they are the page's, a link finds them.
            out += "*";
            out += MarkdownInline(block.note + " \u2014 left out of this page");
            out += "*";
            const Source source{PageText(block.title), PageText(block.url), {}};
            // With neither title nor address, the note stands alone.
            if (!source.title.empty() || !source.url.empty()) {
                out += ": ";
                out += MarkdownSource(source);
            }
            out += "\n";
            break;
        }
        case Kind::Reasoning: {
            out += "> **Reasoning**";
            if (!block.note.empty()) {
                out += " · ";
                out += MarkdownInline(block.note);
            }
            out += "\n";
            for (const ContentBlock::Thought& thought : block.thoughts) {
                if (HasVisibleText(thought.summary)) {
                    // The bare ">" separates the paragraphs without leaving the quote; an empty
                    // line would end it.
                    out += ">\n> **";
                    out += MarkdownInline(PageText(thought.summary));
                    out += "**\n";
                }
                if (HasVisibleText(thought.content)) {
                    out += ">\n";
                    // Made safe in a string of its own, since the "> " must go before each
                    // finished line, those of code blocks and lists included.
                    std::string safe;
                    AppendMessageMarkdown(safe, PageText(thought.content), MessageMarkdownOptions{headingShift, false});
                    AppendQuotedLines(out, safe);
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace pd
