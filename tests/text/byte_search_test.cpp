#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pd {
namespace {

using namespace std::string_view_literals;

void Put(std::string& buffer, std::size_t at, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && at + i < buffer.size(); ++i) buffer[at + i] = bytes[i];
}

// Every range length and needle position around the 16- and 32-byte steps
// of the vector loops, a needle that runs over the range end, a near miss
// (first and last byte right, a middle one wrong) before it, and copies of
// the needle just past the end, where the loops may read but must not find.
class FindBytesKernel : public testing::TestWithParam<ByteSearchKernel> {};

TEST_P(FindBytesKernel, AgreesWithAPlainSearchAtEveryPositionAndRangeEnd) {
    const ByteSearchKernel kernel = GetParam();
    if (!IsAvailable(kernel)) GTEST_SKIP() << "not on this processor";
    const std::string_view needles[] = {"x"sv, "xy"sv, "xyz"sv, "x\0x"sv, "abcdefghijklmnopqrstuvwxyz0123456789ABCD"sv};
    for (const std::string_view needle : needles) {
        std::string nearMiss(needle);
        if (nearMiss.size() > 2) nearMiss[1] = '#';
        for (std::size_t length = 0; length <= 80; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string buffer(length, '.');
                buffer += std::string(needle) + std::string(needle) + std::string(64, '\0');
                if (needle.size() > 2 && at > needle.size()) Put(buffer, at - needle.size() - 1, nearMiss);
                Put(buffer, at, needle);
                const std::size_t expected = std::string_view(buffer.data(), length).find(needle);
                EXPECT_EQ(FindBytesWith(kernel, buffer.data(), buffer.data() + length, needle), expected)
                    << "needle size " << needle.size() << ", length " << length << ", at " << at;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, FindBytesKernel,
                         testing::Values(ByteSearchKernel::Portable, ByteSearchKernel::Sse2, ByteSearchKernel::Avx2),
                         [](const testing::TestParamInfo<ByteSearchKernel>& param) {
                             switch (param.param) {
                                 case ByteSearchKernel::Sse2:
                                     return "Sse2";
                                 case ByteSearchKernel::Avx2:
                                     return "Avx2";
                                 default:
                                     return "Portable";
                             }
                         });

}  // namespace
}  // namespace pd
