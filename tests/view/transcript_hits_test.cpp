/*
 * Checks where TranscriptHits finds a search term in a conversation view. The spans it returns
 * count from the start of the pane lines joined by LF, and OnLines turns them into line and column
 * so that the expected hits can be read against the fixture.
 */
#include "view/transcript_hits.h"

#include "json_helpers.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace pd {
namespace {

constexpr std::string_view kHitConversations = R"([
  {"title":"answer title","current_node":"cur","mapping":{
    "first":{"parent":null,"message":null},
    "mid":{"parent":"first","message":{"author":{"role":"user"},
           "content":{"content_type":"text","parts":["Question?\r\nAn answer line: ANSWER"]}}},
    "other":{"parent":"mid","message":{"author":{"role":"assistant"},
           "content":{"content_type":"text","parts":["answer on another branch"]}}},
    "cur":{"parent":"mid","message":{"author":{"role":"answerer"},
           "content":{"content_type":"text","parts":["answer"]}}}}},
  {"title":"answer","current_node":"only","mapping":{
    "only":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["nothing here"]}}},
    "side":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["answer"]}}}}}
])";

// A hit as a reader finds it: the pane line and the column it starts at.
struct LineHit {
    qsizetype line;
    qsizetype column;
    qsizetype length;
    friend bool operator==(const LineHit&, const LineHit&) = default;
};

// The lines must be the ones the spans were measured on, since the offsets mean nothing in another
// text.
std::vector<LineHit> OnLines(const QStringList& lines, const std::vector<TextSpan>& spans) {
    std::vector<LineHit> hits;
    for (const TextSpan& span : spans) {
        qsizetype line = 0;
        qsizetype lineStart = 0;
        while (line + 1 < lines.size() && lineStart + lines[line].size() < span.start) {
            lineStart += lines[line].size() + 1;
            ++line;
        }
        hits.push_back({line, span.start - lineStart, span.length});
    }
    return hits;
}

TEST(TranscriptHits, MarksTheTermInTheShownMessageTextsOnly) {
    const auto doc = test::Parse(kHitConversations);
    const ConversationView view = BuildConversationView(doc.get(), 0);
    const QStringList lines = view.paneLines();
    // Pins the layout first, so that a shifted line stops the test here instead of looking like a
    // wrong hit.
    ASSERT_EQ(lines[11], QStringLiteral("An answer line: ANSWER"));
    ASSERT_EQ(lines[17], QStringLiteral("answer"));

    // Not the title in the header, not the role "answerer", not the other branch.
    const std::vector<TextSpan> hits = TranscriptHits(view, u"Answer");
    // The search ignores case and finds both places in one line: "An " puts the first at column 3,
    // "An answer line: " the second at 16.
    EXPECT_EQ(OnLines(lines, hits), (std::vector<LineHit>{{11, 3, 6}, {11, 16, 6}, {17, 0, 6}}));
    const QString pane = lines.join(u'\n');
    // Cuts the spans out of the LF-joined pane; offsets counted with the message's CR LF would
    // land one unit late.
    for (const TextSpan& hit : hits) EXPECT_EQ(pane.mid(hit.start, hit.length).toLower(), QStringLiteral("answer"));
}

TEST(TranscriptHits, NothingWhenTheHitLiesElsewhereOrTheTermIsBlank) {
    const auto doc = test::Parse(kHitConversations);
    // "side" holds the term but is no ancestor of "only", so it is not shown.
    const ConversationView titleOnly = BuildConversationView(doc.get(), 1);
    EXPECT_TRUE(TranscriptHits(titleOnly, u"answer").empty());  // in its title and off the branch only

    const ConversationView shown = BuildConversationView(doc.get(), 0);
    for (const char16_t* blank : {u"", u"  ", u"\t"}) EXPECT_TRUE(TranscriptHits(shown, blank).empty());
    EXPECT_EQ(TranscriptHits(shown, u" line").size(), 1u);  // leading spaces count when there is more
}

}  // namespace
}  // namespace pd
