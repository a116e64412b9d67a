// The big buffers of a load: a block that grows and shrinks by moving pages,
// and the warmer that faults pages in on another thread while they are
// written.
#include "base/page_buffer.h"
#include "base/page_warmer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

namespace pd {
namespace {

const std::size_t kSystemPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

bool IsMapped(const char* at) {
    unsigned char resident = 0;
    return mincore(const_cast<char*>(at), kSystemPage, &resident) == 0 || errno != ENOMEM;
}

bool IsResident(const char* at) {
    unsigned char resident = 0;
    return mincore(const_cast<char*>(at), kSystemPage, &resident) == 0 && (resident & 1) != 0;
}

// A byte that tells each 8-byte word of a block apart.
char WordPattern(std::size_t offset) { return static_cast<char>((offset / 8) * 31 + 7); }

TEST(PageBuffer, ShrinkKeepsTheFrontAndGivesTheRestBack) {
    PageBuffer buffer(64 * kSystemPage);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer.data()[i] = WordPattern(i);
    char* const start = buffer.data();

    buffer.shrink(10 * kSystemPage + 1);  // a part of a page keeps the whole page
    ASSERT_EQ(buffer.size(), 11 * kSystemPage);
    EXPECT_EQ(buffer.data(), start);
    for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer.data()[i], WordPattern(i)) << i;
    EXPECT_TRUE(IsMapped(start + 11 * kSystemPage));   // the guard page, moved down
    EXPECT_FALSE(IsMapped(start + 12 * kSystemPage));  // given back
    EXPECT_FALSE(IsMapped(start + 64 * kSystemPage));  // the old guard page too

    buffer.grow(20 * kSystemPage);  // grows again from the shrunk size, keeping the contents
    for (std::size_t i = 0; i < 11 * kSystemPage; ++i) ASSERT_EQ(buffer.data()[i], WordPattern(i)) << i;
    EXPECT_EQ(buffer.data()[11 * kSystemPage], 0);
}

TEST(PageWarmer, WarmsAheadOfTheWriterWithoutChangingWhatItWrites) {
    // Written from the front while the warmer works, grown (the block moves)
    // half way, as the reader's index is.
    const std::size_t first = 6 * PageWarmer::kStep;
    const std::size_t total = 10 * PageWarmer::kStep;
    PageBuffer block(first);
    PageWarmer warmer(block.data(), block.size(), 4 * PageWarmer::kStep);

    // Before the writer moves, the warmer faults in the pages after its first
    // step, up to its lead and no further.
    const char* ahead = block.data() + 4 * PageWarmer::kStep - kSystemPage;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsResident(ahead) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(IsResident(ahead));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(IsResident(block.data() + 5 * PageWarmer::kStep + kSystemPage));  // beyond its lead

    for (std::size_t at = 0; at < total; at += 8 * kSystemPage) {
        if (at % PageWarmer::kStep == 0) warmer.writerAt(at);
        if (at == first) {
            warmer.hold();
            block.grow(total);
            warmer.moved(block.data(), block.size());
        }
        for (std::size_t i = at; i < at + 8 * kSystemPage; ++i) block.data()[i] = WordPattern(i);
    }
    warmer.hold();
    for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(block.data()[i], WordPattern(i)) << i;
}

}  // namespace
}  // namespace pd
