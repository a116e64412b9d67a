#include "json/json_document.h"

#include "base/failure.h"
#include "base/page_warmer.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "text/simd_bytes.h"
#include "text/utf8_cut_short.h"
#include "text/utf8_validation.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace pd {

namespace {

inline bool IsWhitespace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

[[noreturn]] void FailParse() { throw JsonParseError(); }

// p is just after the opening quote. Returns the closing quote; `plain` tells
// whether the string holds neither an escape nor a raw control character.
inline const unsigned char* ScanString(const unsigned char* p, const unsigned char* end, bool& plain) {
    plain = true;
    for (;;) {
        const unsigned mask = simd::Native16::stringStops(p);
        if (mask == 0) {
            p += simd::Native16::kWidth;
            continue;
        }
        p += simd::FirstFound(mask);
        if (p >= end) FailParse();  // ran into the padding: the string never closes
        const unsigned char c = *p;
        if (c == '"') return p;
        plain = false;
        if (c == '\\') {
            switch (p[1]) {
                case '"':
                case '\\':
                case '/':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't':
                    p += 2;
                    break;
                case 'u':
                    if (!IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4]) || !IsHex(p[5])) FailParse();
                    p += 6;
                    break;
                default:
                    FailParse();
            }
            if (p > end) FailParse();
        } else {
            ++p;  // raw control characters are accepted
        }
    }
}

inline const unsigned char* ScanNumber(const unsigned char* p) {
    if (*p == '-') ++p;
    if (*p == '0') {
        ++p;
    } else if (IsDigit(*p)) {
        while (IsDigit(*p)) ++p;
    } else {
        FailParse();
    }
    if (*p == '.') {
        ++p;
        if (!IsDigit(*p)) FailParse();
        while (IsDigit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!IsDigit(*p)) FailParse();
        while (IsDigit(*p)) ++p;
    }
    return p;
}

}  // namespace

JsonDocument::JsonDocument(PaddedText text) : text_(std::move(text)), data_(text_.data()), size_(text_.size()) {}

JsonDocument::JsonDocument(const char* data, std::size_t size) : data_(data), size_(size) {}

JsonDocument::JsonDocument(const char* data, std::size_t size, std::uint64_t* tape, std::uint32_t words,
                           std::vector<std::uint32_t> elements)
    : data_(data), size_(size), tape_(tape), tapeCount_(words), rootElements_(std::move(elements)) {}

JsonDocument::~JsonDocument() = default;

std::unique_ptr<JsonDocument> JsonDocument::fromText(PaddedText text) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument(std::move(text)));
    doc->parseText();
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::fromTextInBatches(PaddedText text, std::size_t batchWords,
                                                              const RootBatchSink& sink) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument(std::move(text)));
    doc->sink_ = &sink;
    doc->batchWords_ = std::max<std::size_t>(batchWords, 1);
    try {
        doc->parseText();
    } catch (...) {
        // The sink must be done with the batches before their room goes.
        try {
            sink(nullptr, doc->batchFirst_);
        } catch (...) {
        }
        throw;
    }
    sink(nullptr, doc->batchFirst_);
    doc->sink_ = nullptr;
    doc->spareTape_ = PageBuffer();
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::fromTextInBatches(PaddedText text, std::size_t batchWords,
                                                              const RootBatchSink& sink, BatchRooms& rooms) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument(std::move(text)));
    doc->sink_ = &sink;
    doc->rooms_ = &rooms;
    doc->batchWords_ = std::max<std::size_t>(batchWords, 1);
    // The rooms go back whole, also when the reading fails: a batch handed
    // over may still be read in them.
    auto giveRoomsBack = [&] {
        if (!doc->tapeBuffer_.data()) return;  // never taken
        rooms.filling = std::move(doc->tapeBuffer_);
        rooms.fillingCapacity = doc->fillingCapacity_;
        rooms.other = std::move(doc->spareTape_);
        rooms.otherCapacity = doc->spareCapacity_;
    };
    try {
        doc->parseText();
    } catch (...) {
        giveRoomsBack();
        try {
            sink(nullptr, doc->batchFirst_);
        } catch (...) {
        }
        throw;
    }
    giveRoomsBack();
    doc->sink_ = nullptr;
    doc->rooms_ = nullptr;
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::parseRootElement(std::size_t i) const {
    if (i >= elementRanges_.size()) return nullptr;
    const ElementRange range = elementRanges_[i];
    // The element's bytes are followed by the rest of this text and its
    // zero padding, so the reader's scans ahead stay inside readable memory.
    std::unique_ptr<JsonDocument> element(
        new JsonDocument(data_ + range.begin, static_cast<std::size_t>(range.end - range.begin)));
    element->parseText();
    return element;
}

