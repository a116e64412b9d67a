// What each content kind shows, as Markdown blocks.

#include "exporter/message_content.h"
#include "changed_file.h"
#include "exporter/markdown_format.h"
#include "exporter/page_text.h"
#include "json_helpers.h"
#include "mapped_json.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

// Checks which blocks a message turns into, by writing them as Markdown and comparing the text,
// and checks that reading strings stays bounded when the file beneath a parsed document changes.
// The table gives whole message objects rather than bare content, because the recipient, the
// metadata and the attachments also decide what is shown. The blocks pass through MarkdownFormat,
// so a row fails when either the choice of blocks or their Markdown changes. The last test works
// on a mapped file instead and looks at the amount of text, not its wording.
struct KindCase {
    const char* name;
    const char* message;   // a message object
    const char* markdown;  // its blocks as MarkdownFormat writes them; "" for nothing to show
};

// Joins the blocks of one message with nothing added between them. The blank line before each
// block comes from the format itself, which is why the expected texts start with a newline and a
// message with nothing to show gives an empty string.
std::string BlocksAsMarkdown(JsonValue message) {
    MarkdownFormat format;
    std::string out;
    // No block is given a place, so each picture or attachment is written as "not in the export",
    // with its pointer, its name or, failing that, its id.
    for (const ContentBlock& block : MessageContent(message)) format.block(out, block, std::nullopt);
    return out;
}

class ContentKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ContentKind, ShowsWhatItHolds) {
    const auto doc = test::Parse(GetParam().message);
    EXPECT_EQ(BlocksAsMarkdown(doc->root()), GetParam().markdown);
}

