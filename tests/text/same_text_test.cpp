#include "text/same_text.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(SameText, IgnoresTheCaseOfAsciiLettersOnly) {
    EXPECT_TRUE(SameText(u"System", u"SYSTEM"));
    EXPECT_TRUE(SameText(u"text", u"TeXt"));
    EXPECT_FALSE(SameText(u"\u00e9", u"\u00c9"));  // only ASCII letters fold
    EXPECT_FALSE(SameText(u"text", u"texts"));
}

}  // namespace
}  // namespace pd