void JsonDocument::handOverBatch(std::uint32_t words, std::size_t& capacity) {
    if (batchElements_.empty()) return;
    // A batch ends right after an element, on an ASCII byte, so no
    // character is split between two checks.
    checkEncodingUpTo(data_ + elementRanges_.back().end);
    tape_[0] = packWord(JsonKind::Array, words);
    const std::size_t count = batchElements_.size();
    (*sink_)(
        std::shared_ptr<const JsonDocument>(new JsonDocument(data_, size_, tape_, words, std::move(batchElements_))),
        batchFirst_);
    batchFirst_ += count;
    batchElements_.clear();
    std::swap(tapeBuffer_, spareTape_);
    std::swap(capacity, spareCapacity_);
    fillingCapacity_ = capacity;
    tape_ = reinterpret_cast<std::uint64_t*>(tapeBuffer_.data());
    // The root's word gets its end when the root closes, as in a whole index.
    tape_[0] = packWord(JsonKind::Array, 0);
}

std::unique_ptr<JsonDocument> JsonDocument::fromBytes(std::string_view bytes) {
    return fromText(PaddedText::copyOf(bytes));
}

std::size_t JsonDocument::growIndex(std::size_t capacity, std::size_t maxWords) {
    const std::size_t grown = std::min(maxWords, capacity + capacity / 2);
    tapeBuffer_.grow(grown * sizeof(std::uint64_t));
    tape_ = reinterpret_cast<std::uint64_t*>(tapeBuffer_.data());
    fillingCapacity_ = grown;
    return grown;
}

void JsonDocument::checkEncodingUpTo(const char* upTo) {
    const std::optional<std::size_t> at = FindInvalidUtf8(checkedUpTo_, static_cast<std::size_t>(upTo - checkedUpTo_));
    if (at) {
        // Read in batches, the document owns its text: the file's bytes,
        // byte-order mark included.
        const auto offset = static_cast<std::size_t>(checkedUpTo_ - text_.data()) + *at;
        throw EncodingError(static_cast<qint64>(offset), EndsInsideACharacter(text_.data(), text_.size(), offset));
    }
    checkedUpTo_ = upTo;
}

void JsonDocument::parseText() {
    const char* const text = data_;  // the mark is skipped meanwhile
    const std::size_t bytes = size_;
    if (sink_ != nullptr) {
        // Read in batches, the encoding is checked here, up to the end of
        // each batch before it is handed over: the sink never reads a text
        // that is not UTF-8, and the second core is left to the sink. An
        // invalid text is reported as such even when it is also no JSON.
        checkedUpTo_ = text;
        try {
            skipByteOrderMark();
            buildIndex();
        } catch (const JsonParseError&) {
            checkEncodingUpTo(text + bytes);
            throw;
        }
        checkEncodingUpTo(text + bytes);
        indexRootElements();
        return;
    }
    // The encoding is independent of the syntax: it is checked on a second
    // core while this one builds the index, when the text is large enough to
    // pay for a thread.
    std::optional<std::size_t> invalidAt;
    bool syntaxFailed = false;
    RunOnTwoCores(
        bytes >= thread_policy::kEncodingCheckBytes,
        [&] {
            try {
                skipByteOrderMark();
                buildIndex();
            } catch (const JsonParseError&) {
                syntaxFailed = true;
            }
        },
        [&] { invalidAt = FindInvalidUtf8(text, bytes); });
    // An invalid file is reported as such even when it is also no JSON,
    // since its text could not have been read.
    if (invalidAt) throw EncodingError(static_cast<qint64>(*invalidAt), EndsInsideACharacter(text, bytes, *invalidAt));
    if (syntaxFailed) throw JsonParseError();
    indexRootElements();
}

void JsonDocument::skipByteOrderMark() {
    if (size_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) {
        data_ += 3;
        size_ -= 3;
    }
}

