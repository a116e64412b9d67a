// HTML pages: what the export holds shows as text, never as markup, and the
// page loads nothing from elsewhere.

#include "exporter/html_format.h"
#include "exporter/page_outline.h"
#include "exporter/page_writer.h"
#include "json_helpers.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

// Turns small conversations into whole HTML pages in memory and searches them for fragments that
// must, or must not, be there. A safety case supplies just the content object of one message;
// WithContent wraps it in a conversation, and HtmlPage parses, outlines and writes that, so the
// checks see a finished page and not a single block. Fragments are looked for one by one, so their
// order is not checked.
std::string HtmlPage(const std::string& json) {
    const auto doc = test::Parse(json);
    HtmlFormat format;
    std::string page;
    PageStream stream([&](std::string_view bytes) { page.append(bytes); });
    WritePage(doc->root(), OutlineConversation(doc->root(), BranchChoice::All), format, stream,
              [](const ContentBlock&) {
                  // One place answers for whichever block asks. Its name has a space and a '#':
                  // left as it is in an address, the '#' would start a fragment and cut the name
                  // short, so the image case expects assets/a%20b%231.png.
                  return FilePlace(PlacedFile{"assets/a b#1.png", true});
              });
    return page;
}

// A conversation whose one message has `content`; its title and id carry markup too.
std::string WithContent(const std::string& content) {
    std::string json =
        R"j({"title":"<script>alert(1)</script>","id":"\"><b>","current_node":"m","mapping":{"m":{"message":{"author":{"role":"user\"><i>"},"content":)j";
    // Pasted in as it stands, without quotes, so it must be one complete JSON value. The four
    // braces after it close the message, the node m, the mapping and the conversation.
    json += content;
    json += "}}}}";
    return json;
}

struct SafetyCase {
    const char* name;
    std::string content;
    std::vector<std::string> shows;  // fragments the page holds
};

class HtmlSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(HtmlSafety, ExportTextIsNeverMarkup) {
    const std::string page = HtmlPage(WithContent(GetParam().content));
    for (const std::string& fragment : GetParam().shows) EXPECT_NE(page.find(fragment), std::string::npos) << fragment;
    // The page's own markup has no script, no event handler, no address to
    // run or fetch; the title and id are escaped.
    for (const char* never :
         {"<script", "<b>", "<i>", "href=\"javascript", "href=\"\"", "<img src=x", "src=\"http", "<iframe"})
        EXPECT_EQ(page.find(never), std::string::npos) << never << "\n" << page;
    EXPECT_NE(page.find("<title>&lt;script&gt;alert(1)&lt;/script&gt;</title>"), std::string::npos);
    // The id starts with a quote and a closing bracket, which would end an attribute it stood in
    // and let a tag open; each comes out as an entity. The role tries the same with an i tag,
    // which the list above catches.
    EXPECT_NE(page.find("&quot;&gt;&lt;b&gt;"), std::string::npos);
}

// Headings in a message move down two levels, below the page's own h2 for the message, and stop at
// h6: # gives h3, ## gives h4, ###### stays h6. A line break tag is kept inside a table cell,
// where a Markdown row cannot span lines, and shows as text in a paragraph. The code language goes
// into a class attribute, so it loses its quote and brackets and is left as htmlscript. The
// image's height is a string and is left out; the number 640 is written as its width.
INSTANTIATE_TEST_SUITE_P(
    Contents, HtmlSafety,
    ::testing::Values(
        SafetyCase{
            "html_block_and_inline",
            R"j({"content_type":"text","parts":["<script>alert(2)</script>\n\nsee <b>bold</b> <img src=x onerror=alert(3)>"]})j",
            {"&lt;script&gt;alert(2)&lt;/script&gt;", "&lt;b&gt;bold&lt;/b&gt;"}},
        SafetyCase{"javascript_link",
                   R"j({"content_type":"text","parts":["[click](javascript:alert(4)) <javascript:alert(5)>"]})j",
                   {"<p>[click](javascript:alert(4)) &lt;javascript:alert(5)&gt;</p>"}},
        SafetyCase{"remote_image_becomes_a_link",
                   R"j({"content_type":"text","parts":["![cat](https://example.com/cat.png)"]})j",
                   {"<a href=\"https://example.com/cat.png\">cat</a>"}},
        SafetyCase{"quote_with_a_javascript_url",
                   R"j({"content_type":"tether_quote","title":"<b>T</b>","url":"javascript:alert(6)","text":"q"})j",
                   {"<summary>Quoted page: &lt;b&gt;T&lt;/b&gt; (javascript:alert(6))</summary>"}},
        SafetyCase{"code_that_closes_its_block",
                   R"j({"content_type":"code","language":"html\"><script>","text":"</code></pre><script>x</script>"})j",
                   {"<pre><code class=\"language-htmlscript\">&lt;/code&gt;&lt;/pre&gt;&lt;script&gt;"}},
        SafetyCase{"gfm_table_and_strikethrough",
                   R"j({"content_type":"text","parts":["| a | b |\n|---|---|\n| 1 | ~~2~~ |"]})j",
                   {"<table>", "<td><del>2</del></td>"}},
        SafetyCase{"tex_keeps_its_backslashes",
                   R"j({"content_type":"text","parts":["\\(\\frac{a}{b}\\) and $$x_1 * y_2$$ and `\\(c\\)`"]})j",
                   {"<p>\\(\\frac{a}{b}\\) and $$x_1 * y_2$$ and <code>\\(c\\)</code></p>"}},
        SafetyCase{"break_in_a_table_cell_other_tags_as_text",
                   R"j({"content_type":"text","parts":["| a |\n|---|\n| x<br>y<BR />z <sup>2</sup> |\n\nw<br>v"]})j",
                   {"<td>x<br />y<br />z &lt;sup&gt;2&lt;/sup&gt;</td>", "<p>w&lt;br&gt;v</p>"}},
        SafetyCase{"headings_below_the_message_heading",
                   R"j({"content_type":"text","parts":["# One\n## Two\n###### Six"]})j",
                   {"<h3>One</h3>", "<h4>Two</h4>", "<h6>Six</h6>"}},
        SafetyCase{"colour_codes_dropped_controls_shown",
                   R"j({"content_type":"text","parts":["a\u0007b \u001b[1mc\u001b[0m"]})j",
                   {"<p>aU+0007b c</p>"}},
        SafetyCase{
            "image_part",
            R"j({"content_type":"multimodal_text","parts":[{"content_type":"image_asset_pointer","asset_pointer":"x","width":640,"height":"480\"><script>"}]})j",
            {"<img src=\"assets/a%20b%231.png\" alt=\"image\" width=\"640\">"}}),
    test::CaseName());

