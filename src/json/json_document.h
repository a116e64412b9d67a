#pragma once

// The JSON reader: a whole text parsed at once into a flat index of 64-bit
// words, one per value in document order (a member name counts as a value).
// A worked example: the text
//
//     {"a":[1,true],"b":"x"}
//
// ('1' is byte 6, 't' byte 8, 'x' byte 19) gives seven words:
//
//     pos  value       word
//     0    {...}       Object, 7   the index of the word after its last descendant
//     1    "a" (name)  String, 2   the byte after the opening quote
//     2    [1,true]    Array,  5
//     3    1           Number, 6   the number's first byte
//     4    true        True,   8
//     5    "b" (name)  String, 15
//     6    "x"         String, 19
//
// A scalar's word holds the offset of its first byte; a container's holds
// the index of the word after its subtree, so a value is skipped in one step
// (the array at 2 ends before 5) and an object's members are its words taken
// in name/value pairs (1-2, then 5-6). How kind, flag and payload share a
// word is the reader's own business: everything outside it goes through
// JsonValue.

#include "base/padded_text.h"
#include "base/page_buffer.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace pd {

enum class JsonKind : std::uint8_t { Null = 0, False, True, Number, String, Array, Object };

class JsonDocument;

// A handle to one value of a loaded document, or none. Cheap to copy; valid
// while its document lives. Reading never fails: asking a value of one kind
// for something only another kind has gives none, the empty text or nothing
// to iterate.
class JsonValue {
public:
    JsonValue() = default;

    bool isNone() const { return doc_ == nullptr; }
    explicit operator bool() const { return doc_ != nullptr; }

    JsonKind kind() const;  // undefined for none
    bool isObject() const { return doc_ && kind() == JsonKind::Object; }
    bool isArray() const { return doc_ && kind() == JsonKind::Array; }
    bool isString() const { return doc_ && kind() == JsonKind::String; }
    bool isNumber() const { return doc_ && kind() == JsonKind::Number; }

    // The value's text: a string's characters (escapes decoded, a raw line
    // break of any form read as CR LF), a number exactly as the file writes
    // it, "true", "false" or "null"; the empty text for an object, an array
    // and none.
    QString text() const;
    // IsEmptyText(text()), told without making the text.
    bool hasEmptyText() const;

    // The file's bytes of a scalar: a string's content between its quotes,
    // escapes undecoded; a number's text; a literal's word. Empty for
    // containers and none.
    std::string_view raw() const;

    // Where a string's content starts in the document's text (just after its
    // opening quote), for readers that go on to the closing quote themselves
    // rather than have raw() find it first; nullptr for any other kind.
    const char* rawBegin() const;
    // Where such a reader stops at the latest: where the next scalar starts
    // (or the text ends). It matters only for a mapped file changed since
    // the parse, whose bytes may have lost the closing quote.
    const char* scanEnd() const;

    // True for a string whose raw bytes are its text: no escape and no raw
    // control character (so no line break to rewrite). Its UTF-8 is raw().
    bool isPlainString() const;

    // First member whose name equals `name` exactly (UTF-16 code units, case
    // significant); none when this is not an object or has no such member.
    JsonValue member(std::string_view utf8Name) const;
    JsonValue member(QStringView name) const;
    // found[i] = member(utf8Names[i]) for each of several distinct names, in
    // one walk over the members: for readers that want several fields of one
    // object.
    void findMembers(std::span<const std::string_view> utf8Names, std::span<JsonValue> found) const;

    class ElementIterator;
    class MemberIterator;
    struct Elements;
    struct Members;

    // Elements of an array in order; nothing for any other kind.
    Elements elements() const;
    // Members of an object in file order, duplicates included; nothing for
    // any other kind.
    Members members() const;

    const JsonDocument* document() const { return doc_; }
    std::uint32_t position() const { return pos_; }
    bool operator==(const JsonValue& other) const = default;

private:
    friend class JsonDocument;
    JsonValue(const JsonDocument* doc, std::uint32_t pos) : doc_(doc), pos_(pos) {}

    const JsonDocument* doc_ = nullptr;
    std::uint32_t pos_ = 0;
};

struct JsonMember {
    JsonValue name;  // always a string
    JsonValue value;
};

// A parsed JSON text. Holds the bytes of the file in one buffer and a flat
// index with one 64-bit word per value (a member name counts as a value):
// scalars point into the buffer, containers hold the index of the word after
// their last descendant, so any subtree is skipped in one step. Strings are
// decoded only when read. Immutable once built, so any number of threads may
// read it at once.
class JsonDocument {
public:
    // Parses a text; input (a file, a pipe, a zip archive's member) hands
    // it over whole. Throws EncodingError, JsonParseError, FileTooLargeError
    // or std::bad_alloc.
    static std::unique_ptr<JsonDocument> fromText(PaddedText text);
    // Parses bytes held in memory (copied). Throws what fromText throws.
    static std::unique_ptr<JsonDocument> fromBytes(std::string_view bytes);

