/*
 * Checks that OneLine puts a space in place of each CR LF, lone CR, lone LF, U+2028 and U+2029,
 * without merging neighbouring breaks.
 */
#include "view/one_line.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(OneLine, EveryLineBreakBecomesOneSpace) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {u"plain title"_s, u"plain title"_s},
        {u"ab\r\ncd"_s, u"ab cd"_s},
        {u"ab\ncd"_s, u"ab cd"_s},
        {u"ab\rcd"_s, u"ab cd"_s},
        {u"ab\u2028cd\u2029ef"_s, u"ab cd ef"_s},
        {u"a\n\r\nb"_s, u"a  b"_s},  // an LF, then a CR LF
        {u"a\r\rb"_s, u"a  b"_s},
        {u"\r\n"_s, u" "_s},
        {u"tab\there"_s, u"tab\there"_s},  // only line breaks change
        {u""_s, u""_s},
    };
    for (const auto& c : cases) {
        // Rows have no name, so the escaped input identifies the one that failed.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(OneLine(c.text), c.shown);
    }
}

}  // namespace
}  // namespace pd
