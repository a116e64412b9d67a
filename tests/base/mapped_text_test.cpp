// A regular file mapped as the reader's text: the file's bytes followed by
// zeros, and a file changed under the mapping read without a fault and
// reported as changed, except when only its name went elsewhere.
#include "base/padded_text.h"

#include "changed_file.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>

#include <functional>
#include <optional>

namespace pd {
namespace {

using test::FileChange;
using test::PrintTo;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// A byte that tells each position of a file apart from its neighbours, never zero.
char Pattern(std::size_t offset) { return static_cast<char>('A' + (offset * 7 + offset / 251) % 50); }

QByteArray PatternBytes(std::size_t size) {
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[static_cast<qsizetype>(i)] = Pattern(i);
    return bytes;
}

struct OpenFd {
    int fd;
    explicit OpenFd(const QString& path) : fd(open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFd() {
        if (fd >= 0) close(fd);
    }
};

std::optional<PaddedText> MapPath(const QString& path, std::size_t size) {
    const OpenFd file(path);
    EXPECT_GE(file.fd, 0) << path.toStdString();
    return PaddedText::mapFile(file.fd, size);
}

struct SizeRow {
    const char* name;
    std::size_t pages;
    std::ptrdiff_t extra;  // bytes added to (or taken from) the whole pages
    std::size_t size() const { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pages * kPage) + extra); }
};

class MappedTextSize : public testing::TestWithParam<SizeRow> {};

TEST_P(MappedTextSize, IsTheFileFollowedByZerosAndHoldsNoMemoryOfItsOwn) {
    const std::size_t size = GetParam().size();
    const test::ScratchFile file(PatternBytes(size));
    const std::optional<PaddedText> text = MapPath(file.path(), size);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), size);
    EXPECT_EQ(text->buffer().size(), 0u);  // the page cache's pages, not a copy
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(text->data()[i], Pattern(i)) << i;
    // The padding, and a whole zero page after the file's last one.
    const std::size_t zerosEnd = (size + kPage - 1) / kPage * kPage + kPage;
    ASSERT_GE(zerosEnd - size, PaddedText::kPadding);
    for (std::size_t i = size; i < zerosEnd; ++i) ASSERT_EQ(text->data()[i], 0) << i;
    EXPECT_FALSE(text->changedSinceRead());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MappedTextSize,
                         testing::Values(SizeRow{"OneByte", 0, 1}, SizeRow{"JustUnderAPage", 1, -1},
                                         SizeRow{"PaddingPastThePageEnd", 1, -10}, SizeRow{"OneWholePage", 1, 0},
                                         SizeRow{"ThreeWholePages", 3, 0}, SizeRow{"PagesAndABit", 3, 100}),
                         test::CaseName());

struct ChangeRow {
    const char* name;
    FileChange change;
    bool changed;
    // The byte expected at `offset` of a text of `size` afterwards; nothing
    // when any byte will do.
    std::function<std::optional<char>(std::size_t offset, std::size_t size)> expected;
};

std::optional<char> Kept(std::size_t offset, std::size_t) { return Pattern(offset); }
std::optional<char> Zero(std::size_t, std::size_t) { return '\0'; }
std::optional<char> KeptToHalf(std::size_t offset, std::size_t size) {
    return offset < size / 2 ? Pattern(offset) : '\0';
}
std::optional<char> Any(std::size_t, std::size_t) { return std::nullopt; }

class MappedTextChange : public testing::TestWithParam<ChangeRow> {};

