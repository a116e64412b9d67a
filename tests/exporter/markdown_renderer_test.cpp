// The pages are written on two cores at once, so the Markdown of two
// messages may be turned into HTML at the same moment: each must come out as
// it does alone. (The library keeps the characters that start an extension's
// inline, such as a bare address, in one table for the whole process, and a
// parse that ends clears them while another parse may be reading them.)
#include "exporter/markdown_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace pd {
namespace {

TEST(MarkdownRenderer, TwoThreadsAtOnceRenderAsOneAlone) {
    std::string markdown;
    for (int i = 0; i < 40; ++i)
        markdown += "See www.example.com/page" + std::to_string(i) +
                    " and https://example.org/q?x=" + std::to_string(i) + " or ~~old~~ text.\n\n";
    std::string alone;
    AppendMarkdownAsHtml(alone, markdown);
    ASSERT_NE(alone.find("<a href=\"http://www.example.com/page7\""), std::string::npos) << alone;

    std::atomic<int> differing{0};
    auto render = [&] {
        for (int round = 0; round < 300; ++round) {
            std::string html;
            AppendMarkdownAsHtml(html, markdown);
            if (html != alone) ++differing;
        }
    };
    std::thread other(render);
    render();
    other.join();
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace pd
