// Citation markers in an answer's text, in their old and new forms, become
// footnotes naming their sources, from whichever citation data the message
// carries; a marker without a known source leaves nothing behind.

#include "exporter/markdown_format.h"
#include "exporter/message_content.h"
#include "json_helpers.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

struct CitationCase {
    const char* name;
    const char* message;   // an assistant message; its text is the first part
    const char* markdown;  // the message's blocks as written under its heading
};

std::string AsMarkdown(JsonValue message) {
    MarkdownFormat format;
    std::string out;
    MessageHeading heading;
    heading.number = 2;
    heading.role = QStringLiteral("assistant");
    format.messageHeading(out, heading, false);
    for (const ContentBlock& block : MessageContent(message)) format.block(out, block, std::nullopt);
    return out;
}

class Citations : public ::testing::TestWithParam<CitationCase> {};

TEST_P(Citations, BecomeFootnotesToTheirSources) {
    EXPECT_EQ(AsMarkdown(test::Parse(GetParam().message)->root()),
              std::string("\n## 2. assistant\n") + GetParam().markdown);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Citations,
    ::testing::Values(
        // Offsets count characters (code points): "é" is one.
        CitationCase{
            "old_marker_by_offset",
            R"j({"author":{"role":"assistant"},"content":{"content_type":"text","parts":["é【3†source】 b【9†source】."]},
                        "metadata":{"citations":[{"start_ix":1,"end_ix":12,
                          "metadata":{"title":"Page [one]","url":"https://a.example/1"}}]}})j",
            "\né[^2-1] b.\n\n[^2-1]: [Page \\[one\\]](<https://a.example/1>)\n"},
        CitationCase{"old_marker_by_cited_message",
                     R"j({"author":{"role":"assistant"},"content":{"content_type":"text","parts":["x【7†source】"]},
                        "metadata":{"_cite_metadata":{"metadata_list":[
                          {"title":"Seven","url":"http://s.example/","extra":{"cited_message_idx":7}}]}}})j",
                     "\nx[^2-1]\n\n[^2-1]: [Seven](<http://s.example/>)\n"},
        // Only http and https become live; the rest is named as text.
        CitationCase{"new_marker_by_reference",
                     "{\"author\":{\"role\":\"assistant\"},\"content\":{\"content_type\":\"text\",\"parts\":["
                     "\"Wet \\ue200cite\\ue202turn0search3\\ue202turn0news1\\ue201.\"]},"
                     "\"metadata\":{\"content_references\":[{\"matched_text\":"
                     "\"\\ue200cite\\ue202turn0search3\\ue202turn0news1\\ue201\",\"type\":\"grouped_webpages\","
                     "\"items\":[{\"title\":\"Rain\",\"url\":\"https://r.example/\",\"attribution\":\"r.example\"},"
                     "{\"title\":\"Bad\",\"url\":\"javascript:alert(1)\"}]}]}}",
                     "\nWet [^2-1][^2-2].\n\n[^2-1]: [Rain](<https://r.example/>) · r.example\n"
                     "\n[^2-2]: Bad \\(javascript:alert(1)\\)\n"},
        CitationCase{"new_marker_by_search_result",
                     "{\"author\":{\"role\":\"assistant\"},\"content\":{\"content_type\":\"text\",\"parts\":["
                     "\"a \\ue200cite\\ue202turn1search0\\ue201\"]},"
                     "\"metadata\":{\"search_result_groups\":[{\"domain\":\"d.example\",\"entries\":["
                     "{\"title\":\"D\",\"url\":\"https://d.example/x\","
                     "\"ref_id\":{\"turn_index\":1,\"ref_type\":\"search\",\"ref_index\":0}}]}]}}",
                     "\na [^2-1]\n\n[^2-1]: [D](<https://d.example/x>) · d.example\n"},
        // The same page cited twice keeps its number.
        CitationCase{"same_source_twice",
                     R"j({"author":{"role":"assistant"},"content":{"content_type":"text","parts":["a【1†s】 b【2†s】"]},
                        "metadata":{"content_references":[
                          {"matched_text":"【1†s】","title":"P","url":"https://p.example/"},
                          {"matched_text":"【2†s】","items":[{"title":"P again","url":"https://p.example/"}]}]}})j",
                     "\na[^2-1] b[^2-1]\n\n[^2-1]: [P](<https://p.example/>)\n"},
        // Unknown markers and stray marker characters go; brackets that are
        // no marker stay, and so do cited words and an entity's name.
        CitationCase{"unknown_markers_leave_nothing",
                     "{\"author\":{\"role\":\"assistant\"},\"content\":{\"content_type\":\"text\",\"parts\":["
                     "\"【重要】 a【4†source】 b\\ue200cite\\ue202turn0search9\\ue201 \\ue203cited\\ue204 "
                     "\\ue200entity\\ue202[\\\"city\\\",\\\"Bergen\\\"]\\ue201\\ue206.\"]}}",
                     "\n【重要】 a b cited Bergen.\n"},
        // Cited text is message text: its markup cannot run, its headings
        // sit below the message's and a fence it leaves open is closed.
        CitationCase{
            "cited_text_made_safe",
            R"j({"author":{"role":"assistant"},"content":{"content_type":"text",
                        "parts":["# Top\n<script>x()</script>【1†s】\n```\ncode"]},
                        "metadata":{"citations":[{"start_ix":26,"end_ix":31,
                          "metadata":{"title":"S","url":"https://s.example/"}}]}})j",
            "\n### Top\n\\<script>x()\\</script>[^2-1]\n\n```\ncode\n```\n\n[^2-1]: [S](<https://s.example/>)\n"},
        CitationCase{
            "escaped_old_marker",
            R"j({"author":{"role":"assistant"},"content":{"content_type":"text","parts":["q\u30101\u2020source\u3011"]},
                        "metadata":{"citations":[{"start_ix":1,"metadata":{"title":"E","url":"https://e.example/"}}]}})j",
            "\nq[^2-1]\n\n[^2-1]: [E](<https://e.example/>)\n"}),
    test::CaseName());

}  // namespace
}  // namespace pd
