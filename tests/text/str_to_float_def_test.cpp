/*
 * Runs StrToFloatDef over accepted and refused spellings and checks the parsed value or the
 * fallback.
 */
#include "text/str_to_float_def.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

namespace pd {
namespace {

TEST(StrToFloatDef, Grammar) {
    struct Case {
        const char16_t* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The fallback passed below is 0, so a 0 row is either a parsed zero or a refusal. Spaces may
    // surround a number, but a tab, U+00A0 or U+3000 may not, and after INF even a space is
    // refused.
    const std::vector<Case> cases = {
        {u"0", 0},       {u"12.5", 12.5},   {u"-3", -3},
        {u"+3", 3},      {u"  7  ", 7},     {u"5.", 5},
        {u".5", 0.5},    {u"1e3", 1000},    {u"1E+3", 1000},
        {u"25e-1", 2.5}, {u"-.5e1", -5},    {u"", 0},
        {u" ", 0},       {u".", 0},         {u"+", 0},
        {u"1e", 0},      {u"1e+", 0},       {u"e5", 0},
        {u"1 2", 0},     {u"0x10", 0},      {u"\t5", 0},
        {u"5\t", 0},     {u"1,5", 0},       {u"1.5.2", 0},
        {u"++1", 0},     {u"\u00A05", 0},   {u"\u30005", 0},
        {u"INF", inf},   {u"  -inf", -inf}, {u"+Inf", inf},
        {u"inf ", 0},    {u"infinity", 0},  {u"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToFloatDef(QStringView(c.text), 0), c.value) << QString::fromUtf16(c.text).toStdString();
    }
    // NaN compares unequal even to itself, so these need isnan.
    EXPECT_TRUE(std::isnan(StrToFloatDef(u"nAn", 0)));
    EXPECT_TRUE(std::isnan(StrToFloatDef(u"  NAN", 0)));
    // A fallback of -1 cannot be mistaken for a parsed zero.
    EXPECT_EQ(StrToFloatDef(u"x", -1), -1);
}

}  // namespace
}  // namespace pd
