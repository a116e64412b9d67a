#include "json/batched_root_reader.h"

#include "base/failure.h"
#include "json/json_grammar.h"
#include "json/json_index_buffer.h"
#include "text/utf8_cut_short.h"
#include "text/utf8_validation.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace pd {

// One reading of a text: the grammar's visitor, which notes where each
// element lies and hands the elements on in batches, each written into one
// of two buffers while the sink may still read the other.
class BatchedRootReader::Reading {
public:
    Reading(BatchedRootReader& reader, std::size_t batchWords, Sink& sink, Rooms& rooms, bool lent)
        : reader_(reader), batchWords_(batchWords), sink_(sink), rooms_(rooms), lent_(lent) {}

    // Reads the whole text. Throws what read() throws; the sink is not
    // finished here.
    void run();

    // What the grammar reports (json_grammar::NoRootElements).
    void elementBegins(std::uint64_t offset, std::uint32_t n) {
        reader_.elements_.push_back({offset, 0});
        pending_.push_back(n);
    }
    std::uint32_t elementEnds(std::uint64_t offset, std::uint32_t n) {
        reader_.elements_.back().end = offset;
        if (n - 1 < batchWords_) return n;
        handOver(n);
        return 1;
    }

private:
    // Hands the elements indexed since the last batch, in the first `words`
    // words of `filling_`, to the sink; the index then starts again after
    // the root's word, in the other buffer.
    void handOver(std::uint32_t words);
    // Checks the encoding from where the last check ended up to `upTo`;
    // throws EncodingError with the offset in the whole text.
    void checkEncodingUpTo(const char* upTo);

    BatchedRootReader& reader_;
    const std::size_t batchWords_;
    Sink& sink_;
    const char* json_ = nullptr;  // the JSON text (after a byte-order mark)
    std::size_t size_ = 0;
    const char* checkedUpTo_ = nullptr;  // valid UTF-8 before this
    Rooms& rooms_;
    const bool lent_;                     // the rooms outlive this reading
    std::vector<std::uint32_t> pending_;  // index positions of the elements not yet handed over
    std::size_t elementsHandedOver_ = 0;
};

void BatchedRootReader::Reading::run() {
    const char* const text = reader_.text_.data();
    const std::size_t bytes = reader_.text_.size();
    // The encoding is checked here, up to the end of each batch before it is
    // handed over: the sink never reads a text that is not UTF-8, and the
    // second core is left to the sink. An invalid text is reported as such
    // even when it is also no JSON.
    checkedUpTo_ = text;
    try {
        json_ = text;
        size_ = bytes;
        json_grammar::SkipByteOrderMark(json_, size_);
        reader_.json_ = json_;
        const std::size_t maxWords = json_grammar::MaxWords(size_);
        // Two buffers of a batch and a little more each, one being filled
        // while the sink reads the other. An element larger than that grows
        // its buffer; so does a root that is no array, read whole.
        const std::size_t capacity = std::min(maxWords, batchWords_ + batchWords_ / 4 + 2 + JsonIndex::kMaxDepth);
        if (rooms_.filling.words() == nullptr) {
            rooms_.filling = JsonIndexBuffer::inPages(capacity, maxWords);
            rooms_.handedOver = JsonIndexBuffer::inPages(capacity, maxWords);
        } else {
            // The rooms of the text before, as large as it needed them.
            rooms_.filling.allowUpTo(maxWords);
            rooms_.handedOver.allowUpTo(maxWords);
        }
        const std::uint32_t words = json_grammar::BuildIndex(json_, size_, rooms_.filling, *this);
        if (!pending_.empty()) handOver(words);
        // The sink reads no more of the buffer the grammar wrote last: its
        // pages go before the sink finishes the last batch, unless the next
        // text is read in it.
        if (!lent_) rooms_.filling = JsonIndexBuffer();
    } catch (const JsonParseError&) {
        checkEncodingUpTo(text + bytes);
        throw;
    }
    checkEncodingUpTo(text + bytes);
    const char* first = json_;
    while (json_grammar::IsWhitespace(static_cast<unsigned char>(*first))) ++first;
    reader_.rootIsArray_ = *first == '[';
}

void BatchedRootReader::Reading::handOver(std::uint32_t words) {
    // A batch ends right after an element, on an ASCII byte, so no
    // character is split between two checks.
    checkEncodingUpTo(json_ + reader_.elements_.back().end);
    // The batch handed over two batches ago, whose buffer this one was
    // written into: the sink is done with it.
    Batch& batch = rooms_.batches[rooms_.nextBatch];
    rooms_.nextBatch ^= 1;
    batch.index_ = JsonIndex(json_, size_, rooms_.filling.words(), words);
    std::swap(batch.elements_, pending_);
    pending_.clear();
    batch.first_ = elementsHandedOver_;
    elementsHandedOver_ += batch.elements_.size();
    sink_.take(batch);
    std::swap(rooms_.filling, rooms_.handedOver);
}

void BatchedRootReader::Reading::checkEncodingUpTo(const char* upTo) {
    const std::optional<std::size_t> at = FindInvalidUtf8(checkedUpTo_, static_cast<std::size_t>(upTo - checkedUpTo_));
    if (at) {
        // The offset in the file's bytes, byte-order mark included.
        const char* const text = reader_.text_.data();
        const auto offset = static_cast<std::size_t>(checkedUpTo_ - text) + *at;
        throw EncodingError(static_cast<qint64>(offset), EndsInsideACharacter(text, reader_.text_.size(), offset));
    }
    checkedUpTo_ = upTo;
}

BatchedRootReader::~BatchedRootReader() = default;

BatchedRootReader::Rooms::Rooms() = default;
BatchedRootReader::Rooms::~Rooms() = default;

std::unique_ptr<BatchedRootReader> BatchedRootReader::readIn(PaddedText text, std::size_t batchWords, Sink& sink,
                                                             Rooms& rooms, bool lent) {
    std::unique_ptr<BatchedRootReader> reader(new BatchedRootReader());
    reader->text_ = std::move(text);
    Reading reading(*reader, std::max<std::size_t>(batchWords, 1), sink, rooms, lent);
    try {
        reading.run();
    } catch (...) {
        // The sink is done with every batch before this text, which they
        // may lie in, goes.
        try {
            sink.finish();
        } catch (...) {
            // The reading's own failure is the one to report.
        }
        throw;
    }
    return reader;
}

std::unique_ptr<BatchedRootReader> BatchedRootReader::read(PaddedText text, std::size_t batchWords, Sink& sink) {
    // The sink is finished while the batches' buffers still stand.
    Rooms rooms;
    std::unique_ptr<BatchedRootReader> reader = readIn(std::move(text), batchWords, sink, rooms, false);
    sink.finish();
    return reader;
}

std::unique_ptr<BatchedRootReader> BatchedRootReader::read(PaddedText text, std::size_t batchWords, Sink& sink,
                                                           Rooms& rooms) {
    return readIn(std::move(text), batchWords, sink, rooms, true);
}

std::unique_ptr<JsonDocument> BatchedRootReader::parseElement(std::size_t i) const {
    if (i >= elements_.size()) return nullptr;
    const ElementRange range = elements_[i];
    // The element's bytes are followed by the rest of this text and its
    // zero padding, so the grammar's scans ahead stay inside readable memory.
    return JsonDocument::fromBytesWithin(json_ + range.begin, static_cast<std::size_t>(range.end - range.begin));
}

}  // namespace pd
