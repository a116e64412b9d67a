#include "search/gram_filter.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pd {
namespace {

std::vector<std::uint64_t> FilterOf(std::string_view text) {
    std::vector<std::uint64_t> words(GramFilterWords(text.size()));
    WriteGramFilter(text, words.data(), words.size());
    return words;
}

bool MayOccur(std::string_view text, std::string_view term) {
    const std::vector<std::uint64_t> words = FilterOf(text);
    return GramFilterTerm(term).mayOccurIn(words.data(), words.size());
}

struct SkipCase {
    const char* name;
    std::string term;
    bool canSkip;
};

using test::PrintTo;

class GramFilterSkip : public testing::TestWithParam<SkipCase> {};

// A term needs grams at both its even and its odd offsets; a gram of a
// character outside ASCII takes four bytes.
TEST_P(GramFilterSkip, OnlyTermsWithGramsAtBothOffsetsCanSkip) {
    EXPECT_EQ(GramFilterTerm(GetParam().term).canSkip(), GetParam().canSkip);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GramFilterSkip,
    testing::Values(SkipCase{"Empty", "", false}, SkipCase{"OneByte", "A", false}, SkipCase{"TwoBytes", "AB", false},
                    SkipCase{"ThreeBytes", "THE", true}, SkipCase{"TwoByteCharacter", "\xC3\x89", false},
                    SkipCase{"ThreeByteCharacter", "東", false}, SkipCase{"FourByteCharacter", "🚀", false},
                    SkipCase{"LetterAndTwoByteCharacter", "A\xC3\x89", false}, SkipCase{"TwoIdeographs", "東京", true},
                    SkipCase{"LetterAndEmoji", "A🚀", true}),
    test::CaseName());

// Every piece of every text is found possible, wherever it starts: both
// offsets, the text's first and last bytes, the eight-gram steps and the
// tail after them, characters of every length.
TEST(GramFilter, EveryPieceOfATextMayOccurInIt) {
    const std::string alphabet[] = {"A", "B", " ", "\r\n", "\xC3\x89", "東", "京", "ー", "🚀", "\xED\xA0\xBD"};
    std::mt19937 random(7);
    std::size_t checked = 0;
    for (int round = 0; round < 60; ++round) {
        std::string text;
        std::vector<std::size_t> starts;  // where each character starts
        const std::size_t characters = 1 + random() % 90;
        for (std::size_t i = 0; i < characters; ++i) {
            starts.push_back(text.size());
            text += alphabet[random() % std::size(alphabet)];
        }
        starts.push_back(text.size());
        const std::vector<std::uint64_t> words = FilterOf(text);
        for (std::size_t a = 0; a + 1 < starts.size(); ++a) {
            for (std::size_t b = a + 1; b < starts.size(); ++b) {
                const std::string term = text.substr(starts[a], starts[b] - starts[a]);
                const GramFilterTerm grams(term);
                if (!grams.canSkip()) continue;
                ++checked;
                ASSERT_TRUE(grams.mayOccurIn(words.data(), words.size()))
                    << "text of " << text.size() << " bytes, term at " << starts[a];
            }
        }
    }
    EXPECT_GT(checked, 10000u);
}

struct AbsentCase {
    const char* name;
    std::string text;
    std::string term;
};

class GramFilterAbsent : public testing::TestWithParam<AbsentCase> {};

// Texts of few grams in a filter of many bits: a term of other grams is
// ruled out.
TEST_P(GramFilterAbsent, TermOfOtherGramsIsRuledOut) { EXPECT_FALSE(MayOccur(GetParam().text, GetParam().term)); }

INSTANTIATE_TEST_SUITE_P(Table, GramFilterAbsent,
                         testing::Values(AbsentCase{"AsciiInAscii", std::string(4000, 'A'), "XYZ"},
                                         AbsentCase{"IdeographsInAscii", std::string(4000, 'A'), "東京"},
                                         AbsentCase{"IdeographsInIdeographs",
                                                    [] {
                                                        std::string s;
                                                        for (int i = 0; i < 1000; ++i) s += "東";
                                                        return s;
                                                    }(),
                                                    "東京"},
                                         AbsentCase{"EmptyText", "", "ABC"}),
                         test::CaseName());

}  // namespace
}  // namespace pd
