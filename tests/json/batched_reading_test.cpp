// A root array read in batches hands over every element once, in order, as
// the whole index would read it, and reads any element again on demand; a
// text it cannot read fails as the whole reading fails.
#include "base/failure.h"
#include "json/batched_root_reader.h"
#include "json/json_document.h"

#include "json_helpers.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pd {
namespace {

// Outlives the reading, so a test can compare what was handed over and then ask the reader for
// single elements again.
struct Batched {
    std::unique_ptr<BatchedRootReader> reader;
    std::vector<QString> handedOver;  // element dumps, by root position
    // One entry for each take(), so its size is the number of batches.
    std::vector<std::size_t> firsts;  // firstElement() of each batch
    int finished = 0;                 // calls of finish()
};

// Records what it is handed, and checks that the batch before stays readable
// until the next one is taken.
class RecordingSink final : public BatchedRootReader::Sink {
public:
    // Keeps a reference, so `result` must outlive the sink; ReadInBatches declares it first.
    explicit RecordingSink(Batched& result) : result_(result) {}

    // The earlier batch is looked at before anything of the new one is recorded, since the promise
    // under test ends once this call is over.
    void take(const BatchedRootReader::Batch& batch) override {
        EXPECT_EQ(result_.finished, 0);
        checkPrevious();
        // The new batch must start where the last one ended: after batches holding elements 0 and
        // 1, the next must say 2. A gap or a repeat shows here.
        EXPECT_EQ(batch.firstElement(), result_.handedOver.size());
        EXPECT_GT(batch.indexWords(), 0u);
        result_.firsts.push_back(batch.firstElement());
        for (std::size_t k = 0; k < batch.elementCount(); ++k)
            result_.handedOver.push_back(test::Dump(batch.element(k)));
        // Only the address is kept, so the check in the next call reads the reader's own batch and
        // not a copy.
        previous_ = &batch;
        // Needs a batch of at least one element; with none, the index would lie past the end.
        previousFirst_ = result_.handedOver[batch.firstElement()];
    }
    // The last batch must still be readable here, as no further take() will look at it. Calls are
    // counted, not flagged, so that a second one shows.
    void finish() override {
        checkPrevious();
        ++result_.finished;
    }

private:
    // Dumps the first element again and compares it with the dump made when the batch was taken;
    // storage reused too early would give another text. Before the first batch there is nothing to
    // compare.
    void checkPrevious() const {
        if (previous_) {
            EXPECT_EQ(test::Dump(previous_->element(0)), previousFirst_);
        }
    }

