/*
 * Writes a conversation's page or the index of all pages as HTML, appended piece by piece to the
 * caller's string. A page is begin, then for each message its heading, blocks and endMessage, with
 * branch headings between messages, then end. The object keeps state between these calls: begin
 * makes the links that end repeats, and messageHeading sets the level that the blocks after it
 * shift their headings by. An index is beginIndex, its entries in order, then endIndex, with the
 * current month telling whether a table is open.
 */
#include "exporter/html_format.h"

#include "exporter/file_size_text.h"
#include "exporter/html_blocks.h"
#include "exporter/html_text.h"
#include "exporter/iso_time.h"
#include "exporter/markdown_renderer.h"
#include "exporter/markdown_text.h"
#include "exporter/message_markdown.h"
#include "exporter/page_links.h"
#include "exporter/page_text.h"
#include "records/conversation_data.h"

#include <cmath>

namespace pd {

namespace {

// Nothing may load from elsewhere or run: the policy says so to the browser
// as well.
constexpr const char* kHead =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "img-src 'self'\">\n"
    "<meta name=\"generator\" content=\"parleydeck-cli\">\n";

// Also closes the head and opens the body, so whatever belongs in the head has to be appended
// before it. The policy in kHead allows inline styles, which this element depends on.
constexpr const char* kStyle = R"css(<style>
:root { color-scheme: light dark; --fg: #1f2328; --bg: #ffffff; --muted: #59636e; --line: #d1d9e0;
        --code-bg: #f6f8fa; --user-bg: #eef4fb; --link: #0969da; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e6edf3; --bg: #0d1117; --muted: #9198a1; --line: #3d444d; --code-bg: #161b22;
          --user-bg: #132235; --link: #4493f8; }
}
body { margin: 0 auto; max-width: 52rem; padding: 1.5rem; color: var(--fg); background: var(--bg);
       font: 16px/1.55 system-ui, "Noto Sans", "Noto Sans CJK JP", sans-serif; overflow-wrap: anywhere; }
a { color: var(--link); }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
.meta { color: var(--muted); font-size: .85rem; margin: 0 0 1.5rem; }
.message { border-top: 1px solid var(--line); padding: .5rem 0 .25rem; }
.message.user { background: var(--user-bg); border-radius: 6px; padding: .5rem .9rem; border-top: 0; margin: .75rem 0; }
.message .by { font-size: .85rem; color: var(--muted); margin: .25rem 0; font-weight: 600; }
pre, code { font-family: ui-monospace, "DejaVu Sans Mono", "Noto Sans Mono", monospace; font-size: .9em; }
pre { background: var(--code-bg); padding: .75rem; border-radius: 6px; overflow-x: auto; }
:not(pre) > code { background: var(--code-bg); padding: .1em .3em; border-radius: 4px; }
table { border-collapse: collapse; } th, td { border: 1px solid var(--line); padding: .3rem .6rem; }
blockquote { margin: 0; padding-left: 1rem; border-left: 3px solid var(--line); color: var(--muted); }
.note { color: var(--muted); font-style: italic; }
h2.branch { margin-top: 2rem; font-size: 1.1rem; } h3.branch { font-size: 1rem; }
img { max-width: 100%; height: auto; }
td.number { text-align: right; }
.label { color: var(--muted); font-size: .85rem; font-weight: 600; margin: .5rem 0 .25rem; }
details { border-left: 3px solid var(--line); padding-left: .75rem; margin: .5rem 0; color: var(--muted); }
summary { cursor: pointer; font-size: .9rem; }
p.reasoning { color: var(--muted); font-size: .9rem; }
ol.sources, ul.results { font-size: .9rem; }
sup.cite { font-size: .75em; }
nav.pages { font-size: .9rem; margin: 0 0 1rem; }
h2.month { font-size: 1.1rem; margin: 1.5rem 0 .5rem; }
</style>
</head>
<body>
)css";

// The visible line of a message, such as "3. tool (search) · " and the time. The tool name and the
// time are left out when empty, a missing role is named as such.
void AppendHeading(std::string& out, const MessageHeading& heading) {
    out += std::to_string(heading.number);
    out += ". ";
    AppendHtmlEscaped(out, PageText(heading.role.isEmpty() ? QStringLiteral("(no role)") : heading.role));
    if (!heading.toolName.isEmpty()) {
        out += " (";
        AppendHtmlEscaped(out, PageText(heading.toolName));
        out += ")";
    }
    const std::string time = IsoTime(heading.createTime);
    if (!time.empty()) {
        out += " · <time>";
        out += time;
        out += "</time>";
    }
}

// The role as a class name: letters only, so it cannot leave the attribute.
std::string RoleClass(const QString& role) {
    // For example, "tool-2" becomes "tool", and a role without such letters gives an empty string,
    // which leaves the section with the class "message" alone. The cast to char loses nothing, as
    // only ASCII letters get here.
    std::string out;
    for (const QChar c : role)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) out.push_back(static_cast<char>(c.unicode()));
    return out;
}