// Each branch sits under "Other branches", and its messages under it.
TEST(HtmlPage, BranchesNestUnderOtherBranches) {
    // The current node is a1, so its sibling a2 forms the one other branch, and its message is
    // number 3, after the two of the current branch. Headings go one deeper at each step: branch
    // h3, message h4, and the # in its text h5, where the same # under a1 gives h3.
    const std::string page = HtmlPage(R"j({"title":"T","current_node":"a1","mapping":{
        "u1":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["q"]}}},
        "a1":{"parent":"u1","message":{"author":{"role":"assistant"},"content":{"content_type":"text","parts":["# A"]}}},
        "a2":{"parent":"u1","message":{"author":{"role":"assistant"},"content":{"content_type":"text","parts":["# B"]}}}}})j");
    for (const char* fragment :
         {"<h2 class=\"by\">1. user</h2>", "<h3>A</h3>", "<h2 class=\"branch\">Other branches</h2>",
          "<h3 class=\"branch\">Branch 1, after <a href=\"#m1\">message 1</a></h3>",
          "<h4 class=\"by\">3. assistant</h4>", "<h5>B</h5>"})
        EXPECT_NE(page.find(fragment), std::string::npos) << fragment << "\n" << page;
}

TEST(HtmlPage, IsSelfContainedWithLightAndDarkStyle) {
    const std::string page = HtmlPage(WithContent(R"j({"content_type":"text","parts":["hi"]})j"));
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix; a single byte before the doctype would fail it.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("prefers-color-scheme: dark"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</section>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace pd
