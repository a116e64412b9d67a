/*
 * Writes conversation pages and the index as Markdown, appending each piece to the caller's
 * string. For a page, begin() writes the front matter and title, then each messageHeading() is
 * followed by the block() calls of its message. The heading sets headingLevel_ and message_, which
 * block() uses to move headings and label footnotes, so it must come first. Blocks open with an
 * empty line and end their own last line, so endMessage() and end() have nothing to add. The index
 * is a table: its head from beginIndex(), then one row for each indexEntry().
 */
#include "exporter/markdown_format.h"

#include "exporter/file_size_text.h"
#include "exporter/html_text.h"
#include "exporter/iso_time.h"
#include "exporter/markdown_blocks.h"
#include "exporter/markdown_text.h"
#include "exporter/message_markdown.h"
#include "exporter/page_links.h"
#include "exporter/page_text.h"
#include "exporter/visible_controls.h"
#include "records/conversation_data.h"

namespace pd {

namespace {

// A missing time is written as null, so the front matter keeps the key with a YAML value that says
// there is none.
std::string TimeValue(double t) {
    const std::string time = IsoTime(t);
    return time.empty() ? std::string("null") : time;
}

// The heading levels of a message and of a message in a branch: "Other
// branches" is at the first, each branch one below, its messages below it.
constexpr int kMessageLevel = 2;
constexpr int kBranchMessageLevel = 4;

}  // namespace

// The front matter has to be the first thing in the file, or readers take its "---" for a rule. It
// holds the title as given, while the heading below uses DisplayTitle.
void MarkdownFormat::begin(std::string& out, const PageHeader& header) {
    out += "---\ntitle: ";
    out += FrontMatterText(PageText(header.title));
    out += "\nid: ";
    out += FrontMatterText(PageText(header.id));
    out += "\ncreated: ";
    out += TimeValue(header.createTime);
    out += "\nupdated: ";
    out += TimeValue(header.updateTime);
    // The key is left out altogether when there is no record.
    if (!header.record.empty()) {
        out += "\nparleydeck: ";
        out += header.record;
    }
    out += "\n---\n\n# ";
    out += MarkdownInline(PageText(DisplayTitle(header.title)));
    out += "\n";
    AppendMarkdownPageLinks(out, header.links);
}

// Gives, for example, "## 3. tool (python) · 2024-03-05T12:00:00Z", or "####" in a branch. The
// tool name and the time are left out when empty.
void MarkdownFormat::messageHeading(std::string& out, const MessageHeading& heading, bool inBranch) {
    headingLevel_ = inBranch ? kBranchMessageLevel : kMessageLevel;
    message_ = heading.number;
    out += '\n';
    out.append(static_cast<std::size_t>(headingLevel_), '#');
    out += ' ';
    out += std::to_string(heading.number);
    out += ". ";
    out += MarkdownInline(PageText(heading.role.isEmpty() ? QStringLiteral("(no role)") : heading.role));
    if (!heading.toolName.isEmpty()) {
        out += " (";
        out += MarkdownInline(PageText(heading.toolName));
        out += ")";
    }
    const std::string time = IsoTime(heading.createTime);
    if (!time.empty()) {
        out += " · ";
        out += time;
    }
    out += "\n";
}

void MarkdownFormat::block(std::string& out, const ContentBlock& block, const FilePlace& file) {
    // The text before ends its line, so this makes an empty line, which keeps two blocks from
    // running together into one paragraph.
    out += "\n";
    using Kind = ContentBlock::Kind;
    switch (block.kind) {
        case Kind::Markdown:
            // Rewritten text carries citation marks and needs its footnotes; other text goes
            // straight through the making safe.
            if (block.rewritten) {
                AppendCitedMarkdown(out, block, message_, headingLevel_);
            } else {
                // Cleared, not made anew, so that its room serves the next block.
                text_.clear();
                AppendValueText(text_, block.text);
                AppendMessageMarkdown(out, text_, MessageMarkdownOptions{headingLevel_, false});
                if (out.empty() || out.back() != '\n') out.push_back('\n');
            }
            break;
        case Kind::Output:
        case Kind::Results:
        case Kind::Quote:
        case Kind::Reasoning:
            AppendSetApartMarkdown(out, block, headingLevel_);
            break;
        case Kind::Label:
            out += "**";
            out += MarkdownInline(PageText(block.text));
            out += "**\n";
            break;
        case Kind::Link: {
            const std::string url = PageText(block.text);
            // An address of any other scheme stays readable but is not made a link.
            if (!IsLinkableUrl(url)) {
                out += MarkdownInline(url);
                out += "\n";
                break;
            }
            out += "[";
            out += MarkdownInline(url);
            out += "](<";
            out += MarkdownDestination(url);
            out += ">)\n";
            break;
        }
        case Kind::Code: {
            const std::string code = VisibleControls(PageText(block.text));
            const std::string fence = MarkdownFence(code);
            out += fence;
            out += FenceLanguage(BlockLanguage(block));
            out += "\n";
            out += code;
            // The closing fence must start a line. Empty code needs nothing here, as the opening
            // fence has just ended its line.
            if (!code.empty() && code.back() != '\n') out += "\n";
            out += fence;
            out += "\n";
            break;
        }
        case Kind::Image:
            // Three cases: found but not copied names the file in the export, copied embeds it, as
            // in "![image](<assets/cat.png>)", and no place at all shows the pointer from the
            // message.
            if (file && !file->copied) {
                out += "*";
                out += MarkdownInline("(image in the export, not copied to standard output: " + file->link + ")");
                out += "*\n";
            } else if (file) {
                out += "![image](<";
                out += MarkdownPathDestination(file->link);
                out += ">)\n";
            } else {
                out += "*";
                out += MarkdownInline("(image not in the export: " + PageText(block.text) + ")");
                out += "*\n";
            }
            break;
        case Kind::Note:
            out += "*";
            out += MarkdownInline(block.note);
            out += "*\n";
            break;
        case Kind::Attachment: {
            const std::string name = PageText(block.text);
            // Both cases without a copy to link to end here, so below this `file` is set and its
            // link leads to a copied file.
            if (!file || !file->copied) {
                out += "*";
                std::string note =
                    file ? "(file in the export, not copied to standard output: " : "(file not in the export: ";
                note += name;
                note += ')';
                out += MarkdownInline(note);
                out += "*\n";
                break;
            }
            // The "!" makes a picture show in the page; any other file becomes a link, as in
            // "[report.pdf](<assets/report.pdf>)".
            out += file->picture ? "![" : "[";
            out += MarkdownInline(name);
            out += "](<";
            out += MarkdownPathDestination(file->link);
            out += ">)";
            // Appended piece by piece: GCC 12 warns falsely on a chain of "+".
            if (std::string size = FileSizeText(block.size); !file->picture && !size.empty()) {
                size.insert(0, 1, '(');
                size.push_back(')');
                out += ' ';
                out += MarkdownInline(size);
            }
            out += "\n";
            break;
        }
    }
}

void MarkdownFormat::endMessage(std::string&) {}

// `first` must be true for just one branch of a page, as it writes the shared heading. Branch 2
// with follows 5 gives "### Branch 2, after message 5"; 0 means that it shares no earlier message.
void MarkdownFormat::branchHeading(std::string& out, int number, int follows, bool first) {
    // The empty line before "---" matters: directly under a line of text it would turn that text
    // into a heading.
    if (first) out += "\n---\n\n## Other branches\n";
    out += "\n### Branch ";
    out += std::to_string(number);
    if (follows > 0) {
        out += ", after message ";
        out += std::to_string(follows);
    } else {
        out += ", from the start";
    }
    out += "\n";
}

void MarkdownFormat::noMapping(std::string& out) { out += "\n*This conversation has no messages (no mapping).*\n"; }

void MarkdownFormat::end(std::string&) {}

void MarkdownFormat::beginIndex(std::string& out, int count) {
    out += "# Conversations\n\n";
    out += std::to_string(count);
    out += count == 1 ? " conversation, newest first.\n\n" : " conversations, newest first.\n\n";
    // Rows must follow at once, since an empty line ends a table. The colon in "---:" sets the
    // counts to the right.
    out += "| Created | Title | Messages |\n| --- | --- | ---: |\n";
}

// One row on one line, such as "| 2025-06-01T08:00:00Z | [Trip](<Trip.md>) | 12 |". Without a time
// the first cell is empty, which keeps the columns in place. When `held` is false, the remark
// stands after the link in the title's cell.
void MarkdownFormat::indexEntry(std::string& out, double createTime, const QString& title, int messages,
                                const QString& fileName, bool held) {
    out += "| ";
    out += IsoTime(createTime);
    out += " | [";
    out += MarkdownInline(PageText(DisplayTitle(title)));
    out += "](<";
    out += MarkdownPathDestination(PageText(fileName));
    out += held ? ">) | " : ">) (not in the latest export) | ";
    out += std::to_string(messages);
    out += " |\n";
}

// A table needs no closing mark; the last row has already ended its line.
void MarkdownFormat::endIndex(std::string&) {}

}  // namespace pd
