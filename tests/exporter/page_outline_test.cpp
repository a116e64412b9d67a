// Every message of a mapping lands on the page once, whatever its links.

#include "exporter/page_outline.h"
#include "json_helpers.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

// A node named `id` with parent `parent` ("" for none) and text `id`.
std::string Node(const std::string& id, const std::string& parent) {
    // Node("b", "a") gives "b":{"parent":"a","message":{...}} with "b" as the only part. Without a
    // parent the member is absent, not null. Nothing is escaped, so ids must be free of quotes and
    // backslashes.
    return "\"" + id + "\":{" + (parent.empty() ? "" : "\"parent\":\"" + parent + "\",") +
           R"j("message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[")j" + id + "\"]}}}";
}

struct OutlineCase {
    const char* name;
    // Kept as text, so that a row can repeat a member name, which a map of nodes could not hold.
    std::string mapping;  // the members of the mapping
    const char* currentNode;
    std::vector<std::string> current;              // texts of the current branch
    std::vector<std::vector<std::string>> others;  // texts of each other branch
    // One number for each entry of others, in the same order: how many messages into the page the
    // branch's parent stands, counting the current branch first and then the other branches. 0
    // means the branch follows no message on the page.
    std::vector<int> follows;
};

// Reads only the first part and does not check that there is one, so it suits messages built by
// Node.
std::vector<std::string> Texts(const std::vector<OutlineMessage>& messages) {
    std::vector<std::string> texts;
    for (const OutlineMessage& m : messages)
        texts.push_back(
            m.message.member("content").member("parts").elements().begin().operator*().text().toStdString());
    return texts;
}

class Branches : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(Branches, EveryMessageOnce) {
    const OutlineCase& c = GetParam();
    // The document stays in a local because the outline's messages are read after the call.
    const auto doc =
        test::Parse("{\"current_node\":\"" + std::string(c.currentNode) + "\",\"mapping\":{" + c.mapping + "}}");
    const PageOutline outline = OutlineConversation(doc->root(), BranchChoice::All);
    EXPECT_EQ(Texts(outline.current), c.current);
    // Stops the test on a different count, since the loop indexes both lists by the same i.
    ASSERT_EQ(outline.others.size(), c.others.size());
    for (std::size_t i = 0; i < c.others.size(); ++i) {
        EXPECT_EQ(Texts(outline.others[i].messages), c.others[i]) << i;
        EXPECT_EQ(outline.others[i].follows, c.follows[i]) << i;
    }
}

// In the fork in mid-conversation, a, b, c, c2 and d2 take places 1 to 5. The branch from c2 hangs
// on b and follows 2; d3 hangs on c2 and follows 4. Where a and b are each other's parent and a is
// current, going up from a meets b and then a again, so the branch must end there and reads b, a.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Branches,
    ::testing::Values(
        OutlineCase{"fork_at_the_root",
                    Node("a", "") + "," + Node("b", "") + "," + Node("b2", "b"),
                    "a",
                    {"a"},
                    {{"b", "b2"}},
                    {0}},
        OutlineCase{"fork_mid_conversation",
                    Node("a", "") + "," + Node("b", "a") + "," + Node("c", "b") + "," + Node("c2", "b") + "," +
                        Node("d2", "c2") + "," + Node("d3", "c2"),
                    "c",
                    {"a", "b", "c"},
                    {{"c2", "d2"}, {"d3"}},
                    {2, 4}},
        OutlineCase{
            "parent_missing_from_the_mapping", Node("a", "") + "," + Node("b", "gone"), "a", {"a"}, {{"b"}}, {0}},
        OutlineCase{"circle_that_no_root_reaches",
                    Node("a", "") + "," + Node("p", "q") + "," + Node("q", "p"),
                    "a",
                    {"a"},
                    {{"p", "q"}},
                    {0}},
        OutlineCase{"current_branch_in_a_circle", Node("a", "b") + "," + Node("b", "a"), "a", {"b", "a"}, {}, {}},
        OutlineCase{
            "current_node_not_in_the_mapping", Node("a", "") + "," + Node("b", "a"), "zz", {}, {{"a", "b"}}, {0}},
        OutlineCase{"duplicate_name_counts_once", Node("a", "") + "," + Node("a", ""), "a", {"a"}, {}, {}}),
    test::CaseName());

}  // namespace
}  // namespace pd