    // A batch of whole elements of a root array, handed over while the text
    // is read: a document of its own whose root array holds them (its
    // rootElement(k) is element firstElement + k of the text's root).
    using RootBatchSink = std::function<void(std::shared_ptr<const JsonDocument> batch, std::size_t firstElement)>;

    // Parses a text whose index need not be kept: a large export's index
    // would take about a third of a byte per byte of it, while its list and
    // search text are made once and a conversation is read one at a time.
    // The root array's elements are handed to `sink` in batches of about
    // `batchWords` index words. A batch and its values stay valid until the
    // sink's call for the next batch returns, so the sink may go on reading
    // one (on another thread) while the next is parsed; their room is then
    // used again. After the last batch, and when reading fails part way, the
    // sink is called once with no batch, to finish what it still does.
    //
    // The document keeps the text and where each root element lies: root()
    // tells the root's kind (its elements() are empty), rootCount() counts
    // them, rootElement() gives none, and parseRootElement() reads one on
    // demand. A root that is no array is indexed whole, as fromText does,
    // and nothing is handed over. Throws what fromText throws and what
    // `sink` throws; an invalid text may have been handed over in part
    // before it is reported.
    static std::unique_ptr<JsonDocument> fromTextInBatches(PaddedText text, std::size_t batchWords,
                                                           const RootBatchSink& sink);

    // The two rooms of index that reading in batches fills in turn, kept
    // from one text to the next when an export is read as several texts:
    // fresh rooms for each would cost their pages' faults again, and the
    // last batch of one text may still be read while the next is parsed.
    // The rooms are freed with this object, so it must outlive every
    // batch read in them.
    class BatchRooms {
    private:
        friend class JsonDocument;
        PageBuffer filling;  // the room the next batch is written into
        std::size_t fillingCapacity = 0;
        PageBuffer other;  // the room of the batch handed over last
        std::size_t otherCapacity = 0;
    };
    // As above, in `rooms`, but the sink's closing call (no batch) comes
    // only when reading fails part way: the rooms stay, so after the text's
    // last batch the sink may go on reading it until the next text's first
    // batch is handed over, or until the sink's owner is done with it.
    static std::unique_ptr<JsonDocument> fromTextInBatches(PaddedText text, std::size_t batchWords,
                                                           const RootBatchSink& sink, BatchRooms& rooms);

    JsonValue root() const { return JsonValue(this, 0); }

    // The root's elements by position in O(1); empty unless the root is an array.
    std::size_t rootCount() const { return elementRanges_.empty() ? rootElements_.size() : elementRanges_.size(); }
    JsonValue rootElement(std::size_t i) const {
        return i < rootElements_.size() ? JsonValue(this, rootElements_[i]) : JsonValue();
    }
    // Element i of the root array of a document read in batches, parsed
    // into a document of its own that reads this one's text (so this one
    // must outlive it); its root() is the element. nullptr when there is no
    // such element or the document was not read in batches. Throws
    // JsonParseError or EncodingError when the bytes no longer parse, which
    // only a file changed since it was read can cause, and std::bad_alloc.
    std::unique_ptr<JsonDocument> parseRootElement(std::size_t i) const;

    // Memory the document holds, for measurement.
    std::size_t bufferBytes() const { return text_.buffer().size(); }
    std::size_t indexBytes() const { return static_cast<std::size_t>(tapeCount_) * sizeof(std::uint64_t); }
    // Whether the mapped file under the text changed since it was read.
    bool textChanged() const { return text_.changedSinceRead(); }

    // Greatest nesting of arrays and objects that still parses (the root counts as 1).
    static constexpr int kMaxDepth = 512;
    // Longest text the index can address: its positions are 32-bit, and a
    // value takes at least two bytes.
    static constexpr std::uint64_t kMaxTextBytes = (std::uint64_t{0xFFFFFFFF} - 2 - kMaxDepth) * 2;
    // The longest input that can still hold such a text: a byte-order mark
    // may precede it. Input checks a file's size against it before taking
    // memory for its bytes.
    static constexpr std::uint64_t kMaxInputBytes = kMaxTextBytes + 3;

    // The JSON text (after a byte-order mark); zero bytes follow its end.
    const char* bytes() const { return data_; }
    std::size_t byteCount() const { return size_; }
    // Index of the word after the subtree that starts at pos.
    std::uint32_t next(std::uint32_t pos) const {
        const std::uint64_t w = tape_[pos];
        const auto k = static_cast<JsonKind>(w & kKindMask);
        return (k == JsonKind::Array || k == JsonKind::Object) ? static_cast<std::uint32_t>(w >> kPayloadShift)
                                                               : pos + 1;
    }

    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    ~JsonDocument();

private:
    friend class JsonValue;

    // Layout of an index word: the kind in the low three bits, the plain
    // flag (a string without escape or control character) above them, and
    // the payload (byte offset or end index) in the rest.
    static constexpr std::uint64_t kKindMask = 0x7;
    static constexpr std::uint64_t kPlainFlag = 0x8;
    static constexpr int kPayloadShift = 4;
    static constexpr std::uint64_t packWord(JsonKind kind, std::uint64_t payload, bool plain = false) {
        return static_cast<std::uint64_t>(kind) | (plain ? kPlainFlag : 0) | (payload << kPayloadShift);
    }
    std::uint64_t word(std::uint32_t pos) const { return tape_[pos]; }

