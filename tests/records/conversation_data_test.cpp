/*
 * Checks how a conversation object becomes a TConversationData and how EntryText turns that record
 * into one line of text. The table covers the choice of id, the stored title and the finished line
 * together, because the line trims and replaces what the record keeps unchanged. Separate tests
 * cover the times, the current node and the node count.
 */
#include "records/conversation_data.h"

#include "json_helpers.h"
#include "qstring_printer.h"
#include "table_rows.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

// The dates below use "/" and ":", the separators of the C locale the tests run under.
struct RecordCase {
    const char* name;
    std::string_view conversation;  // JSON of the conversation object
    // The text of conversation_id, or of id when the first is empty, missing or an object. Null
    // and blanks are not empty: they give "null" and the blanks themselves.
    QString conversationId;
    // As stored, with its outer spaces, tabs and breaks still in place.
    QString title;
    // Date, two spaces, then the trimmed title or "(no title)". For 86400 and "t" that is
    // "1970/01/02 00:00:00  t", in UTC with fractions of a second dropped. Without a usable
    // positive time the date is left out but the two spaces remain. Full-width spaces are not
    // trimmed.
    QString entry;
};

using test::PrintTo;

// Empty fixture that carries the row type for the instantiation below.
class ConversationRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ConversationRecordTest, ReadsIdTitleAndEntry) {
    const auto doc = test::Parse(GetParam().conversation);
    // The index is passed in by the caller, not read from the JSON; a value other than 0 shows
    // that it is really stored.
    const TConversationData record = ReadConversationData(doc->root(), 4);
    EXPECT_EQ(record.Index, 4);
    EXPECT_EQ(record.ConversationId, GetParam().conversationId);
    EXPECT_EQ(record.Title, GetParam().title);
    EXPECT_EQ(EntryText(record), GetParam().entry);
}

// clang-format off
const RecordCase kRecordCases[] = {
    {"NoMembers", "{}", {}, {}, u"  (no title)"_s},
    {"EmptyIdFallsBack", R"({"conversation_id":"","id":"abc"})", u"abc"_s, {}, u"  (no title)"_s},
    {"MissingIdFallsBack", R"({"id":"abc"})", u"abc"_s, {}, u"  (no title)"_s},
    {"ObjectIdFallsBack", R"({"conversation_id":{"a":1},"id":"abc"})", u"abc"_s, {}, u"  (no title)"_s},
    {"NullIdIsKept", R"({"conversation_id":null,"id":"abc"})", u"null"_s, {}, u"  (no title)"_s},
    {"BlankIdIsKept", R"({"conversation_id":"  ","id":"abc"})", u"  "_s, {}, u"  (no title)"_s},
    {"NumberId", R"({"conversation_id":7,"id":"abc"})", u"7"_s, {}, u"  (no title)"_s},
    {"BothIdsMissing", R"({"title":"t"})", {}, u"t"_s, u"  t"_s},
    {"TitleTrimmedInEntryOnly", "{\"title\":\" \\tword \\n\"}", {}, u" \tword \n"_s, u"  word"_s},
    {"TitleOfSpacesAndTabs", R"({"title":" \t  "})", {}, u" \t  "_s, u"  (no title)"_s},
    {"EmptyTitle", R"({"title":""})", {}, {}, u"  (no title)"_s},
    {"FullWidthSpacesNotTrimmed", R"({"title":"　　"})", {}, u"\u3000\u3000"_s, u"  \u3000\u3000"_s},
    {"NullTitle", R"({"title":null})", {}, u"null"_s, u"  null"_s},
    {"TitleNameIsCaseSensitive", R"({"Title":"x"})", {}, {}, u"  (no title)"_s},
    {"FirstTitleWins", R"({"title":"first","title":"second"})", {}, u"first"_s, u"  first"_s},
    {"CreateTime", R"({"create_time":86400,"title":"t"})", {}, u"t"_s, u"1970/01/02 00:00:00  t"_s},
    {"CreateTimeAsString", R"({"create_time":"86400","title":"t"})", {}, u"t"_s, u"1970/01/02 00:00:00  t"_s},
    {"CreateTimeFraction", R"({"create_time":1700000000.987654})", {}, {}, u"2023/11/14 22:13:20  (no title)"_s},
    {"CreateTimeNegative", R"({"create_time":-5})", {}, {}, u"  (no title)"_s},
    {"CreateTimeTrue", R"({"create_time":true})", {}, {}, u"  (no title)"_s},
    {"CreateTimeArray", R"({"create_time":[86400]})", {}, {}, u"  (no title)"_s},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ConversationRecordTest, ::testing::ValuesIn(kRecordCases), test::CaseName());

// A time may also be a string with an exponent: "1.5e3" reads as 1500.
TEST(ReadConversationData, ReadsTimesAndCurrentNode) {
    const auto doc = test::Parse(R"({"create_time":"1.5e3","update_time":86400.25,"current_node":null})");
    const TConversationData record = ReadConversationData(doc->root(), 0);
    EXPECT_EQ(record.CreateTime, 1500);
    // The record keeps the fraction, which only the entry line drops.
    EXPECT_EQ(record.UpdateTime, 86400.25);
    // A null current_node reads as the text "null", so it does not look like a missing one.
    EXPECT_EQ(record.CurrentNode, u"null"_s);
}

// The count that tells which of two versions of a conversation is richer:
// every member of the first "mapping", whatever it holds.
TEST(ReadConversationData, CountsTheMappingsMembers) {
    // Only direct members count, so the mapping nested inside "a" adds nothing and that row gives
    // 1. Repeated keys each count, giving 2 for two "a" members, and a second mapping is ignored.
    // A mapping that is not an object gives 0.
    const struct {
        std::string_view conversation;
        int nodes;
    } rows[] = {
        {R"({"title":"t"})", 0},
        {R"({"mapping":[{"id":"a"}]})", 0},
        {R"({"mapping":null})", 0},
        {R"({"mapping":{}})", 0},
        {R"({"mapping":{"a":{"children":["b"]},"b":{"message":{"x":{}}},"c":null}})", 3},
        {R"({"mapping":{"a":{},"a":{}},"mapping":{"b":{}}})", 2},
        {R"({"title":"t","mapping":{"a":{"mapping":{"x":1,"y":2,"z":3}}},"update_time":5})", 1},
    };
    for (const auto& row : rows) {
        const auto doc = test::Parse(row.conversation);
        EXPECT_EQ(ReadConversationData(doc->root(), 0).Nodes, row.nodes) << row.conversation;
    }
}

}  // namespace
}  // namespace pd
