/*
 * Checks the 16-byte block tests in two stages. The plain Scalar16 versions are first compared
 * with masks worked out by hand, then serve as the reference for Native16 and, in x86 builds, for
 * the 32-byte Avx2 pair test, over blocks from RandomBlock. Bit i of a mask stands for byte i of
 * the block, so a mistake in the plain versions would mislead the later comparisons.
 */
#include "text/simd_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>

namespace pd {
namespace {

using Block = std::array<unsigned char, 64>;

const char* Chars(const Block& block, std::size_t at = 0) { return reinterpret_cast<const char*>(block.data() + at); }

// One block whose every byte sits on an edge of some test, with the masks
// worked out by hand: the plain reference is checked on its own first.
TEST(SimdBytes, ThePlainBlockTestsGiveTheMasksWorkedOutByHand) {
    // The length is given because the text holds a NUL at index 14, where a bare literal would
    // end. That byte is the 0x4000 in the first two masks.
    const std::string text("ab\"\\ \x1F\x20\x7F\x80\xFFzZ{`\0c", 16);
    Block block{};
    for (std::size_t i = 0; i < text.size(); ++i) block[i] = static_cast<unsigned char>(text[i]);

    EXPECT_EQ(simd::Scalar16::stringStops(block.data()), 0x402Cu);       // '"' '\\' 0x1F 0x00
    EXPECT_EQ(simd::Scalar16::asciiStringStops(block.data()), 0x432Cu);  // and 0x80 0xFF
    EXPECT_EQ(simd::Scalar16::nonAscii(block.data()), 0x0300u);
    EXPECT_EQ(simd::Scalar16::equal(block.data(), ' '), 0x0050u);
    // Bit i is set when byte i is the first character and byte i + 1 the second: z at 10 with Z at
    // 11 gives 1 << 10, or 0x0400.
    EXPECT_EQ(simd::Scalar16::equalPair(Chars(block), Chars(block, 1), 'a', 'b'), 0x0001u);
    EXPECT_EQ(simd::Scalar16::equalPair(Chars(block), Chars(block, 1), 'z', 'Z'), 0x0400u);

    char upper[16];
    simd::Scalar16::copyUpperAscii(block.data(), upper);
    EXPECT_EQ(std::string(upper, 16), std::string("AB\"\\ \x1F\x20\x7F\x80\xFFZZ{`\0C", 16));
}

// Random blocks drawn mostly from the bytes at the tests' edges.
Block RandomBlock(std::mt19937& random) {
    static constexpr unsigned char kEdges[] = {0x00, 0x1F, 0x20, '"',  '\\', 'a',  'z',  '`',
                                               '{',  'A',  'Z',  0x7F, 0x80, 0xC3, 0xE3, 0xFF};
    // Draws 0 to 31 for a table of 16: below 16 it picks that edge, otherwise a byte from the full
    // range, so at least about half of the bytes are edges.
    std::uniform_int_distribution<int> pick(0, 2 * static_cast<int>(sizeof kEdges) - 1);
    std::uniform_int_distribution<int> any(0, 255);
    Block block{};
    for (unsigned char& b : block) {
        const int k = pick(random);
        b = k < static_cast<int>(sizeof kEdges) ? kEdges[k] : static_cast<unsigned char>(any(random));
    }
    return block;
}

TEST(SimdBytes, TheNativeBlockTestsAgreeWithThePlainOnes) {
    if constexpr (std::is_same_v<simd::Native16, simd::Scalar16>) {
        GTEST_SKIP() << "this build has no vector type to compare";
    } else {
        std::mt19937 random(20261217);
        for (int round = 0; round < 20000; ++round) {
            const Block block = RandomBlock(random);
            const unsigned char* p = block.data();
            ASSERT_EQ(simd::Native16::stringStops(p), simd::Scalar16::stringStops(p)) << "round " << round;
            ASSERT_EQ(simd::Native16::asciiStringStops(p), simd::Scalar16::asciiStringStops(p)) << "round " << round;
            ASSERT_EQ(simd::Native16::nonAscii(p), simd::Scalar16::nonAscii(p)) << "round " << round;
            // Taking the sought byte from the block makes bit 3 match in each round; an unrelated
            // byte would often compare two empty masks.
            ASSERT_EQ(simd::Native16::equal(p, p[3]), simd::Scalar16::equal(p, p[3])) << "round " << round;
            ASSERT_EQ(simd::Native16::equalPair(Chars(block), Chars(block, 5), Chars(block)[7], Chars(block)[20]),
                      simd::Scalar16::equalPair(Chars(block), Chars(block, 5), Chars(block)[7], Chars(block)[20]))
                << "round " << round;
            char vector[16];
            char plain[16];
            simd::Native16::copyUpperAscii(p, vector);
            simd::Scalar16::copyUpperAscii(p, plain);
            ASSERT_EQ(std::string(vector, 16), std::string(plain, 16)) << "round " << round;
        }
    }
}

#ifdef PD_SIMD_X86
TEST(SimdBytes, TheAvx2PairTestAgreesWithThePlainOneOnBothHalves) {
    if (!simd::HasAvx2()) GTEST_SKIP() << "not on this processor";
    std::mt19937 random(1217);
    for (int round = 0; round < 20000; ++round) {
        const Block block = RandomBlock(random);
        const char x = Chars(block)[3];
        const char y = Chars(block)[40];
        // The expected 32-bit mask joins two 16-bit ones, the second shifted up to bits 16 to 31.
        // The highest byte read is 25 + 15 = 40, still inside the 64-byte block.
        const unsigned plain = simd::Scalar16::equalPair(Chars(block), Chars(block, 9), x, y) |
                               (simd::Scalar16::equalPair(Chars(block, 16), Chars(block, 25), x, y) << 16);
        ASSERT_EQ(simd::Avx2::equalPair(Chars(block), Chars(block, 9), x, y), plain) << "round " << round;
    }
}
#endif

}  // namespace
}  // namespace pd
