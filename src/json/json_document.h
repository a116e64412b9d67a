#pragma once

#include "base/padded_text.h"
#include "json/json_index.h"
#include "json/json_index_buffer.h"
#include "json/json_value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pd {

// A JSON text parsed whole: its bytes and its index (json_index.h), read
// through JsonValue. Strings are decoded only when read. Immutable once
// built, so any number of threads may read it at once.
class JsonDocument {
public:
    // Parses a text; input (a file, a pipe, a zip archive's member) hands
    // it over whole. Throws EncodingError, JsonParseError, FileTooLargeError
    // or std::bad_alloc.
    static std::unique_ptr<JsonDocument> fromText(PaddedText text);
    // Parses bytes held in memory (copied). Throws what fromText throws.
    static std::unique_ptr<JsonDocument> fromBytes(std::string_view bytes);

    JsonValue root() const { return index_.valueAt(0); }

    // The root's elements by position in O(1); empty unless the root is an array.
    std::size_t rootCount() const { return rootElements_.size(); }
    JsonValue rootElement(std::size_t i) const {
        return i < rootElements_.size() ? index_.valueAt(rootElements_[i]) : JsonValue();
    }

    // Memory the document holds, for measurement.
    std::size_t bufferBytes() const { return text_.buffer().size(); }
    std::size_t indexBytes() const { return std::size_t{index_.wordCount()} * sizeof(std::uint64_t); }
    // Whether the mapped file under the text changed since it was read.
    bool textChanged() const { return text_.changedSinceRead(); }

    // The reader's limits (json_index.h): the greatest nesting that still
    // parses, and the longest text it reads.
    static constexpr int kMaxDepth = JsonIndex::kMaxDepth;
    static constexpr std::uint64_t kMaxTextBytes = JsonIndex::kMaxTextBytes;
    // The longest input that can still hold such a text: a byte-order mark
    // may precede it. Input checks a file's size against it before taking
    // memory for its bytes.
    static constexpr std::uint64_t kMaxInputBytes = kMaxTextBytes + 3;

    // The JSON text (after a byte-order mark); zero bytes follow its end.
    const char* bytes() const { return index_.bytes(); }
    std::size_t byteCount() const { return index_.byteCount(); }

    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    ~JsonDocument();

private:
    friend class BatchedRootReader;

    // Parses bytes that lie inside another's text, which must outlive the
    // document: an element of a text read in batches, read again. Throws
    // what fromText throws.
    static std::unique_ptr<JsonDocument> fromBytesWithin(const char* bytes, std::size_t size);

    JsonDocument() = default;
    // Parses bytes [text, text + size), which zero bytes or more text
    // follow: checks their encoding, skips a byte-order mark, builds the
    // index and notes the root's elements.
    void parse(const char* text, std::size_t size);

    PaddedText text_;  // the file's bytes, zeroes after them; empty for bytes within another's text
    JsonIndexBuffer words_;
    JsonIndex index_;
    std::vector<std::uint32_t> rootElements_;  // index positions of the root array's elements
};

}  // namespace pd