    explicit JsonDocument(PaddedText text);
    // A document over bytes it does not own: an element of another's text.
    JsonDocument(const char* data, std::size_t size);
    // A batch: a view of the index being built, valid during the sink's call.
    JsonDocument(const char* data, std::size_t size, std::uint64_t* tape, std::uint32_t words,
                 std::vector<std::uint32_t> elements);
    // Parses the text in data_: checks its encoding, skips a byte-order
    // mark, builds the index and notes the root's elements. Throws
    // EncodingError, JsonParseError or FileTooLargeError.
    void parseText();
    void skipByteOrderMark();
    // Builds the index of the text; throws JsonParseError or FileTooLargeError.
    void buildIndex();
    // Maps the index's first pages for a text of at most `maxWords` words;
    // returns its capacity in words.
    std::size_t reserveIndex(std::size_t maxWords);
    void indexRootElements();
    // A larger index for a text that needs more words than its first guess;
    // returns the new capacity in words.
    std::size_t growIndex(std::size_t capacity, std::size_t maxWords);
    // Hands the elements indexed since the last batch to the sink; the index
    // then starts again after the root's word, in the other room, since the
    // sink may still read this one. `capacity` becomes that room's.
    void handOverBatch(std::uint32_t words, std::size_t& capacity);
    // Checks the encoding from where the last check ended up to `upTo`;
    // throws EncodingError with the offset in the whole text.
    void checkEncodingUpTo(const char* upTo);

    // Where a root element lies in the text: [begin, end).
    struct ElementRange {
        std::uint64_t begin;
        std::uint64_t end;
    };

    PaddedText text_;             // the file's bytes, zeroes after them
    const char* data_ = nullptr;  // start of the JSON text (after a byte-order mark)
    std::size_t size_ = 0;        // bytes of JSON text
    // Texts up to this size index into heapTape_, larger ones into tapeBuffer_.
    static constexpr std::size_t kHeapIndexTextBytes = std::size_t{1} << 20;
    PageBuffer tapeBuffer_;
    std::unique_ptr<std::uint64_t[]> heapTape_;
    std::uint64_t* tape_ = nullptr;
    std::uint32_t tapeCount_ = 0;
    std::vector<std::uint32_t> rootElements_;

    // Reading in batches (fromTextInBatches) only.
    const RootBatchSink* sink_ = nullptr;
    BatchRooms* rooms_ = nullptr;  // rooms lent for the reading, else its own
    std::size_t batchWords_ = 0;
    const char* checkedUpTo_ = nullptr;  // valid UTF-8 before this
    PageBuffer spareTape_;               // the other batch's room
    std::size_t spareCapacity_ = 0;
    std::size_t fillingCapacity_ = 0;           // of tapeBuffer_, for lent rooms given back
    std::vector<std::uint32_t> batchElements_;  // index positions of the batch's elements
    std::size_t batchFirst_ = 0;                // root position of the batch's first element
    std::vector<ElementRange> elementRanges_;
};

class JsonValue::ElementIterator {
public:
    using value_type = JsonValue;
    using difference_type = std::ptrdiff_t;
    ElementIterator() = default;
    ElementIterator(const JsonDocument* doc, std::uint32_t pos) : doc_(doc), pos_(pos) {}
    JsonValue operator*() const { return JsonValue(doc_, pos_); }
    ElementIterator& operator++() {
        pos_ = doc_->next(pos_);
        return *this;
    }
    ElementIterator operator++(int) {
        auto t = *this;
        ++*this;
        return t;
    }
    bool operator==(const ElementIterator& o) const { return pos_ == o.pos_; }

private:
    const JsonDocument* doc_ = nullptr;
    std::uint32_t pos_ = 0;
};

class JsonValue::MemberIterator {
public:
    using value_type = JsonMember;
    using difference_type = std::ptrdiff_t;
    MemberIterator() = default;
    MemberIterator(const JsonDocument* doc, std::uint32_t pos) : doc_(doc), pos_(pos) {}
    JsonMember operator*() const { return {JsonValue(doc_, pos_), JsonValue(doc_, pos_ + 1)}; }
    MemberIterator& operator++() {
        pos_ = doc_->next(pos_ + 1);
        return *this;
    }
    MemberIterator operator++(int) {
        auto t = *this;
        ++*this;
        return t;
    }
    bool operator==(const MemberIterator& o) const { return pos_ == o.pos_; }

private:
    const JsonDocument* doc_ = nullptr;
    std::uint32_t pos_ = 0;
};

struct JsonValue::Elements {
    ElementIterator b, e;
    ElementIterator begin() const { return b; }
    ElementIterator end() const { return e; }
};

struct JsonValue::Members {
    MemberIterator b, e;
    MemberIterator begin() const { return b; }
    MemberIterator end() const { return e; }
};

inline JsonKind JsonValue::kind() const { return static_cast<JsonKind>(doc_->word(pos_) & JsonDocument::kKindMask); }

}  // namespace pd
