/*
 * Checks that a single space already counts as text, untrimmed.
 */
#include "text/is_empty_text.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(IsEmptyText, TrimsNothing) {
    EXPECT_TRUE(IsEmptyText(u""));
    EXPECT_FALSE(IsEmptyText(u" "));
}

}  // namespace
}  // namespace pd
