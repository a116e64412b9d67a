// The reader checks the encoding beside the parser, on a second core once a
// text is big enough: the offset of the first invalid byte and the failure
// reported must not depend on which way the check ran.
#include "json/json_document.h"

#include "base/failure.h"
#include "base/thread_policy.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pd {
namespace {

constexpr std::size_t kSecondCore = thread_policy::kEncodingCheckBytes;

enum class Shape { Json, CutShort, BrokenAtTheStart };

struct EncodingCase {
    const char* name;
    std::size_t size;     // of the whole text
    std::size_t invalid;  // offset of the one 0xFF byte
    Shape shape = Shape::Json;
    bool bom = false;
};

using test::PrintTo;

// ["aaa...a"] of `size` bytes, or with a BOM first, one byte made 0xFF, and
// the syntax broken when the case asks.
std::string Text(const EncodingCase& c) {
    const std::string head = c.bom ? "\xEF\xBB\xBF[\"" : "[\"";
    std::string text = head + std::string(c.size - head.size() - 2, 'a') + "\"]";
    if (c.shape == Shape::CutShort) text.resize(text.size() - 2);
    if (c.shape == Shape::BrokenAtTheStart) text[head.size() - 1] = 'x';
    text[c.invalid] = '\xFF';
    return text;
}

const std::vector<EncodingCase> kCases = {
    {"small_first_letter", 64, 2},
    {"small_last_letter", 64, 61},
    {"below_second_core_first_letter", kSecondCore - 1, 2},
    {"below_second_core_last_letter", kSecondCore - 1, kSecondCore - 4},
    {"at_second_core_first_letter", kSecondCore, 2},
    {"at_second_core_middle", kSecondCore, kSecondCore / 2},
    {"at_second_core_last_letter", kSecondCore, kSecondCore - 3},
    {"at_second_core_closing_bracket", kSecondCore, kSecondCore - 1},
    {"above_second_core_first_letter", kSecondCore + 1, 2},
    {"above_second_core_at_its_size", kSecondCore + 70, kSecondCore},
    {"above_second_core_last_letter", kSecondCore + 1, kSecondCore - 2},
    {"with_a_bom_counts_the_bom", kSecondCore + 3, 7, Shape::Json, true},
    // Also no JSON: the text could not have been read, so that is what is told.
    {"small_and_cut_short", 64, 30, Shape::CutShort},
    {"small_and_broken_before_it", 64, 30, Shape::BrokenAtTheStart},
    {"big_and_cut_short", kSecondCore + 3, kSecondCore - 10, Shape::CutShort},
    {"big_and_broken_before_it", kSecondCore + 1, kSecondCore - 10, Shape::BrokenAtTheStart},
    {"big_and_broken_right_at_it", kSecondCore, 1, Shape::BrokenAtTheStart},
};

class EncodingCheck : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingCheck, ReportsTheFirstInvalidByte) {
    const EncodingCase& c = GetParam();
    const std::string text = Text(c);
    ASSERT_EQ(text.size(), c.shape == Shape::CutShort ? c.size - 2 : c.size);
    std::optional<qint64> reported;
    try {
        JsonDocument::fromBytes(text);
    } catch (const EncodingError& e) {
        reported = e.byteOffset();
    } catch (const JsonParseError&) {
        FAIL() << "told as no JSON";
    }
    EXPECT_EQ(reported, std::optional<qint64>(static_cast<qint64>(c.invalid)));
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodingCheck, testing::ValuesIn(kCases), test::CaseName());

TEST(EncodingCheck, TheSameTextsWithoutTheBadByteParseOrFailAsJson) {
    // The cases above fail for their byte alone, not for their size.
    for (const EncodingCase& c : kCases) {
        std::string text = Text(c);
        text[c.invalid] = c.invalid == text.size() - 1 && c.shape == Shape::Json ? ']' : 'a';
        if (c.shape == Shape::Json) {
            EXPECT_NO_THROW(JsonDocument::fromBytes(text)) << c.name;
        } else {
            EXPECT_THROW(JsonDocument::fromBytes(text), JsonParseError) << c.name;
        }
    }
}

}  // namespace
}  // namespace pd
