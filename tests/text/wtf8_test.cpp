// WTF-8 carries the lone surrogates a JSON text may hold in \u escapes: each
// goes out as its own 3-byte form and comes back as the same unit, while a
// pair becomes one 4-byte code point.
#include "text/wtf8.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace pd {
namespace {

struct Wtf8Case {
    const char* name;
    std::u16string units;
    std::string bytes;
};

using test::PrintTo;

// D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = U+1F600, hence F0 9F 98 80, while D83D alone keeps
// its own value in three bytes. The text that holds a NUL needs its explicit length.
const std::vector<Wtf8Case> kCases = {
    {"empty", u"", ""},
    {"ascii", std::u16string(u"a\0z\x7F", 4), std::string("a\0z\x7F", 4)},
    {"two_and_three_bytes", u"\u00E9\u07FF\u0800\u65E5\uFFFF", "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xE6\x97\xA5\xEF\xBF\xBF"},
    {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    {"highest_pair", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    {"lone_high", u"\xD83D", "\xED\xA0\xBD"},
    {"lone_low", u"\xDE00", "\xED\xB8\x80"},
    {"lone_high_at_the_end", u"a\xD800", "a\xED\xA0\x80"},
    {"lone_low_at_the_start", u"\xDFFFz", "\xED\xBF\xBFz"},
    {"low_then_high_stay_two", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
    {"two_highs_then_a_low", u"\xD800\xD800\xDC00", "\xED\xA0\x80\xF0\x90\x80\x80"},
    {"high_then_ascii", u"\xDBFFx\xDC00", "\xED\xAF\xBFx\xED\xB0\x80"},
    {"pair_between_lone_ones", u"\xDC01\xD83D\xDE00\xD801", "\xED\xB0\x81\xF0\x9F\x98\x80\xED\xA0\x81"},
};

class Wtf8RoundTrip : public testing::TestWithParam<Wtf8Case> {};

TEST_P(Wtf8RoundTrip, EncodesToTheBytesAndDecodesBack) {
    const Wtf8Case& c = GetParam();
    EXPECT_EQ(EncodeWtf8(c.units), c.bytes);
    // Starts non-empty to show that DecodeWtf8 appends to its output and leaves what was there.
    std::u16string decoded = u"kept";
    DecodeWtf8(c.bytes, decoded);
    EXPECT_EQ(decoded, u"kept" + c.units);
}

INSTANTIATE_TEST_SUITE_P(Texts, Wtf8RoundTrip, testing::ValuesIn(kCases), test::CaseName());

// Takes Qt's encoder as a second reference for the rows without a lone surrogate.
TEST(Wtf8, IsUtf8WhenNoSurrogateIsAlone) {
    for (const Wtf8Case& c : kCases) {
        bool lone = false;
        for (std::size_t i = 0; i < c.units.size(); ++i) {
            // The extra step passes over the low unit of a pair, which would otherwise be taken
            // for a lone one on the next turn. In D800 D800 DC00 the first unit is lone and the
            // other two pair up.
            if (IsHighSurrogate(c.units[i]) && i + 1 < c.units.size() && IsLowSurrogate(c.units[i + 1]))
                ++i;
            else if (IsHighSurrogate(c.units[i]) || IsLowSurrogate(c.units[i]))
                lone = true;
        }
        // UTF-8 has no form for a lone surrogate, so Qt's output could not match here.
        if (lone) continue;
        const QString text = QString::fromUtf16(c.units.data(), static_cast<qsizetype>(c.units.size()));
        EXPECT_EQ(EncodeWtf8(c.units), text.toUtf8().toStdString()) << c.name;
    }
}

}  // namespace
}  // namespace pd
