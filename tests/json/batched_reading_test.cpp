// A root array read in batches hands over every element once, in order, as
// the whole index would read it, and reads any element again on demand; a
// text it cannot read fails as the whole reading fails.
#include "base/failure.h"
#include "json/json_document.h"

#include "json_helpers.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

struct Batched {
    std::unique_ptr<JsonDocument> doc;
    std::vector<QString> handedOver;  // element dumps, by root position
    std::vector<std::size_t> firsts;  // firstElement of each batch
    int finished = 0;                 // calls without a batch
};

Batched ReadInBatches(std::string_view json, std::size_t batchWords) {
    Batched result;
    // The batch before stays readable until the next call returns.
    std::shared_ptr<const JsonDocument> previous;
    QString previousFirst;
    const JsonDocument::RootBatchSink sink = [&](std::shared_ptr<const JsonDocument> batch, std::size_t first) {
        EXPECT_EQ(first, result.handedOver.size());
        if (previous) {
            EXPECT_EQ(test::Dump(previous->rootElement(0)), previousFirst);
        }
        if (!batch) {
            ++result.finished;
            return;
        }
        EXPECT_EQ(result.finished, 0);
        result.firsts.push_back(first);
        for (std::size_t k = 0; k < batch->rootCount(); ++k)
            result.handedOver.push_back(test::Dump(batch->rootElement(k)));
        previous = batch;
        previousFirst = result.handedOver[first];
    };
    try {
        result.doc = JsonDocument::fromTextInBatches(PaddedText::copyOf(json), batchWords, sink);
    } catch (...) {
        EXPECT_EQ(result.finished, 1);
        throw;
    }
    EXPECT_EQ(result.finished, 1);
    return result;
}

using test::PrintTo;

struct ArrayCase {
    const char* name;
    std::string json;
};

class BatchedArray : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(BatchedArray, HandsOverAndRereadsWhatTheWholeIndexReads) {
    const auto whole = JsonDocument::fromBytes(GetParam().json);
    std::vector<QString> expected;
    for (std::size_t i = 0; i < whole->rootCount(); ++i) expected.push_back(test::Dump(whole->rootElement(i)));
    for (const std::size_t batchWords : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
        SCOPED_TRACE(batchWords);
        const Batched batched = ReadInBatches(GetParam().json, batchWords);
        EXPECT_EQ(batched.handedOver, expected);
        ASSERT_TRUE(batched.doc->root().isArray());
        EXPECT_EQ(batched.doc->rootCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::unique_ptr<JsonDocument> element = batched.doc->parseRootElement(i);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(test::Dump(element->root()), expected[i]) << "element " << i;
        }
        EXPECT_EQ(batched.doc->parseRootElement(expected.size()), nullptr);
        // No index of the whole stays: the root's word alone.
        EXPECT_LE(batched.doc->indexBytes(), sizeof(std::uint64_t));
    }
    // With one word a batch, each element is a batch of its own.
    EXPECT_EQ(ReadInBatches(GetParam().json, 1).firsts.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BatchedArray,
    ::testing::Values(ArrayCase{"OneNumber", "[1]"}, ArrayCase{"Scalars", "[1,-2.5e3,true,false,null,\"x\"]"},
                      ArrayCase{"Nested", R"([{"a":[1,{"b":[]}],"c":"d"},[[[]]],{},[],"tail"])"},
                      ArrayCase{"SpacesAndBom", "\xEF\xBB\xBF \n[ {\"t\" : \"\xC3\xA9\\n\\u00e9\"} ,\t5 ]\r\n"},
                      ArrayCase{"StringsThatLookLikeBrackets", R"(["]","[{",{"}":"]"}])"},
                      ArrayCase{"ManyConversations",
                                R"([{"title":"a","mapping":{"n":{"message":null}}},{"title":"b"},7,{"title":"c"}])"}),
    test::CaseName());

TEST(BatchedReading, EmptyArrayHandsOverNothing) {
    const Batched batched = ReadInBatches(" [ ] ", 1);
    EXPECT_TRUE(batched.firsts.empty());
    EXPECT_TRUE(batched.doc->root().isArray());
    EXPECT_EQ(batched.doc->rootCount(), 0u);
}

TEST(BatchedReading, RootThatIsNoArrayIsIndexedWhole) {
    const Batched batched = ReadInBatches(R"({"a":[1,2],"b":{"c":"d"}})", 1);
    EXPECT_TRUE(batched.firsts.empty());
    ASSERT_TRUE(batched.doc->root().isObject());
    EXPECT_EQ(test::Dump(batched.doc->root().member("b")), QStringLiteral("{\"c\":\"d\",}"));
    EXPECT_EQ(batched.doc->rootCount(), 0u);
    EXPECT_EQ(batched.doc->parseRootElement(0), nullptr);
}

struct FailureCase {
    const char* name;
    std::string json;
    bool encoding;  // EncodingError, else JsonParseError
};

class BatchedFailure : public ::testing::TestWithParam<FailureCase> {};

// The error a text gets does not depend on how much of it was handed over.
TEST_P(BatchedFailure, FailsAsTheWholeReadingFails) {
    for (const std::size_t batchWords : {std::size_t{1}, std::size_t{1} << 20}) {
        if (GetParam().encoding) {
            EXPECT_THROW(ReadInBatches(GetParam().json, batchWords), EncodingError);
            EXPECT_THROW(JsonDocument::fromBytes(GetParam().json), EncodingError);
        } else {
            EXPECT_THROW(ReadInBatches(GetParam().json, batchWords), JsonParseError);
            EXPECT_THROW(JsonDocument::fromBytes(GetParam().json), JsonParseError);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, BatchedFailure,
                         ::testing::Values(FailureCase{"CutAfterTwoElements", R"([{"a":1},{"b":2},{"c":)", false},
                                           FailureCase{"TrailingComma", "[1,2,]", false},
                                           FailureCase{"TextAfterTheRoot", "[1,2] 3", false},
                                           FailureCase{"BadByteInALaterElement", "[\"ok\",\"ok\",\"\xFF\"]", true},
                                           FailureCase{"BadByteAndBadSyntax", "[\"ok\",\"\xC3\"", true}),
                         test::CaseName());

}  // namespace
}  // namespace pd