TEST_P(MappedTextChange, ReadsEveryByteWithoutAFaultAndTellsWhetherTheFileChanged) {
    const ChangeRow& row = GetParam();
    const std::size_t size = 5 * kPage + 100;
    const test::ScratchFile file(PatternBytes(size));
    const std::optional<PaddedText> text = MapPath(file.path(), size);
    ASSERT_TRUE(text);
    // Every page read once before the change: pages already in place must
    // be lost as well.
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(text->data()[i], Pattern(i)) << i;

    test::ApplyChange(file.path(), row.change);
    for (std::size_t i = 0; i < size + PaddedText::kPadding; ++i) {
        const char got = text->data()[i];
        const std::optional<char> want = i < size ? row.expected(i, size) : std::optional<char>();
        if (want) {
            ASSERT_EQ(got, *want) << i;
        }
    }
    EXPECT_EQ(text->changedSinceRead(), row.changed);
}

INSTANTIATE_TEST_SUITE_P(Changes, MappedTextChange,
                         testing::Values(ChangeRow{"TruncatedToHalf", FileChange::TruncatedToHalf, true, KeptToHalf},
                                         ChangeRow{"TruncatedToNothing", FileChange::TruncatedToNothing, true, Zero},
                                         ChangeRow{"ZerosInPlace", FileChange::ZerosInPlace, true, Zero},
                                         ChangeRow{"RandomBytesInPlace", FileChange::RandomBytesInPlace, true, Any},
                                         ChangeRow{"GrownInPlace", FileChange::GrownInPlace, true, Kept},
                                         ChangeRow{"RenamedOver", FileChange::RenamedOver, false, Kept},
                                         ChangeRow{"Removed", FileChange::Removed, false, Kept}),
                         test::CaseName());

TEST(MappedText, LosesPagesOnlyOnceAndKeepsTellingSo) {
    // A second mapping of the same file, cut short again and read again.
    const std::size_t size = 8 * kPage;
    const test::ScratchFile file(PatternBytes(size));
    std::optional<PaddedText> first = MapPath(file.path(), size);
    std::optional<PaddedText> second = MapPath(file.path(), size);
    ASSERT_TRUE(first && second);
    test::ApplyChange(file.path(), FileChange::TruncatedToHalf);
    EXPECT_EQ(second->data()[size - 1], 0);
    EXPECT_EQ(first->data()[size / 2], 0);
    test::ApplyChange(file.path(), FileChange::TruncatedToNothing);
    EXPECT_EQ(first->data()[0], 0);
    EXPECT_TRUE(first->changedSinceRead());
    EXPECT_TRUE(second->changedSinceRead());
    // Moved, the text keeps its mapping and what it knows.
    const PaddedText moved = std::move(*first);
    EXPECT_EQ(moved.data()[kPage], 0);
    EXPECT_TRUE(moved.changedSinceRead());
}

TEST(MappedText, WhatCannotBeMappedIsLeftToTheCaller) {
    const test::ScratchFile empty{QByteArray()};
    EXPECT_FALSE(MapPath(empty.path(), 0));
    // A size that is no longer the file's: the caller reads what is there.
    const test::ScratchFile small(PatternBytes(100));
    EXPECT_FALSE(MapPath(small.path(), 200));
    // A /proc file says its size is 0.
    EXPECT_FALSE(MapPath(QStringLiteral("/proc/self/status"), 0));
    EXPECT_FALSE(PaddedText().changedSinceRead());
    EXPECT_FALSE(PaddedText::copyOf("[]").changedSinceRead());
}

TEST(MappedTextDeathTest, ABusErrorOutsideTheMappedTextsStillEndsTheProgram) {
    const std::size_t size = 4 * kPage;
    const test::ScratchFile ours(PatternBytes(size), QStringLiteral("ours.json"));
    const test::ScratchFile other(PatternBytes(size), QStringLiteral("other.json"));
    EXPECT_DEATH(
        {
            std::optional<PaddedText> text = MapPath(ours.path(), size);  // the guard is in place
            const OpenFd fd(other.path());
            auto* const foreign = static_cast<volatile char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.fd, 0));
            test::ApplyChange(other.path(), FileChange::TruncatedToNothing);
            if (text && foreign != MAP_FAILED) (void)foreign[size - 1];
        },
        "");
}

}  // namespace
}  // namespace pd
