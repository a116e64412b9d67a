#pragma once

#include "base/padded_text.h"
#include "json/json_document.h"
#include "json/json_index.h"
#include "json/json_index_buffer.h"
#include "json/json_value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pd {

// A text whose root array is read as a forward-only stream of its elements,
// handed on in batches while the text is read, with no index of the whole
// kept: a large export's index would take about a third of a byte per byte
// of it, while its list and search text are made once and a conversation is
// read one at a time. Afterwards the reader keeps the text and where each
// element lies, and parses one again on demand.
class BatchedRootReader {
    class Reading;

public:
    // Whole elements of the root array, in order: valid until the sink's
    // call for the next batch (or its finish) returns, so the sink may go on
    // reading one, on another thread, while the next is parsed.
    class Batch {
    public:
        // Root position of the batch's first element.
        std::size_t firstElement() const { return first_; }
        std::size_t elementCount() const { return elements_.size(); }
        // Element firstElement() + k of the root array.
        JsonValue element(std::size_t k) const { return index_.valueAt(elements_[k]); }
        // Words of index under the batch's elements: a measure of the work
        // reading them takes.
        std::size_t indexWords() const { return index_.wordCount() - 1; }

    private:
        friend class Reading;
        JsonIndex index_;                      // the root's word, then the elements'
        std::vector<std::uint32_t> elements_;  // index positions of the elements
        std::size_t first_ = 0;
    };

    // Where the batches go.
    class Sink {
    public:
        // The next batch, once its text has been checked to be UTF-8.
        virtual void take(const Batch& batch) = 0;
        // Called once after the last batch, and also when the reading fails
        // part way (before the failure leaves read()): the sink is then done
        // with every batch.
        virtual void finish() = 0;

    protected:
        ~Sink() = default;
    };

    // Reads `text`, handing its root array's elements to `sink` in batches
    // of about `batchWords` index words. A root that is no array is read
    // whole and nothing is handed over. Throws what JsonDocument::fromText
    // throws and what `sink` throws; an invalid text may have been handed
    // over in part before it is reported.
    static std::unique_ptr<BatchedRootReader> read(PaddedText text, std::size_t batchWords, Sink& sink);

    // The two index buffers and the two batches a reading fills in turn,
    // kept from one text to the next when an export is read as several
    // texts: fresh buffers for each would cost their pages' faults again,
    // and the last batch of one text may still be read while the next is
    // parsed. They must outlive every batch read in them.
    class Rooms {
    public:
        Rooms();
        ~Rooms();
        Rooms(const Rooms&) = delete;
        Rooms& operator=(const Rooms&) = delete;

    private:
        friend class Reading;
        JsonIndexBuffer filling;     // the index of the batch being read
        JsonIndexBuffer handedOver;  // that of the batch the sink may still read
        Batch batches[2];            // alternately the one handed over
        int nextBatch = 0;
    };
    // As above, in `rooms`, but the sink is finished only when the reading
    // fails: after the text's last batch it may go on reading that batch
    // until the next text's first batch is taken, or until its owner
    // finishes it.
    static std::unique_ptr<BatchedRootReader> read(PaddedText text, std::size_t batchWords, Sink& sink, Rooms& rooms);

    bool rootIsArray() const { return rootIsArray_; }
    // Elements of the root array; none when the root is no array.
    std::size_t elementCount() const { return elements_.size(); }
    // Element i parsed into a document of its own that reads this reader's
    // text (so this one must outlive it); its root() is the element. nullptr
    // when there is no such element. Throws JsonParseError or EncodingError
    // when the bytes no longer parse, which only a file changed since it was
    // read can cause, and std::bad_alloc.
    std::unique_ptr<JsonDocument> parseElement(std::size_t i) const;
    // Whether the mapped file under the text changed since it was read.
    bool textChanged() const { return text_.changedSinceRead(); }

    BatchedRootReader(const BatchedRootReader&) = delete;
    BatchedRootReader& operator=(const BatchedRootReader&) = delete;
    ~BatchedRootReader();

private:
    BatchedRootReader() = default;
    // Reads `text` in `rooms`, finishing the sink when the reading fails;
    // `lent`: the rooms outlive this reading, and keep both buffers.
    static std::unique_ptr<BatchedRootReader> readIn(PaddedText text, std::size_t batchWords, Sink& sink, Rooms& rooms,
                                                     bool lent);

    // Where a root element lies in the JSON text: [begin, end).
    struct ElementRange {
        std::uint64_t begin;
        std::uint64_t end;
    };

    PaddedText text_;             // the file's bytes, zeroes after them
    const char* json_ = nullptr;  // the JSON text in it (after a byte-order mark)
    std::vector<ElementRange> elements_;
    bool rootIsArray_ = false;
};

}  // namespace pd
