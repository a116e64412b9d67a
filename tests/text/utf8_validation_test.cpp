// The UTF-8 check confirms text a vector at a time and walks rejected text
// for the offset, ASCII many bytes a step and the rest byte by byte: neither
// its verdict nor the offset may depend on where a bad sequence falls against
// the blocks and steps, nor on what came before it.
#include "text/utf8_validation.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pd {
namespace {

struct BadSequence {
    const char* name;
    std::string bytes;  // ill-formed from its first byte
};

using test::PrintTo;

const std::vector<BadSequence> kBadSequences = {
    {"stray_continuation", "\x80"},         {"byte_ff", "\xFF"},
    {"lead_without_continuation", "\xC3("}, {"overlong_slash", "\xC0\xAF"},
    {"encoded_surrogate", "\xED\xA0\x80"},  {"above_10ffff", "\xF4\x90\x80\x80"},
    {"three_byte_cut_short", "\xE3\x81("},  {"four_byte_cut_short", "\xF0\x9F\x98("},
};

// Every offset up to past four of the widest steps (64 bytes): each edge of a
// 16-, 32- and 64-byte block, and either side of it.
constexpr std::size_t kLastOffset = 4 * 64 + 3;

class InvalidUtf8Offset : public testing::TestWithParam<BadSequence> {};

TEST_P(InvalidUtf8Offset, IsWhereTheSequenceStartsAfterAnAsciiRun) {
    const std::string& bad = GetParam().bytes;
    for (std::size_t at = 0; at <= kLastOffset; ++at) {
        for (const std::size_t tail : {std::size_t{0}, std::size_t{1}, std::size_t{70}}) {
            std::string text(at, 'a');
            text += bad;
            text.append(tail, 'b');
            EXPECT_EQ(FindInvalidUtf8(text.data(), text.size()), std::optional<std::size_t>(at))
                << "at " << at << ", tail " << tail;
        }
    }
}

TEST_P(InvalidUtf8Offset, IsWhereTheSequenceStartsAfterMultiByteText) {
    // Multi-byte text first leaves the ASCII run misaligned against the steps.
    const std::string lead = "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // 2, 3 and 4 bytes
    const std::string& bad = GetParam().bytes;
    for (std::size_t run = 0; run <= kLastOffset; ++run) {
        const std::string text = lead + std::string(run, 'a') + bad + std::string(40, 'b');
        EXPECT_EQ(FindInvalidUtf8(text.data(), text.size()), std::optional<std::size_t>(lead.size() + run))
            << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, InvalidUtf8Offset, testing::ValuesIn(kBadSequences), test::CaseName());

TEST(Utf8Validation, ASequenceCutShortByTheEndIsReportedWhereItStarts) {
    for (const std::string cut : {"\xC3", "\xE3\x81", "\xF0\x9F\x98", "\xED\xA0"}) {
        for (std::size_t at = 0; at <= kLastOffset; ++at) {
            const std::string text = std::string(at, 'a') + cut;
            EXPECT_EQ(FindInvalidUtf8(text.data(), text.size()), std::optional<std::size_t>(at)) << "at " << at;
        }
    }
}

TEST(Utf8Validation, ValidSequencesAcrossEveryBlockEdgeAreAccepted) {
    for (const std::string ch : {"\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"}) {
        for (std::size_t at = 0; at <= kLastOffset; ++at) {
            const std::string text = std::string(at, 'a') + ch + std::string(70, 'b') + ch;
            EXPECT_EQ(FindInvalidUtf8(text.data(), text.size()), std::nullopt) << "at " << at;
        }
    }
}

}  // namespace
}  // namespace pd
