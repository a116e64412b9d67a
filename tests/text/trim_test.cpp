#include "text/trim.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(Trim, RemovesCodesUpToSpaceAtBothEndsOnly) {
    EXPECT_EQ(Trim(u" \t\r\n a b \x01"_qs), u"a b"_qs);
    EXPECT_EQ(Trim(u"\u3000a\u3000"_qs), u"\u3000a\u3000"_qs);
    EXPECT_EQ(Trim(u"   "_qs), QString());
}

}  // namespace
}  // namespace pd
