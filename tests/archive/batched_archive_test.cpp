// A file read in batches, as a load reads it, lists, finds and reads back the
// same conversations as the same text parsed whole, however the batches fall.
#include "archive/conversation_archive.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"

#include "json_helpers.h"
#include "root_array_split.h"
#include "table_rows.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pd {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameRecords(const std::vector<TConversationData>& a, const std::vector<TConversationData>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].Index, b[i].Index);
        EXPECT_EQ(a[i].ConversationId, b[i].ConversationId);
        EXPECT_EQ(a[i].Title, b[i].Title);
        EXPECT_EQ(a[i].CurrentNode, b[i].CurrentNode);
        EXPECT_TRUE(SameBits(a[i].CreateTime, b[i].CreateTime));
        EXPECT_TRUE(SameBits(a[i].UpdateTime, b[i].UpdateTime));
    }
}

using test::PrintTo;

struct Fixture {
    const char* name;
    const char* file;
};

class BatchedArchive : public ::testing::TestWithParam<Fixture> {};

TEST_P(BatchedArchive, ReadsAsTheWholeDocument) {
    const QString path = QStringLiteral(PARLEYDECK_TEST_DATA "/") + QString::fromLatin1(GetParam().file);
    const auto whole =
        ConversationArchive::fromDocument(JsonDocument::fromText(std::move(ReadExport(path).texts.front().text)));
    ASSERT_GT(whole->records().size(), 1u);
    for (const std::size_t batchWords : {std::size_t{1}, std::size_t{40}, ConversationArchive::kBatchWords}) {
        SCOPED_TRACE(batchWords);
        const auto batched = ConversationArchive::fromTexts(ReadExport(path), batchWords);
        ExpectSameRecords(batched->records(), whole->records());
        for (const QString& term : {QString(), QStringLiteral("the"), QStringLiteral("e"), QStringLiteral("東京"),
                                    QStringLiteral("[user]"), QStringLiteral("zzz-nowhere")})
            ExpectSameRecords(batched->search(term), whole->search(term));
        ASSERT_EQ(batched->elementCount(), whole->elementCount());
        for (std::size_t i = 0; i <= batched->elementCount(); ++i) {
            const ArchiveElement read = batched->element(i);
            EXPECT_EQ(test::Dump(read.value()), test::Dump(whole->element(i).value())) << "element " << i;
        }
    }
}

// A load for a command that never searches lists the same and finds nothing.
TEST_P(BatchedArchive, LeavesTheSearchTextOutWhenAsked) {
    const QString path = QStringLiteral(PARLEYDECK_TEST_DATA "/") + QString::fromLatin1(GetParam().file);
    const auto prepared = ConversationArchive::load(path);
    const auto leftOut = ConversationArchive::load(path, SearchText::LeftOut);
    ExpectSameRecords(leftOut->records(), prepared->records());
    EXPECT_FALSE(prepared->search(QString()).empty());
    EXPECT_TRUE(leftOut->search(QString()).empty());
    EXPECT_TRUE(leftOut->search(QStringLiteral("e")).empty());
    EXPECT_EQ(leftOut->searchMemoryBytes(), 0u);
}

// An export split over several texts (one of them empty) lists, finds and
// reads back what the texts joined into one give. The texts are large
// enough that a batch's search text is written on a second core, and a
// text's last batch is still being written when the next text is parsed.
TEST_P(BatchedArchive, ReadsTextsInTurnAsOneText) {
    const std::string fixture = test::ReadTestData(GetParam().file);
    const std::vector<std::string> elements = test::RootArrayElements(fixture);
    ASSERT_FALSE(elements.empty());
    // 300 copies of the fixture's elements, or as many as make 32 MiB where
    // that is fewer: several batches of the default size in each text all the
    // same. The count is then rounded up to 300's remainder by 7, so that each
    // text ends on the same elements as with 300 copies (the texts take the
    // copies' elements by sevens). 300 copies of the 1 MB fixture made 300 MB,
    // a minute under the sanitizers, and found no more.
    const std::size_t enough = std::size_t{32} << 20;
    std::size_t copies = 300;
    if (copies * fixture.size() > enough) {
        copies = enough / fixture.size() + 1;
        copies += (300 % 7 + 7 - copies % 7) % 7;
    }
    std::vector<std::vector<std::string>> parts(4);
    for (std::size_t k = 0; k < copies * elements.size(); ++k)
        parts[k % 7 < 4 ? 0 : 2].push_back(elements[k % elements.size()]);
    parts[3] = {elements.front()};
    std::vector<std::string> joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    const std::string whole = test::RootArrayOf(joined);

    for (const std::size_t batchWords : {std::size_t{1} << 14, ConversationArchive::kBatchWords}) {
        SCOPED_TRACE(batchWords);
        ExportTexts texts;
        texts.split = true;
        for (const auto& part : parts) texts.texts.push_back({PaddedText::copyOf(test::RootArrayOf(part)), {}, {}});
        const auto split = ConversationArchive::fromTexts(std::move(texts), batchWords);
        const auto one = ConversationArchive::fromText(PaddedText::copyOf(whole), batchWords);
        ExpectSameRecords(split->records(), one->records());
        for (const QString& term : {QString(), QStringLiteral("the"), QStringLiteral("東京"), QStringLiteral("zzz")})
            ExpectSameRecords(split->search(term), one->search(term));
        ASSERT_EQ(split->elementCount(), one->elementCount());
        for (std::size_t i = 0; i <= split->elementCount(); i += 97)
            EXPECT_EQ(test::Dump(split->element(i).value()), test::Dump(one->element(i).value())) << "element " << i;
        EXPECT_EQ(test::Dump(split->element(split->elementCount() - 1).value()),
                  test::Dump(one->element(one->elementCount() - 1).value()));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BatchedArchive,
                         ::testing::Values(Fixture{"SampleSmall", "sample-small.json"},
                                           Fixture{"SearchSample", "search-sample.json"},
                                           Fixture{"EdgeCases", "edge-cases.json"}),
                         test::CaseName());

}  // namespace
}  // namespace pd
