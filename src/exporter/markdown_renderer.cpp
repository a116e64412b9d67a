#include "exporter/markdown_renderer.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace pd {

namespace {

constexpr int kOptions = CMARK_OPT_DEFAULT | CMARK_OPT_HARDBREAKS;
constexpr const char* kExtensions[] = {"table", "strikethrough", "autolink", "tagfilter", "tasklist"};

struct ParserFree {
    void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeFree {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct IterFree {
    void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

// The markup of `node` as a text node of the same characters.
cmark_node* AsText(cmark_node* node) {
    cmark_node* text = cmark_node_new(CMARK_NODE_TEXT);
    cmark_node_set_literal(text, cmark_node_get_literal(node));
    return text;
}

// Raw HTML becomes text; an image becomes a link to its address with its
// description as the link's text.
void Defuse(cmark_node* document) {
    std::vector<cmark_node*> found;
    {
        const std::unique_ptr<cmark_iter, IterFree> iter(cmark_iter_new(document));
        cmark_event_type event;
        while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
            cmark_node* node = cmark_iter_get_node(iter.get());
            if (event != CMARK_EVENT_ENTER) continue;
            const cmark_node_type type = cmark_node_get_type(node);
            if (type == CMARK_NODE_HTML_INLINE || type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_IMAGE)
                found.push_back(node);
        }
    }
    for (cmark_node* node : found) {
        cmark_node* replacement = nullptr;
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_HTML_INLINE:
                replacement = AsText(node);
                break;
            case CMARK_NODE_HTML_BLOCK:
                replacement = cmark_node_new(CMARK_NODE_CODE_BLOCK);
                cmark_node_set_literal(replacement, cmark_node_get_literal(node));
                break;
            default:
                replacement = cmark_node_new(CMARK_NODE_LINK);
                cmark_node_set_url(replacement, cmark_node_get_url(node));
                cmark_node_set_title(replacement, cmark_node_get_title(node));
                while (cmark_node* child = cmark_node_first_child(node)) cmark_node_append_child(replacement, child);
                break;
        }
        cmark_node_replace(node, replacement);
        cmark_node_free(node);
    }
}

}  // namespace

void AppendMarkdownAsHtml(std::string& out, std::string_view markdown) {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    const std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(kOptions));
    for (const char* name : kExtensions) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    const std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser.get()));
    Defuse(document.get());
    char* html = cmark_render_html(document.get(), kOptions, cmark_parser_get_syntax_extensions(parser.get()));
    out += html;
    std::free(html);
}

}  // namespace pd
