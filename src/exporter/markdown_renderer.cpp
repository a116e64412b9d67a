#include "exporter/markdown_renderer.h"

#include "exporter/html_text.h"
#include "exporter/render_arena.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

namespace {

constexpr int kOptions = CMARK_OPT_DEFAULT | CMARK_OPT_HARDBREAKS;
constexpr const char* kExtensions[] = {"table", "strikethrough", "autolink", "tagfilter", "tasklist"};

struct IterFree {
    void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

// The markup of `node` as a text node of the same characters.
cmark_node* AsText(cmark_node* node) {
    cmark_node* text = cmark_node_new_with_mem(CMARK_NODE_TEXT, RenderArena());
    cmark_node_set_literal(text, cmark_node_get_literal(node));
    return text;
}

// A <br> tag (<br>, <br/>, <br />, any letter case) in a table's cell,
// where Markdown has no other way to break a line: the one tag that is kept,
// as a line break. A cell may not hold a line break node, so it stands as
// this character in the tree, and the rendered page gets the tag; the text
// the renderer is given holds no control character (they are shown as
// pictures before), and one that came would only break a line.
constexpr char kCellBreak = '\x1F';

bool IsCellBreak(cmark_node* node) {
    const char* literal = cmark_node_get_literal(node);
    std::string tag;
    for (const char* p = literal ? literal : ""; *p; ++p)
        if (*p != ' ') tag.push_back(*p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p);
    if (tag != "<br>" && tag != "<br/>") return false;
    for (cmark_node* up = cmark_node_parent(node); up; up = cmark_node_parent(up)) {
        const char* type = cmark_node_get_type_string(up);
        if (type && std::string_view(type) == "table_cell") return true;
    }
    return false;
}

// True for a link target a page may keep: one that IsLinkableUrl allows, or
// one without a scheme (a path or a #fragment).
bool KeepsTarget(const char* url) {
    const std::string_view target = url ? url : "";
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || target.find_first_of("/?#") < colon) return true;
    return IsLinkableUrl(target);
}

// Raw HTML becomes text; an image becomes a link to its address with its
// description as the link's text; a link to any other scheme (javascript:,
// data:, file:) becomes its text followed by the address in parentheses.
bool NeedsDefusing(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
        case CMARK_NODE_HTML_INLINE:
        case CMARK_NODE_HTML_BLOCK:
        case CMARK_NODE_IMAGE:
            return true;
        case CMARK_NODE_LINK:
            return !KeepsTarget(cmark_node_get_url(node));
        default:
            return false;
    }
}

// A link or an image made into its text and " (address)", in its place.
cmark_node* AsTextWithAddress(cmark_node* node) {
    while (cmark_node* child = cmark_node_first_child(node)) cmark_node_insert_before(node, child);
    const char* url = cmark_node_get_url(node);
    const std::string address = std::string(" (") + (url ? url : "") + ")";
    cmark_node* text = cmark_node_new_with_mem(CMARK_NODE_TEXT, RenderArena());
    cmark_node_set_literal(text, address.c_str());
    return text;
}

// An image as a link to its address, its description the link's text.
cmark_node* AsLink(cmark_node* image) {
    cmark_node* link = cmark_node_new_with_mem(CMARK_NODE_LINK, RenderArena());
    cmark_node_set_url(link, cmark_node_get_url(image));
    cmark_node_set_title(link, cmark_node_get_title(image));
    while (cmark_node* child = cmark_node_first_child(image)) cmark_node_append_child(link, child);
    return link;
}

// Gives how many cell breaks it left.
int Defuse(cmark_node* document) {
    int cellBreaks = 0;
    // Found first, changed after: the tree is not changed under the iterator.
    std::vector<cmark_node*> found;
    {
        const std::unique_ptr<cmark_iter, IterFree> iter(cmark_iter_new(document));
        cmark_event_type event;
        while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
            cmark_node* node = cmark_iter_get_node(iter.get());
            if (event == CMARK_EVENT_ENTER && NeedsDefusing(node)) found.push_back(node);
        }
    }
    for (cmark_node* node : found) {
        cmark_node* replacement = nullptr;
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_HTML_INLINE:
                if (IsCellBreak(node)) {
                    replacement = cmark_node_new_with_mem(CMARK_NODE_TEXT, RenderArena());
                    cmark_node_set_literal(replacement, std::string(1, kCellBreak).c_str());
                    ++cellBreaks;
                } else {
                    replacement = AsText(node);
                }
                break;
            case CMARK_NODE_HTML_BLOCK:
                replacement = cmark_node_new_with_mem(CMARK_NODE_CODE_BLOCK, RenderArena());
                cmark_node_set_literal(replacement, cmark_node_get_literal(node));
                break;
            default:
                replacement = KeepsTarget(cmark_node_get_url(node)) && cmark_node_get_type(node) == CMARK_NODE_IMAGE
                                  ? AsLink(node)
                                  : AsTextWithAddress(node);
                break;
        }
        cmark_node_replace(node, replacement);
        cmark_node_free(node);
    }
    return cellBreaks;
}

// Set once the library's finish has been seen calling the definition below
// rather than its own.
std::atomic<bool> charactersKept{false};

}  // namespace

}  // namespace pd

// Finishing a parse adds the extensions' characters to one table of the
// library's before the inlines are read, and takes them out after: two
// parses at once would lose each other's characters (bare addresses and
// struck text read as plain). Every parser here has the same extensions,
// so this definition, which the library's finish calls in place of its own
// through the dynamic linker, adds them once for good and never takes them
// out; parses may then run on both cores. Where the library calls its own
// (no such call through the linker), charactersKept stays false and
// parses take turns.
extern "C" void cmark_manage_extensions_special_characters(cmark_parser* parser, int add) {
    using Manage = void (*)(cmark_parser*, int);
    pd::charactersKept = true;
    static std::once_flag added;
    if (add) {
        std::call_once(added, [parser] {
            if (const auto library =
                    reinterpret_cast<Manage>(dlsym(RTLD_NEXT, "cmark_manage_extensions_special_characters")))
                library(parser, 1);
        });
    }
}

namespace pd {

void AppendMarkdownAsHtml(std::string& out, std::string_view markdown) {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    // Everything the library allocates here comes from this thread's arena
    // and goes back at once below: no unique_ptr frees it piece by piece.
    cmark_parser* parser = cmark_parser_new_with_mem(kOptions, RenderArena());
    for (const char* name : kExtensions) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    cmark_parser_feed(parser, markdown.data(), markdown.size());
    // Until the characters are known to be kept (above), parses take turns.
    static std::mutex finishing;
    std::unique_lock lock(finishing, std::defer_lock);
    if (!charactersKept) lock.lock();
    cmark_node* document = cmark_parser_finish(parser);
    if (lock.owns_lock()) lock.unlock();
    // Only raw HTML, images and links need changing, and none starts
    // without "<" or "[" (bare addresses become links the page keeps).
    int cellBreaks = 0;
    if (markdown.find('<') != std::string_view::npos || markdown.find('[') != std::string_view::npos)
        cellBreaks = Defuse(document);
    const char* html =
        cmark_render_html_with_mem(document, kOptions, cmark_parser_get_syntax_extensions(parser), RenderArena());
    if (cellBreaks == 0) {
        out += html;
    } else {
        for (const char* p = html; *p; ++p) {
            if (*p == kCellBreak) {
                out += "<br />";
            } else {
                out += *p;
            }
        }
    }
    ResetRenderArena();
}

}  // namespace pd
