/*
 * Turns the parts of a message that stand apart from its plain text into HTML, appended to the
 * caller's string. Cited text is rendered from Markdown first and gets its citations afterwards,
 * so their markup does not pass through the renderer. Text from the export is either escaped or
 * sent through the Markdown renderer, while labels and class names are fixed strings. Sources are
 * shown by one helper wherever they appear, as a link only when IsWebUrl accepts the address.
 */
#include "exporter/html_blocks.h"

#include "exporter/html_text.h"
#include "exporter/markdown_renderer.h"
#include "exporter/message_markdown.h"
#include "exporter/page_text.h"

namespace pd {

namespace {

// A source's title as a link when its address is http or https, else as text.
void AppendSource(std::string& out, const Source& source) {
    // A source without a title shows its address instead; the comparison further down then keeps
    // the address from appearing a second time in parentheses.
    const std::string& title = source.title.empty() ? source.url : source.title;
    if (IsWebUrl(source.url)) {
        out += "<a href=\"";
        AppendHtmlEscaped(out, source.url);
        out += "\">";
        AppendHtmlEscaped(out, title);
        out += "</a>";
    } else {
        AppendHtmlEscaped(out, title);
        if (!source.url.empty() && source.url != title) {
            out += " (";
            AppendHtmlEscaped(out, source.url);
            out += ")";
        }
    }
    if (!source.site.empty()) {
        out += " · ";
        AppendHtmlEscaped(out, source.site);
    }
}

void AppendCitation(std::string& out, const ContentBlock& block, int number) {
    // Numbers run on across blocks: with firstSource 4, number 6 is index 2, the block's third
    // source. For a number below firstSource the subtraction wraps to a huge value, so the range
    // test below has to look at the number first.
    const std::size_t i = static_cast<std::size_t>(number - block.firstSource);
    // A number cited again in a later block keeps its first block's link;
    // here it is only the number.
    const Source* source = number >= block.firstSource && i < block.sources.size() ? &block.sources[i] : nullptr;
    out += "<sup class=\"cite\">";
    if (source && IsWebUrl(source->url)) {
        out += "<a href=\"";
        AppendHtmlEscaped(out, source->url);
        out += "\">[";
        out += std::to_string(number);
        out += "]</a>";
    } else {
        out += '[';
        out += std::to_string(number);
        out += ']';
    }
    out += "</sup>";
}

// Rendered HTML with each number mark made a citation; a mark inside a tag
// (an attribute's text) is dropped, so markup never lands in an attribute.
void AppendWithCitations(std::string& out, std::string_view html, const ContentBlock& block) {
    // Lives across the pieces, because a mark can split a tag: in an attribute's text, the piece
    // before the mark opens the tag and only the piece after it closes it, so the mark between
    // them is dropped.
    bool inTag = false;
    ForEachCitedPiece(
        html,
        [&](std::string_view piece) {
            for (const char c : piece) {
                if (c == '<') inTag = true;
                if (c == '>') inTag = false;
            }
            out += piece;
        },
        [&](int number) {
            if (!inTag) AppendCitation(out, block, number);
        });
}

// A message's own text as the renderer should read it.
std::string RendererMarkdown(std::string_view text, int headingShift) {
    std::string markdown;
    AppendMessageMarkdown(markdown, text, MessageMarkdownOptions{headingShift, true});
    return markdown;
}

// The label goes in unescaped, so callers pass fixed text.
void AppendLabel(std::string& out, std::string_view label) {
    out += "<p class=\"label\">";
    out += label;
    out += "</p>\n";
}

}  // namespace

// Needs block.rewritten to be set, which HtmlFormat::block checks before it calls this.
void AppendCitedHtml(std::string& out, const ContentBlock& block, int headingShift) {
    // Rendered into a string of its own, since the marks have to be replaced in the finished HTML
    // and not in what `out` already holds.
    std::string html;
    AppendMarkdownAsHtml(html, RendererMarkdown(*block.rewritten, headingShift));
    AppendWithCitations(out, html, block);
    if (block.sources.empty()) return;
    // The list starts at the block's first number, so its items match the marks in the text: three
    // sources from 4 are numbered 4, 5 and 6.
    out += "<ol class=\"sources\" start=\"";
    out += std::to_string(block.firstSource);
    out += "\">\n";
    for (const Source& source : block.sources) {
        out += "<li>";
        AppendSource(out, source);
        out += "</li>\n";
    }
    out += "</ol>\n";
}

void AppendSetApartHtml(std::string& out, const ContentBlock& block, int headingShift) {
    using Kind = ContentBlock::Kind;
    switch (block.kind) {
        case Kind::Output:
            AppendLabel(out, "Output");
            out += "<pre class=\"output\"><samp>";
            // Escaped and not rendered, so Markdown signs in a tool's output show as they are.
            AppendHtmlEscaped(out, BlockText(block));
            out += "</samp></pre>\n";
            break;
        case Kind::Results:
            AppendLabel(out, "Search results");
            out += "<ul class=\"results\">\n";
            for (const Source& source : block.sources) {
                out += "<li>";
                AppendSource(out, source);
                out += "</li>\n";
            }
            out += "</ul>\n";
            break;
        case Kind::Quote: {
            out += "<details class=\"quote\"><summary>";
            AppendHtmlEscaped(out, block.note);
            // Converted before the test for emptiness, so the test sees what would be shown. The
            // site stays empty and AppendSource leaves it out.
            const Source source{PageText(block.title), PageText(block.url), {}};
            if (!source.title.empty() || !source.url.empty()) {
                out += ": ";
                AppendSource(out, source);
            }
            out += "</summary>\n";
            AppendMarkdownAsHtml(out, RendererMarkdown(PageText(block.text), headingShift));
            out += "</details>\n";
            break;
        }
        case Kind::Reasoning: {
            // Without thoughts there is nothing to fold and a paragraph does. The choice also
            // decides the closing tag: the paragraph is closed at the early break, the details
            // element at the end of the case.
            const bool folds = !block.thoughts.empty();
            out += folds ? "<details class=\"reasoning\"><summary>" : "<p class=\"reasoning\">";
            out += "Reasoning";
            if (!block.note.empty()) {
                out += " · ";
                AppendHtmlEscaped(out, block.note);
            }
            if (!folds) {
                out += "</p>\n";
                break;
            }
            out += "</summary>\n";
            for (const ContentBlock::Thought& thought : block.thoughts) {
                // Summary and content are tested apart, so a thought may show either one, both or
                // nothing.
                if (HasVisibleText(thought.summary)) {
                    out += "<p><strong>";
                    AppendHtmlEscaped(out, PageText(thought.summary));
                    out += "</strong></p>\n";
                }
                if (HasVisibleText(thought.content))
                    AppendMarkdownAsHtml(out, RendererMarkdown(PageText(thought.content), headingShift));
            }
            out += "</details>\n";
            break;
        }
        // HtmlFormat::block sends only the four kinds above; another kind adds nothing.
        default:
            break;
    }
}

}  // namespace pd