std::size_t JsonDocument::reserveIndex(std::size_t maxWords) {
    if (maxWords > std::numeric_limits<std::uint32_t>::max()) throw FileTooLargeError(size_, kMaxTextBytes);
    // Exports take about one word per 25 bytes; reserving the bound at once
    // would take four bytes of address space per byte of text, which a limit
    // on address space cannot give. The index starts at one word per 16
    // bytes and grows when a text needs more.
    if (sink_ == nullptr && size_ <= kHeapIndexTextBytes) {
        // A small text, such as one conversation read again to be shown or
        // written, takes its index from the heap, at its bound: pages of
        // its own would cost more in system calls than its parse.
        heapTape_.reset(new std::uint64_t[maxWords]);
        tape_ = heapTape_.get();
        return maxWords;
    }
    std::size_t capacity = std::min(maxWords, size_ / 16 + 2 + kMaxDepth);
    if (sink_ != nullptr) {
        // Read in batches: two rooms of a batch and a little more each, one
        // being filled while the sink reads the other. An element larger
        // than that grows its room.
        capacity = std::min(maxWords, batchWords_ + batchWords_ / 4 + 2 + kMaxDepth);
        if (rooms_ != nullptr && rooms_->filling.data()) {
            // The rooms of the text before, as large as it needed them.
            tapeBuffer_ = std::move(rooms_->filling);
            spareTape_ = std::move(rooms_->other);
            spareCapacity_ = rooms_->otherCapacity;
            fillingCapacity_ = rooms_->fillingCapacity;
            tape_ = reinterpret_cast<std::uint64_t*>(tapeBuffer_.data());
            return fillingCapacity_;
        }
        spareTape_ = PageBuffer(capacity * sizeof(std::uint64_t));
        spareCapacity_ = capacity;
        fillingCapacity_ = capacity;
    }
    tapeBuffer_ = PageBuffer(capacity * sizeof(std::uint64_t));
    tape_ = reinterpret_cast<std::uint64_t*>(tapeBuffer_.data());
    return capacity;
}