    Batched& result_;
    const BatchedRootReader::Batch* previous_ = nullptr;
    QString previousFirst_;
};

Batched ReadInBatches(std::string_view json, std::size_t batchWords) {
    Batched result;
    RecordingSink sink(result);
    try {
        result.reader = BatchedRootReader::read(PaddedText::copyOf(json), batchWords, sink);
    } catch (...) {
        // finish() must have run even when the reading fails, and before the exception gets here.
        EXPECT_EQ(result.finished, 1);
        // Rethrown with its own type, which the callers' EXPECT_THROW depends on.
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

// The whole index gives the expected dumps. One word a batch cuts after each element, three words
// cut somewhere between, and 1 << 20 is far above the length of these texts; the result must be
// the same for each size.
TEST_P(BatchedArray, HandsOverAndRereadsWhatTheWholeIndexReads) {
    const auto whole = JsonDocument::fromBytes(GetParam().json);
    std::vector<QString> expected;
    for (std::size_t i = 0; i < whole->rootCount(); ++i) expected.push_back(test::Dump(whole->rootElement(i)));
    for (const std::size_t batchWords : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
        SCOPED_TRACE(batchWords);
        const Batched batched = ReadInBatches(GetParam().json, batchWords);
        EXPECT_EQ(batched.handedOver, expected);
        ASSERT_TRUE(batched.reader->rootIsArray());
        EXPECT_EQ(batched.reader->elementCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Any position can be asked for, whichever batch held it, and the element comes back
            // as the root of a document of its own.
            const std::unique_ptr<JsonDocument> element = batched.reader->parseElement(i);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(test::Dump(element->root()), expected[i]) << "element " << i;
        }
        // One past the last element gives null and does not throw.
        EXPECT_EQ(batched.reader->parseElement(expected.size()), nullptr);
    }
    // With one word a batch, each element is a batch of its own.
    EXPECT_EQ(ReadInBatches(GetParam().json, 1).firsts.size(), expected.size());
}

// Brackets inside strings must not count as structure, and the text with a BOM also has spaces
// around every part and the same letter both raw and escaped.
INSTANTIATE_TEST_SUITE_P(
    Texts, BatchedArray,
    ::testing::Values(ArrayCase{"OneNumber", "[1]"}, ArrayCase{"Scalars", "[1,-2.5e3,true,false,null,\"x\"]"},
                      ArrayCase{"Nested", R"([{"a":[1,{"b":[]}],"c":"d"},[[[]]],{},[],"tail"])"},
                      ArrayCase{"SpacesAndBom", "\xEF\xBB\xBF \n[ {\"t\" : \"\xC3\xA9\\n\\u00e9\"} ,\t5 ]\r\n"},
                      ArrayCase{"StringsThatLookLikeBrackets", R"(["]","[{",{"}":"]"}])"},
                      ArrayCase{"ManyConversations",
                                R"([{"title":"a","mapping":{"n":{"message":null}}},{"title":"b"},7,{"title":"c"}])"}),
    test::CaseName());

// finish() is still due once without any batch, which ReadInBatches checks. rootIsArray() is what
// tells this text from a root that is no array, as both count zero elements.
TEST(BatchedReading, EmptyArrayHandsOverNothing) {
    const Batched batched = ReadInBatches(" [ ] ", 1);
    EXPECT_TRUE(batched.firsts.empty());
    EXPECT_TRUE(batched.reader->rootIsArray());
    EXPECT_EQ(batched.reader->elementCount(), 0u);
}

TEST(BatchedReading, RootThatIsNoArrayIsReadWholeAndHandsOverNothing) {
    for (const char* json : {R"({"a":[1,2],"b":{"c":"d"}})", " \"[\" ", "7"}) {
        SCOPED_TRACE(json);
        const Batched batched = ReadInBatches(json, 1);
        EXPECT_TRUE(batched.firsts.empty());
        EXPECT_FALSE(batched.reader->rootIsArray());
        EXPECT_EQ(batched.reader->elementCount(), 0u);
        EXPECT_EQ(batched.reader->parseElement(0), nullptr);
    }
    // The outer brace is never closed: a root that hands over nothing must still be read to its
    // end and fail.
    EXPECT_THROW(ReadInBatches(R"({"a":[1,2],"b":{"c":"d"})", 1), JsonParseError);
}

// A sink that fails stops the reading, and is still finished before its
// failure leaves the reader.
TEST(BatchedReading, ASinkThatFailsIsFinishedBeforeItsFailureLeaves) {
    struct Failing final : BatchedRootReader::Sink {
        int taken = 0;
        int finished = 0;
        void take(const BatchedRootReader::Batch&) override {
            // Counted before the throw, so `taken` is 2 when the second batch fails. It must stay
            // 2, although four elements at one word a batch would make four calls.
            if (++taken == 2) throw std::runtime_error("sink");
        }
        void finish() override { ++finished; }
    } sink;
    EXPECT_THROW(BatchedRootReader::read(PaddedText::copyOf("[1,2,3,4]"), 1, sink), std::runtime_error);
    EXPECT_EQ(sink.taken, 2);
    EXPECT_EQ(sink.finished, 1);
}

struct FailureCase {
    const char* name;
    std::string json;
    bool encoding;  // EncodingError, else JsonParseError
};

class BatchedFailure : public ::testing::TestWithParam<FailureCase> {};

// The error a text gets does not depend on how much of it was handed over.
TEST_P(BatchedFailure, FailsAsTheWholeReadingFails) {
    // With one word a batch, sound elements can be handed over before the damage is met; with the
    // large size they need not be. The type of the error must be the same either way.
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

// The last text is wrong twice, with a byte sequence cut off by the quote and no closing bracket,
// and the encoding is what must be told.
INSTANTIATE_TEST_SUITE_P(Texts, BatchedFailure,
                         ::testing::Values(FailureCase{"CutAfterTwoElements", R"([{"a":1},{"b":2},{"c":)", false},
                                           FailureCase{"TrailingComma", "[1,2,]", false},
                                           FailureCase{"TextAfterTheRoot", "[1,2] 3", false},
                                           FailureCase{"BadByteInALaterElement", "[\"ok\",\"ok\",\"\xFF\"]", true},
                                           FailureCase{"BadByteAndBadSyntax", "[\"ok\",\"\xC3\"", true}),
                         test::CaseName());

}  // namespace
}  // namespace pd
