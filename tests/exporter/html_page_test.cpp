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

std::string HtmlPage(const std::string& json) {
    const auto doc = test::Parse(json);
    HtmlFormat format;
    std::string page;
    PageStream stream([&](std::string_view bytes) { page.append(bytes); });
    WritePage(doc->root(), OutlineConversation(doc->root(), BranchChoice::All), format, stream,
              [](const ContentBlock&) {
                  return FilePlace(PlacedFile{"assets/a b#1.png", true});
              });
    return page;
}

// A conversation whose one message has `content`; its title and id carry markup too.
std::string WithContent(const std::string& content) {
    std::string json =
        R"j({"title":"<script>alert(1)</script>","id":"\"><b>","current_node":"m","mapping":{"m":{"message":{"author":{"role":"user\"><i>"},"content":)j";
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
    EXPECT_NE(page.find("&quot;&gt;&lt;b&gt;"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, HtmlSafety,
    ::testing::Values(
        SafetyCase{
            "html_block_and_inline",
            R"j({"content_type":"text","parts":["<script>alert(2)</script>\n\nsee <b>bold</b> <img src=x onerror=alert(3)>"]})j",
            {"&lt;script&gt;alert(2)&lt;/script&gt;", "&lt;b&gt;bold&lt;/b&gt;"}},
        SafetyCase{"javascript_link",
                   R"j({"content_type":"text","parts":["[click](javascript:alert(4)) <javascript:alert(5)>"]})j",
                   {"<p>click (javascript:alert(4)) javascript:alert(5) (javascript:alert(5))</p>"}},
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
        SafetyCase{
            "image_part",
            R"j({"content_type":"multimodal_text","parts":[{"content_type":"image_asset_pointer","asset_pointer":"x","width":640,"height":"480\"><script>"}]})j",
            {"<img src=\"assets/a%20b%231.png\" alt=\"image\" width=\"640\">"}}),
    test::CaseName());

TEST(HtmlPage, IsSelfContainedWithLightAndDarkStyle) {
    const std::string page = HtmlPage(WithContent(R"j({"content_type":"text","parts":["hi"]})j"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("prefers-color-scheme: dark"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</section>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace pd
