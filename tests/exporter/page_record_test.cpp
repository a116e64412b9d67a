// What a page records in its head, read back, and the hash of a page that
// tells the user's edits.

#include "exporter/page_record.h"
#include "exporter/body_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

// Puts a record into a page's head, finds it again and compares its fields and offsets, then
// checks that BodyHash depends on the bytes added and not on how they are split. The two tests
// share no state.
constexpr double kDay = 1709640000;  // 2024-03-05

TEST(PageRecord, ReadsBackWhatItWrites) {
    PageRecord r;
    // The line break would cut the record's line in two if it were written raw.
    r.id = QStringLiteral("id;with=odd%chars\n");
    r.title = QStringLiteral("Title: \"quoted\" <b> 日本");
    r.createTime = kDay + 0.123456;
    // Doubles of this size lie about 2.4e-7 apart, so a microsecond survives, and the exact
    // comparison below fails if the writer rounds it away.
    r.updateTime = kDay + 1e-6;
    r.nodes = 7;
    r.messages = 4;
    r.source = 0x0123456789abcdefull;
    // Above the largest signed 64-bit value, so reading it back as signed would fail.
    r.bodyHash = 0xfedcba9876543210ull;
    r.editedCopy = true;
    const std::string text = "---\nparleydeck: " + PageRecordText(r) + "\n---\nbody";
    const std::optional<FoundRecord> found = FindPageRecord(text);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->record.id, r.id);
    EXPECT_EQ(found->record.title, r.title);
    EXPECT_EQ(found->record.createTime, r.createTime);
    EXPECT_EQ(found->record.updateTime, r.updateTime);
    EXPECT_EQ(found->record.nodes, 7);
    EXPECT_EQ(found->record.messages, 4);
    EXPECT_EQ(found->record.source, r.source);
    EXPECT_EQ(found->record.bodyHash, r.bodyHash);
    EXPECT_TRUE(found->record.editedCopy);
    // The body offset lies just past the line break that ends the record, so one byte less cuts
    // that break off.
    EXPECT_EQ(text.substr(found->bodyOffset), "---\nbody");
    EXPECT_EQ(text.substr(found->hashOffset, 16), "fedcba9876543210");
    // Cut before its line ends, it is not whole.
    EXPECT_FALSE(FindPageRecord(std::string_view(text).substr(0, found->bodyOffset - 1)));
}

TEST(BodyHash, SameBytesAnySplitAndEachByteCounts) {
    const std::string text = "The quick brown fox jumps over the lazy dog, twice: the quick brown fox.";
    BodyHash whole;
    whole.add(text);
    // The text has 72 bytes: steps of 7 leave two over, and 64 splits it into 64 and 8.
    for (std::size_t step : {1u, 3u, 7u, 8u, 9u, 64u}) {
        BodyHash pieces;
        for (std::size_t at = 0; at < text.size(); at += step) pieces.add(std::string_view(text).substr(at, step));
        EXPECT_EQ(pieces.value(), whole.value()) << step;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        // Flips one bit and keeps the length.
        changed[at] ^= 1;
        BodyHash other;
        other.add(changed);
        EXPECT_NE(other.value(), whole.value()) << at;
    }
    BodyHash longer;
    // A zero byte at the end must count, as it would not if a short end were merely padded with
    // zeros.
    longer.add(text + '\0');
    EXPECT_NE(longer.value(), whole.value());
}

}  // namespace
}  // namespace pd