void AppendDimension(std::string& out, const char* name, double value) {
    // Written as a negation so that NaN, for which every comparison is false, is turned away too.
    // The upper bound keeps the rounded value well within a long: 639.6 is written as 640, while 0
    // gives no attribute.
    if (!(value >= 1 && value <= 100000)) return;
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(static_cast<long>(std::lround(value)));
    out += '"';
}

}  // namespace

void HtmlFormat::begin(std::string& out, const PageHeader& header) {
    const std::string title = PageText(DisplayTitle(header.title));
    out += kHead;
    // Appended as it is, so the record's text must already be fit for an attribute. It stands
    // ahead of the title and the long style because ReadFolderPages looks for it only in the first
    // bytes of a file.
    if (!header.record.empty()) {
        out += "<meta name=\"parleydeck\" content=\"";
        out += header.record;
        out += "\">\n";
    }
    out += "<title>";
    AppendHtmlEscaped(out, title);
    out += "</title>\n";
    out += kStyle;
    out += "<h1>";
    AppendHtmlEscaped(out, title);
    out += "</h1>\n<p class=\"meta\">";
    const std::string created = IsoTime(header.createTime);
    const std::string updated = IsoTime(header.updateTime);
    // A time that comes out empty takes its label and separator with it; the id is written in any
    // case.
    if (!created.empty()) out += "created <time>" + created + "</time> · ";
    if (!updated.empty()) out += "updated <time>" + updated + "</time> · ";
    out += "id ";
    AppendHtmlEscaped(out, PageText(header.id));
    out += "</p>\n";
    // Cleared first, so links of a page written earlier with the same object do not stay. Kept in
    // a member because end puts the same links at the foot.
    nav_.clear();
    AppendHtmlPageLinks(nav_, header.links);
    out += nav_;
}

// Opens a section that endMessage has to close. Its id, "m" and the message's number, is the
// target of the links in branchHeading.
void HtmlFormat::messageHeading(std::string& out, const MessageHeading& heading, bool inBranch) {
    out += "<section class=\"message ";
    out += RoleClass(heading.role);
    out += "\" id=\"m";
    out += std::to_string(heading.number);
    out += "\">\n";
    // Branches nest under "Other branches", their messages under them.
    headingLevel_ = inBranch ? 4 : 2;
    out += "<h";
    // One digit is enough, as the level is 2 or 4. The same value is the shift for headings inside
    // the message's text, which puts them below this heading.
    out += static_cast<char>('0' + headingLevel_);
    out += " class=\"by\">";
    AppendHeading(out, heading);
    out += "</h";
    out += static_cast<char>('0' + headingLevel_);
    out += ">\n";
}

// `file` tells where an image or attachment went and matters only for those two kinds. Three
// states are told apart: no place at all, a place without a copy, and a copied file that can be
// linked.
void HtmlFormat::block(std::string& out, const ContentBlock& block, const FilePlace& file) {
    using Kind = ContentBlock::Kind;
    switch (block.kind) {
        case Kind::Markdown:
            // Rewritten text carries number marks for its citations and takes the path that
            // resolves them; other text is rendered directly.
            if (block.rewritten) {
                AppendCitedHtml(out, block, headingLevel_);
            } else {
                // Both buffers are members used again for each block, so they have to be emptied
                // before they are filled.
                text_.clear();
                AppendValueText(text_, block.text);
                markdown_.clear();
                AppendMessageMarkdown(markdown_, text_, MessageMarkdownOptions{headingLevel_, true});
                AppendMarkdownAsHtml(out, markdown_);
            }
            break;
        case Kind::Output:
        case Kind::Results:
        case Kind::Quote:
        case Kind::Reasoning:
            AppendSetApartHtml(out, block, headingLevel_);
            break;
        case Kind::Label:
            out += "<p><strong>";
            AppendHtmlEscaped(out, PageText(block.text));
            out += "</strong></p>\n";
            break;
        case Kind::Link: {
            const std::string url = PageText(block.text);
            out += "<p>";
            // An address that may not be linked is still shown, as plain text.
            if (IsLinkableUrl(url)) {
                out += "<a href=\"";
                AppendHtmlEscaped(out, url);
                out += "\">";
                AppendHtmlEscaped(out, url);
                out += "</a>";
            } else {
                AppendHtmlEscaped(out, url);
            }
            out += "</p>\n";
            break;
        }
        case Kind::Code: {
            const std::string language = FenceLanguage(BlockLanguage(block));
            out += "<pre><code";
            // Without a language the class attribute is left out altogether.
            if (!language.empty()) out += " class=\"language-" + language + "\"";
            out += ">";
            AppendHtmlEscaped(out, PageText(block.text));
            out += "</code></pre>\n";
            break;
        }
        case Kind::Image:
            // Tested ahead of the plain `file` case, which would otherwise make an image element
            // for a picture that was not copied.
            if (file && !file->copied) {
                out += "<p class=\"note\">(image in the export, not copied to standard output: ";
                AppendHtmlEscaped(out, file->link);
                out += ")</p>\n";
            } else if (file) {
                out += "<p><img src=\"";
                // As an address the link goes through PathUrl, while the note above shows it as
                // escaped text.
                out += PathUrl(file->link);
                out += "\" alt=\"image\"";
                // Each dimension is dropped by itself when out of range; the style's automatic
                // height keeps the picture in proportion when it is narrowed.
                AppendDimension(out, "width", block.width);
                AppendDimension(out, "height", block.height);
                out += "></p>\n";
            } else {
                out += "<p class=\"note\">(image not in the export: ";
                AppendHtmlEscaped(out, PageText(block.text));
                out += ")</p>\n";
            }
            break;
        case Kind::Note:
            out += "<p class=\"note\">";
            AppendHtmlEscaped(out, block.note);
            out += "</p>\n";
            break;
        case Kind::Attachment: {
            const std::string name = PageText(block.text);
            // Unlike for images, both cases without a copy share a branch, as both show the
            // attachment's own name and differ only in the wording before it.
            if (!file || !file->copied) {
                out += file ? "<p class=\"note\">(file in the export, not copied to standard output: "
                            : "<p class=\"note\">(file not in the export: ";
                AppendHtmlEscaped(out, name);
                out += ")</p>\n";
            } else if (file->picture) {
                out += "<p><img src=\"";
                out += PathUrl(file->link);
                out += "\" alt=\"";
                AppendHtmlEscaped(out, name);
                out += "\"></p>\n";
            } else {
                out += "<p><a href=\"";
                out += PathUrl(file->link);
                out += "\">";
                AppendHtmlEscaped(out, name);
                out += "</a>";
                // An empty size text means no parentheses after the link.
                const std::string size = FileSizeText(block.size);
                if (!size.empty()) out += " (" + size + ")";
                out += "</p>\n";
            }
            break;
        }
    }
}

