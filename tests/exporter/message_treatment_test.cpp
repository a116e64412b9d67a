// The table of what a page does with each kind of message, row by row, and
// which tool names a page shows.

#include "exporter/message_treatment.h"
#include "json_helpers.h"

#include "table_rows.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

// Feeds one-message JSON documents through TreatmentOf and compares each decision, then checks
// ShownToolName and ToolLanguage on plain tool names. A row holds its message as JSON text, and
// the test passes the parsed root itself as the message, so no conversation or mapping surrounds
// it. Many rows differ from a neighbour in a single field, which pins down the field that decides.
// The two later tests build their own inputs and share nothing with the table.
struct TreatmentCase {
    const char* name;
    const char* message;
    Treatment treatment;
};

class TreatmentTable : public ::testing::TestWithParam<TreatmentCase> {};

TEST_P(TreatmentTable, DecidesByAuthorRecipientAndKind) {
    // The parsed document is a temporary that lives until the whole comparison ends, so its root
    // is still valid while TreatmentOf reads it.
    EXPECT_EQ(TreatmentOf(test::Parse(GetParam().message)->root()), GetParam().treatment);
}

// An assistant's text is Shown with no recipient or with "all", but LeftOut when sent to "bio" and
// Reasoning when its channel is "analysis". Code is kept for "python" and left out for "browser".
// The author's name counts too: a tool's text is Results from "browser" but Shown from another
// tool. Most rows have no parts, so the decision must not need a body.
INSTANTIATE_TEST_SUITE_P(
    Rows, TreatmentTable,
    ::testing::Values(
        TreatmentCase{"system_instructions",
                      R"j({"author":{"role":"system"},"content":{"content_type":"text","parts":["Be brief."]}})j",
                      Treatment::LeftOut},
        TreatmentCase{"developer_instructions",
                      R"j({"author":{"role":"developer"},"content":{"content_type":"text","parts":["x"]}})j",
                      Treatment::LeftOut},
        TreatmentCase{"model_context",
                      R"j({"author":{"role":"user"},"content":{"content_type":"model_editable_context"}})j",
                      Treatment::LeftOut},
        TreatmentCase{"user_text", R"j({"author":{"role":"user"},"content":{"content_type":"text"}})j",
                      Treatment::Shown},
        TreatmentCase{"answer_without_recipient",
                      R"j({"author":{"role":"assistant"},"content":{"content_type":"text"}})j", Treatment::Shown},
        TreatmentCase{"answer_to_all",
                      R"j({"author":{"role":"assistant"},"recipient":"all","content":{"content_type":"text"}})j",
                      Treatment::Shown},
        TreatmentCase{"text_addressed_to_a_tool",
                      R"j({"author":{"role":"assistant"},"recipient":"bio","content":{"content_type":"text"}})j",
                      Treatment::LeftOut},
        TreatmentCase{"code_for_python",
                      R"j({"author":{"role":"assistant"},"recipient":"python","content":{"content_type":"code"}})j",
                      Treatment::Code},
        TreatmentCase{"search_call",
                      R"j({"author":{"role":"assistant"},"recipient":"browser","content":{"content_type":"code"}})j",
                      Treatment::LeftOut},
        TreatmentCase{"python_output",
                      R"j({"author":{"role":"tool","name":"python"},"content":{"content_type":"execution_output"}})j",
                      Treatment::Output},
        TreatmentCase{
            "browsing_display",
            R"j({"author":{"role":"tool","name":"browser"},"content":{"content_type":"tether_browsing_display"}})j",
            Treatment::Results},
        TreatmentCase{"browser_text",
                      R"j({"author":{"role":"tool","name":"browser"},"content":{"content_type":"text"}})j",
                      Treatment::Results},
        TreatmentCase{"quote",
                      R"j({"author":{"role":"tool","name":"browser"},"content":{"content_type":"tether_quote"}})j",
                      Treatment::Quote},
        TreatmentCase{"thoughts", R"j({"author":{"role":"assistant"},"content":{"content_type":"thoughts"}})j",
                      Treatment::Reasoning},
        TreatmentCase{"recap", R"j({"author":{"role":"assistant"},"content":{"content_type":"reasoning_recap"}})j",
                      Treatment::Reasoning},
        TreatmentCase{"analysis_channel",
                      R"j({"author":{"role":"assistant"},"channel":"analysis","content":{"content_type":"text"}})j",
                      Treatment::Reasoning},
        TreatmentCase{"other_tool_text",
                      R"j({"author":{"role":"tool","name":"t2uay3k.sj1i4kz"},"content":{"content_type":"text"}})j",
                      Treatment::Shown}),
    test::CaseName());

// A name comes back unchanged or as an empty string. "pythonic" gives an empty string although it
// begins with a known name, so a matching prefix is not enough.
TEST(ShownToolName, KnownNamesShowInternalOnesDoNot) {
    const struct {
        const char* name;
        // Empty where the page must not show the name.
        const char* shown;
    } rows[] = {{"python", "python"},
                {"browser", "browser"},
                {"dalle.text2im", "dalle.text2im"},
                {"t2uay3k.sj1i4kz", ""},
                {"g-abc123", ""},
                {"null", ""},
                {"pythonic", ""},
                {"web.run", "web.run"},
                {"<b>", ""},
                {"", ""}};
    // EXPECT_EQ lets the loop go on after a mismatch, so the name is printed to tell which row
    // failed.
    for (const auto& row : rows)
        EXPECT_EQ(ShownToolName(QString::fromUtf8(row.name)), QString::fromUtf8(row.shown)) << row.name;
}

// Being a shown name is not enough to get a language: "browser" passes ShownToolName but gives an
// empty string here.
TEST(ToolLanguage, PythonToolImpliesPython) {
    EXPECT_EQ(ToolLanguage("python"), "python");
    EXPECT_EQ(ToolLanguage("browser"), "");
}

}  // namespace
}  // namespace pd
