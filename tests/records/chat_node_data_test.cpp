/*
 * Checks how the JSON of one mapping node becomes a TChatNodeData. Each table row is parsed,
 * passed to CreateNodeData and compared field by field, so one run covers the ids, the message's
 * author, text and time, and the flag that says whether there was a message.
 */
#include "records/chat_node_data.h"

#include "json_helpers.h"
#include "qstring_printer.h"
#include "table_rows.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

struct NodeCase {
    const char* name;
    std::string_view node;  // JSON of the mapping node
    // Filled by position in the order Id, ParentId, Role, Text, CreateTime, HasMessage. The first
    // four are all strings, so reordering the record's fields would still compile and silently mix
    // up the rows.
    TChatNodeData expected;
};

using test::PrintTo;

// Needs no state of its own; it only lets the table be instantiated as one named test per row.
class CreateNodeDataTest : public ::testing::TestWithParam<NodeCase> {};

// HasMessage is true for any message object, even {}, and false when the message is null, an array
// or missing. A null parent gives the text "null", not an empty id, and a role keeps its spaces
// and case. Text stays empty for another content type, though the role is still read.
TEST_P(CreateNodeDataTest, ReadsTheNode) {
    const auto doc = test::Parse(GetParam().node);
    const TChatNodeData actual = CreateNodeData(doc->root());
    const TChatNodeData& expected = GetParam().expected;
    EXPECT_EQ(actual.Id, expected.Id);
    EXPECT_EQ(actual.ParentId, expected.ParentId);
    EXPECT_EQ(actual.Role, expected.Role);
    EXPECT_EQ(actual.Text, expected.Text);
    // Exact comparison works because 10.5, 1500 and 86400 have exact double values. A time that is
    // not a number, such as "soon", gives 0.
    EXPECT_EQ(actual.CreateTime, expected.CreateTime);
    EXPECT_EQ(actual.HasMessage, expected.HasMessage);
}

// clang-format off
const NodeCase kNodeCases[] = {
    {"FullMessage",
     R"({"id":"n2","parent":"n1","message":{"author":{"role":"user"},"create_time":10.5,
         "content":{"content_type":"text","parts":["a\nb"]}}})",
     {u"n2"_s, u"n1"_s, u"user"_s, u"a\r\nb"_s, 10.5, true}},
    {"NullMessage", R"({"id":"n1","parent":"n0","message":null})", {u"n1"_s, u"n0"_s, {}, {}, 0, false}},
    {"MissingMessage", R"({"id":"n1","parent":"n0"})", {u"n1"_s, u"n0"_s, {}, {}, 0, false}},
    {"MessageIsArray", R"({"id":"n1","message":[{"author":{"role":"user"}}]})", {u"n1"_s, {}, {}, {}, 0, false}},
    {"NullParent", R"({"id":"r","parent":null,"message":null})", {u"r"_s, u"null"_s, {}, {}, 0, false}},
    {"NumberId", R"({"id":5,"parent":7})", {u"5"_s, u"7"_s, {}, {}, 0, false}},
    {"AuthorIsString", R"({"message":{"author":"user"}})", {{}, {}, {}, {}, 0, true}},
    {"NoRole", R"({"message":{"author":{"name":"x"}}})", {{}, {}, {}, {}, 0, true}},
    {"RoleKeptAsStored", R"({"message":{"author":{"role":" System "}}})", {{}, {}, u" System "_s, {}, 0, true}},
    {"EmptyMessage", R"({"message":{}})", {{}, {}, {}, {}, 0, true}},
    {"CreateTimeDigitString", R"({"message":{"create_time":"86400"}})", {{}, {}, {}, {}, 86400, true}},
    {"CreateTimeNotANumber", R"({"message":{"create_time":"soon"}})", {{}, {}, {}, {}, 0, true}},
    {"CreateTimeNull", R"({"message":{"create_time":null}})", {{}, {}, {}, {}, 0, true}},
    {"CreateTimeExponent", R"({"message":{"create_time":1.5E+3}})", {{}, {}, {}, {}, 1500, true}},
    {"OtherContentType", R"({"message":{"author":{"role":"tool"},"content":{"content_type":"code","parts":["x"]}}})",
     {{}, {}, u"tool"_s, {}, 0, true}},
    {"NodeIsString", R"("n1")", {{}, {}, {}, {}, 0, false}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CreateNodeDataTest, ::testing::ValuesIn(kNodeCases), test::CaseName());

TEST(CreateNodeData, NoneGivesAnEmptyRecord) {
    // A none value, as a failed lookup would give, must yield an empty record just as a node of
    // the wrong kind does.
    const TChatNodeData data = CreateNodeData(JsonValue());
    EXPECT_TRUE(data.Id.isEmpty());
    EXPECT_TRUE(data.ParentId.isEmpty());
    EXPECT_FALSE(data.HasMessage);
}

}  // namespace
}  // namespace pd