// A code fence must be longer than any run of backticks in the text: four inside give a fence of
// five, otherwise three do. The language is cut to what can stand on the fence line, so a
// backtick, a newline and brackets around x leave pyx. "unknown" is written as no language, unless
// the message goes to the python tool. A newline that ends code or output adds no blank line
// before the closing fence. Blank parts show nothing, but a kind with no strings to show leaves a
// note, so the reader sees that something was there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentKind,
    ::testing::Values(
        KindCase{"text", R"j({"content":{"content_type":"text","parts":["a\r\nb","**c**"]}})j", "\na\nb\n\n**c**\n"},
        KindCase{"text_blank_parts", R"j({"content":{"content_type":"text","parts":["", " \n\t"]}})j", ""},
        KindCase{"multimodal_text",
                 R"j({"content":{"content_type":"multimodal_text","parts":[
                    {"content_type":"image_asset_pointer","asset_pointer":"file-service://file-ABC","width":4},
                    "What is this?",
                    {"content_type":"audio_transcription","text":"spoken"},
                    {"content_type":"mystery"}]}})j",
                 "\n*(image not in the export: file-service://file-ABC)*\n"
                 "\nWhat is this?\n\nspoken\n"
                 "\n*(a part of kind \"mystery\" with nothing to show)*\n"},
        KindCase{"code_with_language", R"j({"content":{"content_type":"code","language":"python","text":"print(1)"}})j",
                 "\n```python\nprint(1)\n```\n"},
        KindCase{"code_unknown_language_and_backticks",
                 R"j({"content":{"content_type":"code","language":"unknown","text":"a ```` b\n"}})j",
                 "\n`````\na ```` b\n`````\n"},
        KindCase{"code_language_that_would_break_the_fence",
                 R"j({"content":{"content_type":"code","language":"py`\n<x>","text":"1"}})j", "\n```pyx\n1\n```\n"},
        KindCase{"execution_output", R"j({"content":{"content_type":"execution_output","text":"0.5\n"}})j",
                 "\n**Output**\n\n```text\n0.5\n```\n"},
        // A picture the run showed stands in the output as a word; the run's
        // messages give the picture.
        KindCase{"execution_output_without_text", R"j({"content":{"content_type":"execution_output","text":null}})j",
                 ""},
        KindCase{"execution_output_with_a_chart",
                 R"j({"content":{"content_type":"execution_output","text":"<<ImageDisplayed>>"},
                    "metadata":{"aggregate_result":{"messages":[
                      {"message_type":"stream","text":"x"},
                      {"message_type":"image","image_url":"file-service://file-C1","width":640}]}}})j",
                 "\n*(image not in the export: file-service://file-C1)*\n"},
        KindCase{"code_for_the_python_tool",
                 R"j({"recipient":"python","author":{"role":"assistant"},
                    "content":{"content_type":"code","language":"unknown","text":"1+1"}})j",
                 "\n```python\n1+1\n```\n"},
        KindCase{
            "tether_quote",
            R"j({"content":{"content_type":"tether_quote","title":"A [b]","url":"https://e.com/a b","text":"quoted"}})j",
            "\n*Quoted page \u2014 left out of this page*: [A \\[b\\]](<https://e.com/a%20b>)\n"},
        // Result lines in both forms; the metadata gives one title its address.
        KindCase{"tether_browsing_display",
                 R"j({"content":{"content_type":"tether_browsing_display",
                    "result":"# 【0†Page†e.com】\nsnippet\n[1] Other (f.org)\nmore"},
                    "metadata":{"_cite_metadata":{"metadata_list":[{"title":"Page","url":"https://e.com/p"}]}}})j",
                 "\n**Search results**\n\n- [Page](<https://e.com/p>) · e.com\n- Other · f.org\n"},
        KindCase{"tether_browsing_display_without_result_lines",
                 R"j({"content":{"content_type":"tether_browsing_display","result":"nothing found"}})j",
                 "\n*Search results \u2014 left out of this page*\n"},
        KindCase{
            "thoughts",
            R"j({"content":{"content_type":"thoughts","thoughts":[{"summary":"S1","content":"C1\n\n- x"},{"summary":"S2","content":"C2"}]}})j",
            "\n> **Reasoning**\n>\n> **S1**\n>\n> C1\n>\n> - x\n>\n> **S2**\n>\n> C2\n"},
        KindCase{"thoughts_with_their_seconds",
                 R"j({"content":{"content_type":"thoughts","thoughts":[{"content":"C"}]},
                    "metadata":{"finished_duration_sec":31}})j",
                 "\n> **Reasoning** · Thought for 31 seconds\n>\n> C\n"},
        KindCase{"reasoning_recap", R"j({"content":{"content_type":"reasoning_recap","content":"Thought for 5 s"}})j",
                 "\n> **Reasoning** · Thought for 5 s\n"},
        KindCase{"user_editable_context",
                 R"j({"content":{"content_type":"user_editable_context","user_profile":"P","user_instructions":"I"}})j",
                 "\nP\n\nI\n"},
        KindCase{"other_kind_with_strings",
                 R"j({"content":{"content_type":"system_error","name":"E","text":"boom","n":1}})j", "\nE\n\nboom\n"},
        KindCase{"other_kind_without_strings", R"j({"content":{"content_type":"app_pairing","n":1}})j",
                 "\n*(a message of kind \"app_pairing\" with nothing to show)*\n"},
        KindCase{"no_content", R"j({"author":{"role":"user"}})j", ""},
        // Attached files follow the parts, each named as missing here (no
        // export files given); one without an id is no file, and the
        // picture the parts show (its id spelt with "_" or "-") is not
        // listed again.
        KindCase{"attachments",
                 R"j({"content":{"content_type":"multimodal_text","parts":[
                    {"content_type":"image_asset_pointer","asset_pointer":"sediment://file_0a1b"}, "x"]},
                    "metadata":{"attachments":[{"id":"file-0a1b","name":"shown.png"},{"name":"no id"},
                                               {"id":"file-2","name":"a*b.txt","size":3},{"id":"file-3"}]}})j",
                 "\n*(image not in the export: sediment://file_0a1b)*\n\nx\n"
                 "\n*(file not in the export: a\\*b.txt)*\n"
                 "\n*(file not in the export: file-3)*\n"},
        KindCase{"attachment_without_content", R"j({"metadata":{"attachments":[{"id":"file-9","name":"only.pdf"}]}})j",
                 "\n*(file not in the export: only.pdf)*\n"}),
    test::CaseName());

TEST(HiddenMessage, IsToldByItsMetadata) {
    EXPECT_TRUE(
        IsHiddenMessage(test::Parse(R"j({"metadata":{"is_visually_hidden_from_conversation":true}})j")->root()));
    // The string "true" does not count: the flag must be the JSON value true. A message without
    // the flag, as in the next check, is shown.
    EXPECT_FALSE(
        IsHiddenMessage(test::Parse(R"j({"metadata":{"is_visually_hidden_from_conversation":"true"}})j")->root()));
    EXPECT_FALSE(IsHiddenMessage(test::Parse(R"j({"metadata":{}})j")->root()));
}

// The exporter reads strings straight from the file's bytes to their closing
// quote; a mapped file changed under the index may have lost it.
TEST(ValueText, OfATextChangedUnderTheIndexEndsWithinTheText) {
    // The three changes differ in what they take away: half of the file's length, or the bytes in
    // place, closing quotes among them, while the length stays.
    for (const test::FileChange change :
         {test::FileChange::TruncatedToHalf, test::FileChange::ZerosInPlace, test::FileChange::RandomBytesInPlace}) {
        // Made anew for each change, so that one change never works on what another left behind.
        const test::ScratchFile file(test::ExportOfEveryKind());
        // Parsing has to come before the change. The index then still describes the old bytes
        // while reads meet the new ones; the other way round, the parser would see the changed
        // text itself and might refuse it.
        const std::unique_ptr<JsonDocument> doc = test::ParseMapped(file.path());
        ASSERT_TRUE(doc);
        test::ApplyChange(file.path(), change);
        std::size_t written = 0;
        test::ForEachValue(doc->root(), [&](JsonValue v) {
            // Only the length is kept, since changed bytes have no text to expect. HasVisibleText
            // is called for the reading it does, and its answer is dropped.
            written += PageText(v).size();
            (void)HasVisibleText(v);
        });
        // The bound is on the sum over all values, not on one string. Strings that missed their
        // closing quotes and each ran on to the end of the text would count the same bytes again
        // and again and push the sum past it. For a document of 1000 bytes, up to 4000 may be
        // written. The number printed on failure tells which change it was.
        EXPECT_LE(written, doc->byteCount() * 4) << static_cast<int>(change);
    }
}

}  // namespace
}  // namespace pd
