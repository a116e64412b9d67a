/*
 * Checks the short strings of the tree and the lines of the details pane. ShortText makes a single
 * line of limited length, NodeCaption puts the role before it, and TopCaption trims a title.
 * NodeDetails gives entries that may still contain breaks, which SplitPaneLines then turns into
 * lines.
 */
#include "view/tree_captions.h"

#include "view/node_details.h"
#include "view/pane_lines.h"

#include "json_helpers.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <random>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

struct TextCase {
    QString text;
    QString expected;
};

// The length is judged after joining: 79 units and a CR LF are 81 before but 80 after, so no dots
// are added.
TEST(ShortText, JoinsLinesAndCutsAtEightyCodeUnits) {
    const QString eighty(80, u'x');
    const QString emoji = u"\U0001F600"_s;  // two code units
    const TextCase cases[] = {
        {u"ab\r\ncd"_s, u"ab cd"_s},
        {u"ab\ncd"_s, u"ab cd"_s},
        {u"ab\rcd"_s, u"ab\rcd"_s},  // a lone CR is no line break here
        {u"a\n\r\nb"_s, u"a  b"_s},  // the CR LF goes first, then the LF
        {u"a\r\r\nb"_s, u"a\r b"_s},
        {eighty, eighty},
        {eighty + u"y"_s, eighty + u"..."_s},
        {QString(79, u'x') + u"\r\n"_s, QString(79, u'x') + u" "_s},
        {QString(80, u'x') + u"\r\n"_s, eighty + u"..."_s},
        {QString(79, u'x') + emoji, QString(79, u'x') + emoji.front() + u"..."_s},  // counted in code units
        {QString(78, u'x') + emoji, QString(78, u'x') + emoji},
        {u""_s, u""_s},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(ShortText(c.text), c.expected);
    }
}

// The caption of a long text is made from its beginning only: the same as
// from the whole text, line breaks at the cut included.
TEST(ShortText, OfALongTextAsOfTheWholeText) {
    // Plain reference version working on the whole text. CR LF has to be replaced before LF, or
    // its CR would be left behind.
    const auto whole = [](QString line) {
        line.replace(u"\r\n"_s, u" "_s);
        line.replace(QChar(u'\n'), QChar(u' '));
        if (line.size() > kShortTextLength) line = line.left(kShortTextLength) + u"..."_s;
        return line;
    };
    std::mt19937 random(2026);
    // Four of the five choices are break characters, so CR LF pairs often fall right at the cut.
    const char16_t alphabet[] = {u'a', u'\r', u'\n', u'\n', u'\r'};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    // Covers texts below, at and well above the limit of 80.
    std::uniform_int_distribution<int> length(70, 200);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int i = length(random); i > 0; --i) text += QChar(alphabet[pick(random)]);
        ASSERT_EQ(ShortText(text), whole(text)) << ::testing::PrintToString(text);
    }
}

// U+3000 must survive, so QString::trimmed() would not do: it strips that space too. A title
// reading "null" is ordinary text.
TEST(TreeCaptions, TopCaptionIsTheTrimmedTitle) {
    const TextCase cases[] = {
        {u"  Title \t"_s, u"Title"_s}, {u" \t \r\n"_s, u"(no title)"_s}, {u""_s, u"(no title)"_s},
        {u"\u3000"_s, u"\u3000"_s},    {u"null"_s, u"null"_s},
    };
    for (const TextCase& c : cases) EXPECT_EQ(TopCaption(c.text), c.expected);
}

TEST(TreeCaptions, NodeCaptionPutsTheRoleInBrackets) {
    TChatNodeData data;
    data.Role = u"assistant"_s;
    data.Text = u"line one\r\nline two"_s;
    EXPECT_EQ(NodeCaption(data), u"[assistant] line one line two"_s);
    data.Role.clear();
    data.Text.clear();
    // With both fields empty the brackets and the space remain.
    EXPECT_EQ(NodeCaption(data), u"[] "_s);
}

TEST(NodeDetails, GivesRoleLabelTextLabelAndText) {
    TChatNodeData data;
    data.Role = u"user"_s;
    data.Text = u"one\r\ntwo"_s;
    // The text stays one entry with its CR LF; splitting is left to SplitPaneLines.
    EXPECT_EQ(NodeDetails(data), (QStringList{u"Role: user"_s, u"Text:"_s, u"one\r\ntwo"_s}));
    EXPECT_EQ(SplitPaneLines(NodeDetails(data)), (QStringList{u"Role: user"_s, u"Text:"_s, u"one"_s, u"two"_s}));

    // An empty text still takes its line.
    EXPECT_EQ(SplitPaneLines(NodeDetails(TChatNodeData{})), (QStringList{u"Role: "_s, u"Text:"_s, u""_s}));
}

// Unlike in ShortText, a lone CR is a break here. A break at the end opens one more, empty line,
// and an empty entry is a line while an empty list gives none.
TEST(SplitPaneLines, EveryKindOfLineBreakStartsALine) {
    struct Case {
        QStringList additions;
        QStringList lines;
    };
    const Case cases[] = {
        {{}, {}},
        {{u""_s}, {u""_s}},
        {{u"a"_s, u""_s, u"b"_s}, {u"a"_s, u""_s, u"b"_s}},
        {{u"a\r\nb"_s}, {u"a"_s, u"b"_s}},
        {{u"a\rb\nc"_s}, {u"a"_s, u"b"_s, u"c"_s}},
        {{u"a\n\rb"_s}, {u"a"_s, u""_s, u"b"_s}},
        {{u"a\r\n"_s}, {u"a"_s, u""_s}},
        {{u"\r\n"_s, u"x"_s}, {u""_s, u""_s, u"x"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.additions));
        EXPECT_EQ(SplitPaneLines(c.additions), c.lines);
    }
}

}  // namespace
}  // namespace pd