// The index is written in one pass by a state machine whose states are
// labels joined by goto (p is the next byte to read, n the next word):
//
//   value  a value starts at p. A scalar writes its word and goes to after;
//          a bracket writes its container's word, pushes it and goes to key
//          (object) or value (array), or to close when the container is
//          empty.
//   key    a member name at p: writes its word, reads the colon, goes to
//          value.
//   after  a value has ended. At depth 0 go to done; a comma leads to key or
//          value as the innermost container asks; its closing bracket falls
//          through to close; anything else fails.
//   close  pops the innermost container and writes into its word the index
//          of the word after it, then goes to after.
//   done   only whitespace may follow the root.
void JsonDocument::buildIndex() {
    // Every value takes at least two bytes with its separator or closing
    // bracket, except the brackets still open, which one byte each can hold;
    // so this bounds the index.
    const std::size_t maxWords = size_ / 2 + 2 + kMaxDepth;
    std::size_t capacity = reserveIndex(maxWords);
    // The index's pages are faulted in on another core a little ahead of the
    // parser; what the warmer ran ahead past the end is given back below. A
    // lead of two steps kept the warmer waiting for the parser's reports and
    // saved nothing; four saved most of the faults' time.
    constexpr std::size_t kWordsPerStep = PageWarmer::kStep / sizeof(std::uint64_t);
    PageWarmer warmer(tapeBuffer_.data(), tapeBuffer_.size(), 4 * PageWarmer::kStep);
    std::size_t reportAt = std::min(capacity, kWordsPerStep);

    const auto* const base = reinterpret_cast<const unsigned char*>(data_);
    const unsigned char* p = base;
    const unsigned char* const end = base + size_;
    std::uint64_t* tape = tape_;
    std::uint32_t n = 0;

    std::uint32_t stack[kMaxDepth];
    bool inObject[kMaxDepth];
    int depth = 0;

    auto skipWhitespace = [&] {
        while (p < end && IsWhitespace(*p)) ++p;
    };
    auto offset = [&](const unsigned char* at) { return static_cast<std::uint64_t>(at - base); };

    skipWhitespace();
value:
    // From here to the next pass at most two words are written: this
    // value's and, after a comma in an object, the next key's.
    if (n + 2 > reportAt) [[unlikely]] {
        if (n + 2 > capacity && capacity < maxWords) {
            warmer.hold();
            capacity = growIndex(capacity, maxWords);
            tape = tape_;
            warmer.moved(tapeBuffer_.data(), tapeBuffer_.size());
        }
        warmer.writerAt(n * sizeof(std::uint64_t));
        reportAt = std::min(capacity, n + kWordsPerStep);
    }
    if (depth == 1 && sink_ != nullptr && !inObject[0]) [[unlikely]] {
        elementRanges_.push_back({offset(p), 0});
        batchElements_.push_back(n);
    }
    switch (*p) {
        case '{':
        case '[': {
            if (depth == kMaxDepth) FailParse();
            const bool object = *p == '{';
            stack[depth] = n;
            inObject[depth] = object;
            ++depth;
            tape[n++] = packWord(object ? JsonKind::Object : JsonKind::Array, 0);
            ++p;
            skipWhitespace();
            if (*p == (object ? '}' : ']')) goto close;
            if (object) goto key;
            goto value;
        }
        case '"': {
            bool plain = false;
            const unsigned char* close = ScanString(p + 1, end, plain);
            tape[n++] = packWord(JsonKind::String, offset(p + 1), plain);
            p = close + 1;
            goto after;
        }
        case 't':
            if (std::memcmp(p, "true", 4) != 0) FailParse();
            tape[n++] = packWord(JsonKind::True, offset(p));
            p += 4;
            goto after;
        case 'f':
            if (std::memcmp(p, "false", 5) != 0) FailParse();
            tape[n++] = packWord(JsonKind::False, offset(p));
            p += 5;
            goto after;
        case 'n':
            if (std::memcmp(p, "null", 4) != 0) FailParse();
            tape[n++] = packWord(JsonKind::Null, offset(p));
            p += 4;
            goto after;
        default:
            if (*p == '-' || IsDigit(*p)) {
                tape[n++] = packWord(JsonKind::Number, offset(p));
                p = ScanNumber(p);
                goto after;
            }
            FailParse();
    }

key:
    if (*p != '"') FailParse();
    {
        bool plain = false;
        const unsigned char* close = ScanString(p + 1, end, plain);
        tape[n++] = packWord(JsonKind::String, offset(p + 1), plain);
        p = close + 1;
    }
    skipWhitespace();
    if (*p != ':') FailParse();
    ++p;
    skipWhitespace();
    goto value;

after:
    if (p > end) FailParse();
    if (depth == 0) goto done;
    if (depth == 1 && sink_ != nullptr && !inObject[0]) [[unlikely]] {
        elementRanges_.back().end = offset(p);
        if (n - 1 >= batchWords_) {
            warmer.hold();
            handOverBatch(n, capacity);
            n = 1;
            tape = tape_;
            warmer.moved(tapeBuffer_.data(), tapeBuffer_.size());
            reportAt = std::min(capacity, n + kWordsPerStep);
        }
    }
    skipWhitespace();
    if (*p == ',') {
        ++p;
        skipWhitespace();
        if (inObject[depth - 1]) goto key;
        goto value;
    }
    if (*p != (inObject[depth - 1] ? '}' : ']')) FailParse();

close:
    // p is at the closing bracket of the innermost open container.
    --depth;
    tape[stack[depth]] |= static_cast<std::uint64_t>(n) << kPayloadShift;
    ++p;
    goto after;

done:
    skipWhitespace();
    if (p != end) FailParse();
    if (sink_ != nullptr && !elementRanges_.empty()) {
        warmer.hold();
        handOverBatch(n, capacity);
        warmer.moved(tapeBuffer_.data(), tapeBuffer_.size());
        // Only the root's word stays: its elements are read on demand.
        tape_[0] = packWord(JsonKind::Array, 1);
        n = 1;
    }
    tapeCount_ = n;
    // The index keeps only the pages it uses: a grown index had reserved up to
    // half as much again, and the warmer may have run ahead past the end.
    warmer.hold();
    if (rooms_ != nullptr) {
        // The rooms go back to their owner: what is left of the index (the
        // root's word, or a root that is no array) moves to the heap.
        heapTape_.reset(new std::uint64_t[n]);
        std::copy(tape_, tape_ + n, heapTape_.get());
        tape_ = heapTape_.get();
    } else if (!heapTape_) {
        tapeBuffer_.shrink(static_cast<std::size_t>(n) * sizeof(std::uint64_t));
        tape_ = reinterpret_cast<std::uint64_t*>(tapeBuffer_.data());
    }
}

void JsonDocument::indexRootElements() {
    const JsonValue top = root();
    if (top.isArray()) {
        for (JsonValue element : top.elements()) rootElements_.push_back(element.position());
    }
}

}  // namespace pd
