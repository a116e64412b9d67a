/*
 * Checks how much of a text PanePrefixLength picks to fill a pane, counting wrapped rows, and that
 * JoinedPrefix and JoinedLength agree with really joining the lines by LF.
 */
#include "view/pane_prefix.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(PanePrefix, FillsThePaneWithWholeLinesOrTheBeginningOfALongOne) {
    const QString pair = u"\U0001F600"_s;  // two units
    const struct {
        const char* name;
        QStringList lines;
        // Rows, then columns. At {4, 3} "abcdefgh" wraps to three rows and "ij" takes the fourth,
        // so "kl" is left out.
        PaneRows pane;
        // Position in the joined text from which the pane is filled. In the long line, 9 with two
        // rows of two columns gives 9 + 2 * 2 = 13 units.
        qsizetype reachPast;
        QString shown;
    } cases[] = {
        {"short lines, one a row", {u"ab"_s, u"cd"_s, u"ef"_s, u"gh"_s}, {2, 10}, 0, u"ab\ncd"_s},
        {"an empty line takes a row", {u""_s, u""_s, u"x"_s}, {2, 10}, 0, u"\n"_s},
        {"a wrapped line takes its rows", {u"abcdefgh"_s, u"ij"_s, u"kl"_s}, {4, 3}, 0, u"abcdefgh\nij"_s},
        {"a long line is cut", {u"abcdefghij"_s, u"kl"_s}, {2, 3}, 0, u"abcdef"_s},
        {"a line that fits exactly ends the prefix", {u"abcdef"_s, u"gh"_s}, {2, 3}, 0, u"abcdef"_s},
        {"a pair is never split", {u"ab"_s + pair + u"cd"_s}, {1, 3}, 0, u"ab"_s + pair},
        {"all of a short text", {u"ab"_s, u"cd"_s}, {5, 10}, 0, u"ab\ncd"_s},
        {"rows past a later position",
         {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s},
         {2, 10},
         6,
         u"a\nb\nc\nd\ne"_s},
        {"rows past a position in a long line", {u"abcdefghijklmnop"_s, u"q"_s}, {2, 2}, 9, u"abcdefghijklm"_s},
        {"a position at a line's end", {u"ab"_s, u"cd"_s, u"ef"_s, u"gh"_s}, {2, 10}, 2, u"ab\ncd"_s},
        {"a position past the end", {u"ab"_s, u"cd"_s}, {2, 10}, 99, u"ab\ncd"_s},
        {"no line", {}, {2, 10}, 0, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype length = PanePrefixLength(c.lines, c.pane, c.reachPast);
        EXPECT_EQ(JoinedPrefix(c.lines, length), c.shown);
        // Always the beginning of the whole text.
        EXPECT_EQ(c.lines.join(u'\n').left(length), c.shown);
        // Separators stand between lines only: "ab" and "cd" make 5, and no lines make 0.
        EXPECT_EQ(JoinedLength(c.lines), c.lines.join(u'\n').size());
    }
}

}  // namespace
}  // namespace pd
