/*
 * Checks that Trim strips spaces and control codes from both ends but keeps inner spaces and
 * U+3000.
 */
#include "text/trim.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(Trim, RemovesCodesUpToSpaceAtBothEndsOnly) {
    EXPECT_EQ(Trim(u" \t\r\n a b \x01"_s), u"a b"_s);
    EXPECT_EQ(Trim(u"\u3000a\u3000"_s), u"\u3000a\u3000"_s);
    EXPECT_EQ(Trim(u"   "_s), QString());
}

}  // namespace
}  // namespace pd
