/*
 * Builds conversation views from small JSON documents and compares each with the memo lines,
 * captions and failure text it must hold. BuildConversationView takes a document and an index into
 * its root array, follows the parent links up from the current node and gives the shown messages
 * oldest first. The table cases and the TEST_F tests read one parsed fixture through doc_, which
 * exists only between suite set-up and tear-down. The plain tests make their own documents: none
 * loaded, a very long chain, and randomly damaged text.
 */
#include "view/conversation_view.h"

#include "base/failure.h"
#include "view/view_messages.h"

#include "json_helpers.h"
#include "qstring_printer.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

// One root array with a conversation for each way a transcript can go.
constexpr std::string_view kConversations = R"([
  42,
  {"conversation_id":"c1","title":"No mapping","create_time":86400,"update_time":172800,"current_node":"n"},
  {"conversation_id":"c2","title":"  Branch  ","current_node":"cur","mapping":{
    "first":{"id":"first","parent":null,"message":null},
    "mid":{"id":"mid","parent":"first","message":{"author":{"role":"user"},"create_time":86400,
           "content":{"content_type":"text","parts":["question\nsecond line"]}}},
    "other":{"id":"other","parent":"mid","message":{"author":{"role":"assistant"},
           "content":{"content_type":"text","parts":["other branch"]}}},
    "cur":{"id":"cur","parent":"mid","message":{"author":{"role":"assistant"},
           "content":{"content_type":"text","parts":["answer"]}}}}},
  {"id":"cycle","title":"Cycle","current_node":"a","mapping":{
    "a":{"parent":"b","message":{"author":{"role":"assistant"},"content":{"content_type":"text","parts":["A"]}}},
    "b":{"parent":"a","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["B"]}}}}},
  {"title":"System","current_node":"t1","mapping":{
    "s1":{"parent":"","message":{"author":{"role":"System"},"content":{"content_type":"text","parts":["  \n "]}}},
    "s2":{"parent":"s1","message":{"author":{"role":"SYSTEM"},"content":{"content_type":"text","parts":["visible"]}}},
    "s3":{"parent":"s2","message":{"author":{"role":"system"},"content":{"content_type":"code","parts":["x"]}}},
    "u1":{"parent":"s3","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[""]}}},
    "t1":{"parent":"u1","message":{"author":{"role":"tool"},"content":{"content_type":"text","parts":["   "]}}}}},
  {"title":"Ghost","current_node":"ghost","mapping":{"a":{"message":{"author":{"role":"user"}}}}},
  {"title":"","current_node":"","mapping":{"a":{"message":{"author":{"role":"user"}}}}},
  {"title":"Null current","current_node":null,"mapping":{
    "null":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["via null"]}}}}},
  {"title":"Not a node","current_node":"x","mapping":{"x":"string"}},
  {"title":"Duplicate","current_node":"d","mapping":{
    "d":{"message":{"author":{"role":"first"}}},
    "d":{"message":{"author":{"role":"second"}}}}},
  {"title":"   ","id":"fallback","current_node":"s","mapping":{
    "s":{"parent":"s","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["self"]}}}}},
  {"title":"Array mapping","mapping":[]}
])";

// Six entries, the last one empty, stand before any message. A field the conversation lacks leaves
// its label with nothing after it, and the title keeps its outer spaces here, unlike in the top
// caption.
QStringList Header(const QString& id, const QString& title, const QString& created, const QString& updated,
                   const QString& current) {
    return {u"Conversation ID : "_s + id,      u"Title           : "_s + title,   u"Create Time     : "_s + created,
            u"Update Time     : "_s + updated, u"Current Node    : "_s + current, QString()};
}

// Six entries for one message. A text of several lines is still a single entry, with its breaks as
// CR LF: the fixture's "question\nsecond line" is expected as "question\r\nsecond line". Qt
// compares a null and an empty string as equal, so {} stands for any empty field.
QStringList Block(const QString& role, const QString& time, const QString& text) {
    return {
        u"-----------------------------"_s, u"Role : "_s + role, u"Time : "_s + time, u"Text : "_s, text, QString()};
}

// A row without a failure has a top caption, and a row with a failure has none and no captions,
// but its memo may still hold the header.
struct TranscriptCase {
    const char* name;
    // Position in kConversations, whose 12 elements include the bare 42 at 0. The valid range is
    // therefore 0 to 11, and the rows with -1 and 12 test just outside both ends.
    int index;
    // A header, then one block for each shown message. In the cycle case the walk goes from "a" to
    // "b" and stops when "b" names "a" again, so reversing it gives B, then A.
    QStringList memo;  // the additions
    // Empty when no tree is to be shown. A title of nothing but spaces becomes "(no title)", and "
    // Branch  " becomes "Branch".
    std::optional<QString> topCaption;
    // One for each shown message, in memo order. System messages without visible text are left
    // out, whatever the case of the role, while empty user and blank tool messages stay: the
    // "System" conversation has five nodes and three captions.
    QStringList captions;
    // An index out of range or an element that is no object fails with an empty memo; a mapping
    // that is absent or no object fails after the header has been written.
    std::optional<QString> failure;
};

using test::PrintTo;

// GoogleTest runs the TEST_P cases and the TEST_F tests as two suites, so the document is parsed
// and freed once for each. A TEST_F body has no parameter and must not call GetParam().
class BuildConversationViewTest : public ::testing::TestWithParam<TranscriptCase> {
protected:
    // The suite hooks are static, so the document is handed from its unique_ptr to a static
    // pointer that TearDownTestSuite has to delete.
    static void SetUpTestSuite() { doc_ = JsonDocument::fromBytes(kConversations).release(); }
    static void TearDownTestSuite() {
        delete doc_;
        // Leaves no dangling pointer behind before the other suite using this fixture sets up its
        // own document.
        doc_ = nullptr;
    }
    // Owned by the fixture class; tests only read it, so their order does not matter.
    static JsonDocument* doc_;
};

JsonDocument* BuildConversationViewTest::doc_ = nullptr;

TEST_P(BuildConversationViewTest, FillsTheViews) {
    const TranscriptCase& c = GetParam();
    const ConversationView view = BuildConversationView(doc_, c.index);
    EXPECT_EQ(view.failure, c.failure);
    EXPECT_EQ(view.memoAdditions, c.memo);
    // Checked apart from the caption text, so that a missing top node is told from one with the
    // wrong caption.
    EXPECT_EQ(view.hasTopNode, c.topCaption.has_value());
    if (c.topCaption) {
        // The expected caption is read only when there is one, as dereferencing an empty optional
        // is undefined.
        EXPECT_EQ(view.topCaption, *c.topCaption);
    }
    QStringList captions;
    // Only the captions are compared here; the records behind the nodes are checked in
    // NodesCarryTheirRecords.
    for (const MessageNode& node : view.nodes) captions.append(node.caption);
    EXPECT_EQ(captions, c.captions);
}

// clang-format off
const TranscriptCase kTranscriptCases[] = {
    {"NotAnObject", 0, {}, std::nullopt, {}, QString::fromUtf16(kNotAConversationMessage)},
    {"BelowRange", -1, {}, std::nullopt, {}, QString::fromUtf16(kIndexOutOfRangeMessage)},
    {"AtCount", 12, {}, std::nullopt, {}, QString::fromUtf16(kIndexOutOfRangeMessage)},
    {"NoMapping", 1,
     Header(u"c1"_s, u"No mapping"_s, u"1970/01/02 00:00:00"_s, u"1970/01/03 00:00:00"_s, u"n"_s),
     std::nullopt, {}, QString::fromUtf16(kNoMappingMessage)},
    {"MappingIsArray", 11, Header({}, u"Array mapping"_s, {}, {}, {}), std::nullopt, {},
     QString::fromUtf16(kNoMappingMessage)},
    {"BranchOfThree", 2,
     Header(u"c2"_s, u"  Branch  "_s, {}, {}, u"cur"_s)
         + Block(u"user"_s, u"1970/01/02 00:00:00"_s, u"question\r\nsecond line"_s)
         + Block(u"assistant"_s, {}, u"answer"_s),
     u"Branch"_s, {u"[user] question second line"_s, u"[assistant] answer"_s}, std::nullopt},
    {"CycleStopsBeforeRepeating", 3,
     Header(u"cycle"_s, u"Cycle"_s, {}, {}, u"a"_s) + Block(u"user"_s, {}, u"B"_s) + Block(u"assistant"_s, {}, u"A"_s),
     u"Cycle"_s, {u"[user] B"_s, u"[assistant] A"_s}, std::nullopt},
    {"SystemMessages", 4,
     Header({}, u"System"_s, {}, {}, u"t1"_s) + Block(u"SYSTEM"_s, {}, u"visible"_s) + Block(u"user"_s, {}, {})
         + Block(u"tool"_s, {}, u"   "_s),
     u"System"_s, {u"[SYSTEM] visible"_s, u"[user] "_s, u"[tool]    "_s}, std::nullopt},
    {"CurrentNodeNotInMapping", 5, Header({}, u"Ghost"_s, {}, {}, u"ghost"_s), u"Ghost"_s, {}, std::nullopt},
    {"EmptyCurrentNode", 6, Header({}, {}, {}, {}, {}), u"(no title)"_s, {}, std::nullopt},
    {"NullCurrentNodeFindsNullMember", 7,
     Header({}, u"Null current"_s, {}, {}, u"null"_s) + Block(u"user"_s, {}, u"via null"_s),
     u"Null current"_s, {u"[user] via null"_s}, std::nullopt},
    {"NodeThatIsNoObject", 8, Header({}, u"Not a node"_s, {}, {}, u"x"_s), u"Not a node"_s, {}, std::nullopt},
    {"FirstOfDuplicateNodes", 9,
     Header({}, u"Duplicate"_s, {}, {}, u"d"_s) + Block(u"first"_s, {}, {}), u"Duplicate"_s, {u"[first] "_s},
     std::nullopt},
    {"SelfParentShownOnce", 10,
     Header(u"fallback"_s, u"   "_s, {}, {}, u"s"_s) + Block(u"user"_s, {}, u"self"_s), u"(no title)"_s,
     {u"[user] self"_s}, std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, BuildConversationViewTest, ::testing::ValuesIn(kTranscriptCases), test::CaseName());

// The parent id stays in the record even when that parent is not shown: "first" has a null message
// and gets no node, yet "mid" still names it. "other" is missing because it is not an ancestor of
// "cur".
TEST_F(BuildConversationViewTest, NodesCarryTheirRecords) {
    const ConversationView view = BuildConversationView(doc_, 2);
    ASSERT_EQ(view.nodes.size(), 2u);
    EXPECT_EQ(view.nodes[0].data.Id, u"mid"_s);
    EXPECT_EQ(view.nodes[0].data.ParentId, u"first"_s);
    EXPECT_EQ(view.nodes[0].data.CreateTime, 86400);
    EXPECT_EQ(view.nodes[1].data.Id, u"cur"_s);
    EXPECT_EQ(view.nodes[1].data.Text, u"answer"_s);
}

TEST_F(BuildConversationViewTest, PaneLinesSplitTheMessageText) {
    const QStringList lines = BuildConversationView(doc_, 2).paneLines();
    // Six header lines, seven for the first message because its text takes two, and six for the
    // second: 19 in all. The first text thus starts at 6 + 4 = 10, after the separator, role, time
    // and text label.
    ASSERT_EQ(lines.size(), 6 + 7 + 6);
    EXPECT_EQ(lines[10], u"question"_s);
    EXPECT_EQ(lines[11], u"second line"_s);
    EXPECT_EQ(lines[12], QString());
}

TEST_F(BuildConversationViewTest, RaiseFailureThrowsTheMessage) {
    try {
        BuildConversationView(doc_, 1).raiseFailure();
        // Needed because a raiseFailure() that simply returned would otherwise pass this block
        // without any check.
        FAIL() << "no exception";
    } catch (const Failure& e) {
        EXPECT_EQ(e.message(), QString::fromUtf16(kNoMappingMessage));
    }
    // A view without a failure must return normally, so callers can call raiseFailure()
    // unconditionally.
    EXPECT_NO_THROW(BuildConversationView(doc_, 2).raiseFailure());
}

// A null document and a root that is an object give the same message, distinct from the one for a
// bad index, and leave the view empty.
TEST(BuildConversationView, NothingLoaded) {
    const auto objectRoot = JsonDocument::fromBytes(R"({"a":[]})");
    const JsonDocument* documents[] = {nullptr, objectRoot.get()};
    for (const JsonDocument* doc : documents) {
        const ConversationView view = BuildConversationView(doc, 0);
        EXPECT_EQ(view.failure, QString::fromUtf16(kNoDocumentMessage));
        EXPECT_TRUE(view.memoAdditions.isEmpty());
        EXPECT_FALSE(view.hasTopNode);
        EXPECT_TRUE(view.nodes.empty());
    }
}

TEST(BuildConversationView, LongParentChainIsWalkedToItsEnd) {
    // A chain of 20000 nodes listed newest first: each lookup must not scan the mapping.
    constexpr int kNodes = 20000;
    std::string json = R"([{"current_node":"n)";
    json.append(std::to_string(kNodes - 1)).append(R"(","mapping":{)");
    // Node 19999 is written first and node 0 last. Searching from the front for each parent would
    // take 1 + 2 + ... + 20000 steps, about 200 million, and would show as a very slow test.
    for (int i = kNodes - 1; i >= 0; --i) {
        const std::string parent = i > 0 ? std::to_string(i - 1) : std::string();
        json.append("\"n").append(std::to_string(i)).append("\":{\"parent\":\"");
        // Node 0 keeps an empty parent string, which ends the walk.
        if (i > 0) json.append("n").append(parent);
        json.append(R"(","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[")");
        json.append(std::to_string(i)).append("\"]}}}");
        if (i > 0) json.push_back(',');
    }
    json += "}}]";
    const auto doc = JsonDocument::fromBytes(json);
    const ConversationView view = BuildConversationView(doc.get(), 0);
    ASSERT_EQ(view.nodes.size(), static_cast<std::size_t>(kNodes));
    // The walk starts at node 19999, so finding node 0 in front also proves that the order was
    // reversed.
    EXPECT_EQ(view.nodes.front().caption, u"[user] 0"_s);
    EXPECT_EQ(view.nodes.back().caption, u"[user] 19999"_s);
}

// Damaged copies of the fixture: whatever parses must show without a crash,
// a hang or a message of its own.
TEST(BuildConversationView, SurvivesDamagedDocuments) {
    const QString messages[] = {QString::fromUtf16(kNotAConversationMessage), QString::fromUtf16(kNoMappingMessage)};
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', 'a', 'n', '0', ' '};
    // A fixed seed repeats the same damage on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> where(0, kConversations.size() - 1);
    std::uniform_int_distribution<std::size_t> what(0, std::size(replacements) - 1);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        // Starts from the intact fixture each round, so damage does not pile up and many copies
        // still parse.
        std::string damaged(kConversations);
        // One to three edits, by round. An edit may hit the same place twice or put back the
        // character that was there.
        for (int edits = 1 + round % 3; edits > 0; --edits) damaged[where(random)] = replacements[what(random)];
        std::unique_ptr<JsonDocument> doc;
        try {
            doc = JsonDocument::fromBytes(damaged);
        } catch (const Failure&) {
            // Text that no longer parses is an accepted outcome; any other exception type escapes
            // and fails the test.
            continue;
        }
        ++parsed;
        for (int i = 0; i < static_cast<int>(doc->rootCount()); ++i) {
            const ConversationView view = BuildConversationView(doc.get(), i);
            if (view.failure) {
                EXPECT_TRUE(*view.failure == messages[0] || *view.failure == messages[1]) << damaged;
            }
            // Ties the memo to the nodes: two messages need 6 * (1 + 2) = 18 entries, a
            // conversation without a mapping 6 * (1 + 0) = 6, and an element that is no object 0.
            EXPECT_EQ(view.memoAdditions.size(),
                      6 * (view.failure == messages[0] ? 0 : 1 + static_cast<qsizetype>(view.nodes.size())));
        }
    }
    // Guards against a loop that passes only because nearly every copy was rejected by the parser.
    EXPECT_GT(parsed, 100);
}

}  // namespace
}  // namespace pd
