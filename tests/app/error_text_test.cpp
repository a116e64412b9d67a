/*
 * Runs a table of messages through the error box's text rule and compares the whole result. The
 * last character alone decides: '/' (0x2F) gains a full stop because it is above '.' (0x2E), while
 * '-' (0x2D), a space or a line break does not.
 */
#include "app/error_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyAfterACharacterThatSortsAboveIt) {
    const struct {
        const char16_t* message;
        const char16_t* text;
    } cases[] = {
        {u"", u""},
        {u"JSON parse error", u"JSON parse error."},
        {u"Done.", u"Done."},
        {u"Really!", u"Really!"},  // '!' sorts below '.'
        {u"a,", u"a,"},            // ','
        {u"a-", u"a-"},            // '-', just below '.'
        {u"a/", u"a/."},           // '/', just above '.'
        {u"count 0", u"count 0."},
        {u"line\r\n", u"line\r\n"},
        {u"trailing ", u"trailing "},
        {u"ルートが配列ではありません", u"ルートが配列ではありません."},
        {u"終わり。", u"終わり。."},  // U+3002 sorts above '.'
    };
    for (const auto& c : cases) {
        const QString message = QString::fromUtf16(c.message);
        EXPECT_EQ(pd::ErrorBoxText(message), QString::fromUtf16(c.text)) << message.toStdString();
    }
}

}  // namespace
