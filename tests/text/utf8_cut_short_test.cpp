#include "text/utf8_cut_short.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pd {
namespace {

TEST(EndsInsideACharacter, OnlyTheStartOfACharacterThatTheDataEndsBeforeFinishing) {
    const struct {
        std::string_view bytes;
        std::size_t at;
        bool cutShort;
    } cases[] = {
        {"ab\xC3", 2, true},                                     // two-byte character, one byte left
        {"ab\xE3\x81", 2, true},                                 // three bytes, two left
        {"\xF0\x9F\x98", 0, true},                               // four bytes, three left
        {"\xE3", 0, true},         {"ab\xE3\x41", 2, false},     // a wrong second byte
        {"ab\xFF", 2, false},                                    // no lead byte at all
        {"ab\x80", 2, false},                                    // a continuation byte alone
        {"\xC0", 0, false},                                      // an overlong lead
        {"\xE0\x80", 0, false},                                  // an overlong form begun
        {"\xED\xA0", 0, false},                                  // a surrogate begun
        {"\xF4\x90", 0, false},                                  // above U+10FFFF begun
        {"\xF5", 0, false},        {"\xC3\xA9x\xC3", 0, false},  // the bad place is not at the end
        {"ab", 2, false},                                        // nothing left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(EndsInsideACharacter(c.bytes.data(), c.bytes.size(), c.at), c.cutShort);
    }
}

}  // namespace
}  // namespace pd
