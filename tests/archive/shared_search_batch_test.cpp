// A batch's search text written by two threads, one from each end, gives the
// index that one thread writing it in order gives, wherever the two meet.
#include "archive/shared_search_batch.h"

#include "json_helpers.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pd {
namespace {

std::string BatchExport() {
    std::string json = "[";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) json += ',';
        if (i % 50 == 49) json += "17,";  // not a conversation, yet it takes a position
        const std::string text = i % 5 == 0 ? "\xE6\x9D\xB1\xE4\xBA\xAC " + n : "needle " + std::to_string(i % 7);
        json += R"({"title":"Topic )" + n + R"(","mapping":{"m":{"message":{"author":{"role":"user"},)" +
                R"("content":{"content_type":"text","parts":[")" + text + R"("]}}}}})";
    }
    return json + "]";
}

const std::vector<QString> kBatchTerms = {QStringLiteral("topic 12"), QStringLiteral("NEEDLE 3"),
                                          QStringLiteral("東京 1"),   QStringLiteral("[user]"),
                                          QStringLiteral("absent"),   QString()};

struct Split {
    const char* name;
    // Runs both parts of `batch`, writing into `index` and `side`.
    void (*run)(SharedSearchBatch& batch, SearchIndex& index, SharedSearchBatch::SideText& side);
};

using test::PrintTo;

const Split kSplits[] = {
    {"WriterTakesAll",
     [](SharedSearchBatch& batch, SearchIndex& index, SharedSearchBatch::SideText& side) {
         batch.writeFront(index);
         batch.writeBack(side);
     }},
    {"HelperTakesAll",
     [](SharedSearchBatch& batch, SearchIndex& index, SharedSearchBatch::SideText& side) {
         batch.writeBack(side);
         batch.writeFront(index);
     }},
    {"BothAtOnce",
     [](SharedSearchBatch& batch, SearchIndex& index, SharedSearchBatch::SideText& side) {
         std::thread writer([&] { batch.writeFront(index); });
         batch.writeBack(side);
         writer.join();
     }},
};

class SharedSearchBatchSplit : public testing::TestWithParam<Split> {};

TEST_P(SharedSearchBatchSplit, FindsWhatAnIndexWrittenInOrderFinds) {
    const std::shared_ptr<const JsonDocument> doc = test::Parse(BatchExport());
    const std::vector<std::uint32_t> positions = test::ListedPositions(*doc);
    const SearchIndex expected = SearchIndex::build(*doc, positions);
    ASSERT_EQ(expected.find(QStringLiteral("topic 12")).size(), 11u);  // 12, 120-129

    // Two batches in a row, the side kept from one to the next, as a load
    // keeps it; the threaded split again and again, for different meetings.
    const std::size_t half = positions.size() / 2;
    for (int round = 0; round < 20; ++round) {
        SearchIndex index(1024);
        SharedSearchBatch::SideText side;
        for (const auto& part : {std::span(positions).first(half), std::span(positions).subspan(half)}) {
            std::vector<JsonValue> conversations;
            for (const std::uint32_t position : part) conversations.push_back(doc->rootElement(position));
            SharedSearchBatch batch(std::move(conversations));
            GetParam().run(batch, index, side);
            SharedSearchBatch::appendBack(side, index);
        }
        ASSERT_EQ(index.conversationCount(), positions.size());
        for (const QString& term : kBatchTerms) EXPECT_EQ(index.find(term), expected.find(term)) << term.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Splits, SharedSearchBatchSplit, testing::ValuesIn(kSplits), test::CaseName());

}  // namespace
}  // namespace pd
