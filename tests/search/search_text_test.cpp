/*
 * Compares BuildSearchText with expected texts written out by hand. A table row holds the JSON of
 * one conversation; the parameterised test wraps it in a root array, parses it and compares the
 * text built from the first root element unit for unit. A separate test passes in values that are
 * not objects, including the default JsonValue.
 */
#include "search_text.h"

#include "search_reference.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

// One row of the table: `conversation` is the JSON of a single value, not a whole document, and
// `expected` spells out the CR LF after each line.
struct TextCase {
    const char* name;
    const char* conversation;
    std::u16string expected;
};

using test::PrintTo;

// The conversations are raw strings, so an escape such as \n reaches the JSON parser as a
// backslash and a letter, while in `expected` it is already the control character. In the last row
// the parts "a\nb\rc" and "d\r" are joined by a line break and each single break becomes CR LF;
// the final \r gives one CR LF and the message's own line end a second, hence two at the end.
const TextCase kTextCases[] = {
    {"NoTitleNoMapping", R"({})", u""},
    {"EmptyTitleNoMapping", R"({"title":""})", u""},
    {"TitleOfSpacesIsKept", R"({"title":"   "})", u"   \r\n"},
    {"TitleIsNotTrimmed", R"({"title":" a\tb "})", u" a\tb \r\n"},
    {"NumberTitleAsWritten", R"({"title":1.50E+3})", u"1.50E+3\r\n"},
    {"NullTitleIsTheWord", R"({"title":null})", u"null\r\n"},
    {"ObjectTitleIsEmpty", R"({"title":{"a":"b"}})", u""},
    {"MappingArrayGivesTitleAlone", R"({"title":"t","mapping":[{"message":{}}]})", u"t\r\n"},
    {"MappingNullGivesTitleAlone", R"({"title":"t","mapping":null})", u"t\r\n"},
    {"BlankMessagesGiveNoLine",
     R"({"mapping":{"a":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[" \t","\r\n"]}}},)"
     R"("b":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[]}}},)"
     R"("c":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[""]}}}}})",
     u""},
    {"IdeographicSpaceIsNotBlank",
     R"({"mapping":{"a":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["　"]}}}}})",
     u"[user] 　\r\n"},
    {"MissingAuthorOrRoleGivesEmptyBrackets",
     R"({"mapping":{"a":{"message":{"content":{"content_type":"text","parts":["x"]}}},)"
     R"("b":{"message":{"author":{"name":"n"},"content":{"content_type":"text","parts":["y"]}}}}})",
     u"[] x\r\n[] y\r\n"},
    {"RoleAndTextKeepCaseAndBlanks",
     R"({"title":"T","mapping":{"a":{"message":{"author":{"role":" System "},"content":{"content_type":"text","parts":[" hi "]}}}}})",
     u"T\r\n[ System ]  hi \r\n"},
    {"SystemMessagesWithTextAreIncluded",
     R"({"mapping":{"a":{"message":{"author":{"role":"system"},"content":{"content_type":"text","parts":["rules"]}}}}})",
     u"[system] rules\r\n"},
    {"MappingOrderNotParentOrder",
     R"({"mapping":{"c":{"parent":"b","message":{"author":{"role":"r"},"content":{"content_type":"text","parts":["3"]}}},)"
     R"("a":{"message":{"author":{"role":"r"},"content":{"content_type":"text","parts":["1"]}}},)"
     R"("b":{"parent":"a","message":{"author":{"role":"r"},"content":{"content_type":"text","parts":["2"]}}}}})",
     u"[r] 3\r\n[r] 1\r\n[r] 2\r\n"},
    {"NodesWithoutMessageObjectAreSkipped",
     R"({"mapping":{"a":"x","b":null,"c":{"message":null},"d":{"message":"m"},)"
     R"("e":{"message":{"content":{"content_type":"text","parts":["e"]}}}}})",
     u"[] e\r\n"},
    {"MessageLineBreaksBecomeCrLf",
     R"({"mapping":{"a":{"message":{"content":{"content_type":"text","parts":["a\nb\rc","d\r"]}}}}})",
     u"[] a\r\nb\r\nc\r\nd\r\n\r\n"},
};

class BuildSearchTextCase : public testing::TestWithParam<TextCase> {};

TEST_P(BuildSearchTextCase, GivesTheExpectedText) {
    const TextCase& c = GetParam();
    // The added brackets make the conversation the only element of the root array, so position 0
    // is always the row's value.
    const auto doc = test::Parse(std::string("[") + c.conversation + "]");
    EXPECT_EQ(BuildSearchText(doc->rootElement(0)), test::Q(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, BuildSearchTextCase, testing::ValuesIn(kTextCases), test::CaseName());

// The array in third place holds an object with a title, yet must give nothing: the value itself
// decides, and its elements are not looked into.
TEST(BuildSearchText, NoneAndNonObjectsGiveEmptyText) {
    const auto doc = test::Parse(R"(["title",1,[{"title":"x"}]])");
    EXPECT_TRUE(BuildSearchText(JsonValue()).isEmpty());
    for (std::size_t i = 0; i < doc->rootCount(); ++i) EXPECT_TRUE(BuildSearchText(doc->rootElement(i)).isEmpty());
}

}  // namespace
}  // namespace pd