void HtmlFormat::endMessage(std::string& out) { out += "</section>\n"; }

// `follows` is the number of the message the branch leaves from: 3 links to the section with the
// id "m3". Zero or less means the branch begins at the start of the conversation.
void HtmlFormat::branchHeading(std::string& out, int number, int follows, bool first) {
    // Written once for all branches, so the caller has to set `first` for the first one only.
    if (first) out += "<h2 class=\"branch\">Other branches</h2>\n";
    out += "<h3 class=\"branch\">Branch ";
    out += std::to_string(number);
    if (follows > 0) {
        const std::string target = std::to_string(follows);
        out += ", after <a href=\"#m" + target + "\">message " + target + "</a>";
    } else {
        out += ", from the start";
    }
    out += "</h3>\n";
}

void HtmlFormat::noMapping(std::string& out) {
    out += "<p class=\"note\">This conversation has no messages (no mapping).</p>\n";
}

// Needs begin to have run for the same page, as the links are the ones made there.
void HtmlFormat::end(std::string& out) {
    out += nav_;
    out += "</body>\n</html>\n";
}

void HtmlFormat::beginIndex(std::string& out, int count) {
    // This head names the generator but no record follows it, so to ReadHead an index looks like a
    // page of an earlier version; ReadFolderPages leaves it out by its file name.
    out += kHead;
    out += "<title>Conversations</title>\n";
    out += kStyle;
    out += "<h1>Conversations</h1>\n<p class=\"meta\">";
    out += std::to_string(count);
    out += count == 1 ? " conversation, newest first.</p>\n" : " conversations, newest first.</p>\n";
    // No value means no table is open yet. That differs from an empty string, which stands for the
    // open group without a date.
    month_.reset();
}

void HtmlFormat::indexEntry(std::string& out, double createTime, const QString& title, int messages,
                            const QString& fileName, bool held) {
    // Grouped by month, newest first as the entries come; no time, no month.
    const std::string month = IsoTime(createTime).substr(0, 7);
    // The first seven characters are year and month: a time that starts "2024-05-17" gives
    // "2024-05", and an empty time stays empty. The first entry always differs, since month_ has
    // no value then, so a heading and table are opened even when it has no date. Entries of one
    // month must come together, or its heading appears again.
    if (month != month_) {
        // Only a table opened by an earlier entry is closed here; the last one is left to
        // endIndex.
        if (month_) out += "</tbody>\n</table>\n";
        month_ = month;
        out += "<h2 class=\"month\">";
        out += month.empty() ? std::string("No date") : month;
        out += "</h2>\n<table>\n<thead><tr><th>Created</th><th>Title</th><th>Messages</th></tr></thead>\n<tbody>\n";
    }
    out += "<tr><td>";
    out += IsoTime(createTime);
    out += "</td><td><a href=\"";
    out += PathUrl(PageText(fileName));
    out += "\">";
    AppendHtmlEscaped(out, PageText(DisplayTitle(title)));
    out += "</a>";
    // Marks a page that is still in the folder while its conversation is missing from the export.
    if (!held) out += " <small>(not in the latest export)</small>";
    out += "</td><td class=\"number\">";
    out += std::to_string(messages);
    out += "</td></tr>\n";
}

void HtmlFormat::endIndex(std::string& out) {
    // An index without entries never opened a table, so there is none to close.
    if (month_) out += "</tbody>\n</table>\n";
    out += "</body>\n</html>\n";
}

}  // namespace pd
