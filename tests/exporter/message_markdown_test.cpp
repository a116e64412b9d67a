// A message's Markdown as the pages write it: as typed where that is safe,
// escaped where a renderer would find markup that runs, loads or breaks the
// page, and every code span and fence written so that no renderer reads it
// otherwise.

#include "exporter/message_markdown.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

using test::PrintTo;

struct MessageCase {
    const char* name;
    std::string text;
    std::string written;
    bool forRenderer = false;  // as the HTML pages' renderer takes it
};

class MessageMarkdown : public testing::TestWithParam<MessageCase> {};

// Messages sit under level-2 headings here.
TEST_P(MessageMarkdown, IsWrittenSafe) {
    std::string out;
    AppendMessageMarkdown(out, GetParam().text, MessageMarkdownOptions{2, GetParam().forRenderer});
    EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageMarkdown,
    testing::Values(
        MessageCase{"plain_text_as_typed", "a < b && c > d, 50% off: file-service://x_y (1) *em* #tag\n",
                    "a < b && c > d, 50% off: file-service://x_y (1) *em* #tag\n"},
        MessageCase{"raw_html_and_entities", "<script>x</script> <img src=x onerror=y> <!-- c --> <?php ?> &amp; &#60;",
                    "\\<script>x\\</script> \\<img src=x onerror=y> \\<!-- c --> \\<?php ?> \\&amp; \\&#60;\n"},
        // Only an ampersand that starts a reference is escaped: an escape
        // would go into a bare address's link (https://e.example/?a=1\&b=2).
        MessageCase{"ampersands_that_are_text", "https://e.example/?a=1&b=2 AT&T &amp &#; &#x; &x1; &#x41; &#1234567;",
                    "https://e.example/?a=1&b=2 AT&T &amp &#; &#x; \\&x1; \\&#x41; \\&#1234567;\n"},
        MessageCase{"autolinks_of_other_schemes", "<https://a.example/x> <mailto:a@b.example> <javascript:alert(1)>",
                    "<https://a.example/x> <mailto:a@b.example> \\<javascript:alert(1)>\n"},
        MessageCase{"links_to_other_schemes",
                    "[a](javascript:alert(1)) [b](<java\tscript:x>) [c](https://ok.example) [d](java&#115;cript:x) "
                    "[e](\n  javascript:x)",
                    "[a\\](javascript:alert(1)) [b\\](&lt;java\tscript:x>) [c](https://ok.example) "
                    "[d](java\\&#115;cript:x) [e\\](\n  javascript:x)\n"},
        MessageCase{"link_definition_to_another_scheme", "[r]: javascript:alert(1)\n[r] [s]: https://ok.example",
                    "[r\\]: javascript:alert(1)\n[r] [s]: https://ok.example\n"},
        MessageCase{"picture_from_elsewhere", "![p](https://t.example/p.png)", "!\\[p](https://t.example/p.png)\n"},
        MessageCase{"picture_left_to_the_renderer", "![p](https://t.example/p.png)", "![p](https://t.example/p.png)\n",
                    true},
        MessageCase{"code_spans_as_typed", "`<b>` and ``a`b <i>``", "`<b>` and ``a`b <i>``\n"},
        MessageCase{"code_span_over_two_lines_on_one", "a `x\n  y <b>` z", "a `x y <b>` z\n"},
        MessageCase{"backtick_that_closes_nothing", "a ` <b>\n\n` c", "a \\` \\<b>\n\n\\` c\n"},
        // A renderer links a bare address up to the next space or "<",
        // backslashes and backticks taken in: one to http or https holding
        // a backtick is written as an explicit link, where escapes are not
        // needed; in any other the backtick is escaped.
        MessageCase{"bare_address_takes_no_code_span",
                    "http://a.example`x <b>` www.b.example<i>\n\nwww.c.example`y <u>",
                    "<http://a.example`x> \\<b>\\` www.b.example&lt;i>\n\nwww.c.example\\`y \\<u>\n"},
        // Before a "<" that could start a tag, a bare address to http or
        // https is ended explicitly where a renderer ends it, so the "<"'s
        // escape stays out of its link. Any other (ftp, a host a renderer
        // does not link, one after a link's bracket), and one holding a
        // character reference, keeps the reference.
        MessageCase{"bare_address_ends_before_a_tag",
                    "see https://x.example/a<b> (https://x.example/users/<id>) Http://x.example/p.<i> "
                    "https://x.example/q_(a)),<i> https://x.example/?a=1&amp;<i> ftp://f.example/a<b> "
                    "xhttp://x.example<b> https://<b> https://x_y.example<b> [l](https://x.example)+<b>",
                    "see <https://x.example/a>\\<b> (<https://x.example/users/>\\<id>) <Http://x.example/p>.\\<i> "
                    "<https://x.example/q_(a)>),\\<i> https://x.example/?a=1\\&amp;&lt;i> ftp://f.example/a&lt;b> "
                    "xhttp://x.example&lt;b> https://&lt;b> https://x_y.example&lt;b> [l](https://x.example)+&lt;b>\n"},
        MessageCase{"backtick_in_a_link_destination", "[a](x`y) <b> `z`", "[a](x\\`y) \\<b> `z`\n"},
        MessageCase{"attribute_blocks", "`x`{=html} [s]{.c onclick=y} [l](https://a.example){onclick=y}\n::: {.c}",
                    "`x`\\{=html} [s]\\{.c onclick=y} [l](https://a.example)\\{onclick=y}\n\\::: {.c}\n"},
        MessageCase{"headings_move_below_the_message",
                    "# One\n## Two {#x}\n##### Five\n> # Quoted\n- # Listed\n#no heading\n    # code",
                    "### One\n#### Two \\{#x}\n###### Five\n> ### Quoted\n- ### Listed\n#no heading\n    # code\n"},
        MessageCase{"underlined_headings", "One\n===\n\nTwo\nlines\n---\n\n- item\n---\n\n- item\n  ---\n\n> q\n---",
                    "### One\n\n#### Two lines\n\n- item\n---\n\n- item\n  \\---\n\n> q\n---\n"},
        MessageCase{"underlined_heading_with_an_attribute_block",
                    "Title {onclick=x}\n===", "### Title \\{onclick=x}\n"},
        MessageCase{"fence_left_open_is_closed", "```{=html}\n<b>\n# not a heading",
                    "```html\n<b>\n# not a heading\n```\n"},
        MessageCase{"indented_fence_starts_the_line", "Text\n  ~~~ python extra\n  x <y>\n  ~~~\nafter <z>",
                    "Text\n\n```python\nx <y>\n```\nafter \\<z>\n"},
        // Written with backticks, more than any line of them inside: a line
        // starting with "~" can be read as a definition.
        MessageCase{"tilde_fence_written_with_backticks", "Term\n~~~\n````\n<b>\n~~~",
                    "Term\n\n`````\n````\n<b>\n`````\n"},
        MessageCase{"fence_inside_a_list_item", "1. Step\n   ```bash\n   cmd <file>\n   ```\n   more <x>",
                    "1. Step\n\n```bash\ncmd <file>\n```\n   more \\<x>\n"},
        MessageCase{"fence_closed_by_a_longer_run", "````\n```\n<b>\n`````\n<i>", "````\n```\n<b>\n````\n\\<i>\n"},
        MessageCase{"controls_and_colour_codes",
                    "red \x1b[31mword\x1b[0m bell\x07 \x1b]0;title\x07tab\tkept\nnul" + std::string(1, '\0') +
                        " del\x7f c1\xc2\x85 esc\x1b x\n```\n\x1b[1mbold\x1b[0m\n```",
                    "red word bellU+0007 tab\tkept\nnulU+0000 delU+007F c1U+0085 escU+001B x\n"
                    "\n```\nbold\n```\n"},
        // Dropped first, the colour code leaves one run of two backticks.
        MessageCase{"colour_code_between_backticks", "`a`\x1b[0m`b` <c>", "`a``b` \\<c>\n"},
        MessageCase{"code_span_holding_a_table_bar", "| a |\n|---|\n| `x|y` <p> | `ok <q>` |",
                    "| a |\n|---|\n| \\`x|y\\` \\<p> | `ok <q>` |\n"},
        MessageCase{"table_by_position_takes_no_code_span", "a  b\n-- --\n`x <y>`", "a  b\n-- --\n\\`x \\<y>\\`\n"},
        MessageCase{
            "tex_and_line_breaks_for_the_renderer", "$$a_1 <b>$$ \\(\\frac{a}{b}\\) `\\(x\\)` <br> <BR/> <sup>2</sup>",
            "\\$\\$a\\_1 \\<b\\>\\$\\$ \\\\\\(\\\\frac\\{a\\}\\{b\\}\\\\\\) `\\(x\\)` <br> <BR/> \\<sup>2\\</sup>\n",
            true},
        MessageCase{"tex_as_typed_in_markdown", "$$a_1$$ \\(\\frac{a}{b}\\) <br>",
                    "$$a_1$$ \\(\\frac{a}{b}\\) \\<br>\n"}),
    test::CaseName());

}  // namespace
}  // namespace pd
