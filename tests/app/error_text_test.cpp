#include "app/error_text.h"

#include "base/failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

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

TEST(ExceptionMessage, TakesTheTextEachKindOfExceptionCarries) {
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(pd::Failure(QStringLiteral("ルート")))),
              QStringLiteral("ルート"));
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(pd::JsonParseError())), QStringLiteral("JSON parse error"));
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(std::runtime_error("\xE5\xA4\xB1\xE6\x95\x97"))),
              QStringLiteral("失敗"));
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(std::bad_alloc())), QStringLiteral("メモリが足りません"));
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(42)), QString());
    EXPECT_EQ(pd::ExceptionMessage(nullptr), QString());
}

}  // namespace
