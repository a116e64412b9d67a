/*
 * Passes exceptions of several types through a std::exception_ptr and compares the text that comes
 * back for each.
 */
#include "base/exception_message.h"

#include "base/failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

TEST(ExceptionMessage, TakesTheTextEachKindOfExceptionCarries) {
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(pd::Failure(QStringLiteral("ルート")))),
              QStringLiteral("ルート"));
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(pd::JsonParseError())), QStringLiteral("JSON parse error"));
    // These bytes are 失敗 in UTF-8, so what() has to be decoded as UTF-8.
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(std::runtime_error("\xE5\xA4\xB1\xE6\x95\x97"))),
              QStringLiteral("失敗"));
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(std::bad_alloc())), QStringLiteral("メモリが足りません"));
    // A thrown int has no what(), and a null pointer holds no exception; both give empty text.
    EXPECT_EQ(pd::ExceptionMessage(std::make_exception_ptr(42)), QString());
    EXPECT_EQ(pd::ExceptionMessage(nullptr), QString());
}

}  // namespace
