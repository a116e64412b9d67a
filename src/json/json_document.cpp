#include "json/json_document.h"

#include "base/failure.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "json/json_grammar.h"
#include "text/utf8_cut_short.h"
#include "text/utf8_validation.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace pd {

namespace {

// Texts up to this size index into the heap, larger ones into page memory.
constexpr std::size_t kHeapIndexTextBytes = std::size_t{1} << 20;

}  // namespace

JsonDocument::~JsonDocument() = default;

std::unique_ptr<JsonDocument> JsonDocument::fromText(PaddedText text) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    doc->text_ = std::move(text);
    doc->parse(doc->text_.data(), doc->text_.size());
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::fromBytes(std::string_view bytes) {
    return fromText(PaddedText::copyOf(bytes));
}

std::unique_ptr<JsonDocument> JsonDocument::fromBytesWithin(const char* bytes, std::size_t size) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    doc->parse(bytes, size);
    return doc;
}

void JsonDocument::parse(const char* const text, const std::size_t bytes) {
    // The encoding is independent of the syntax: it is checked on a second
    // core while this one builds the index, when the text is large enough to
    // pay for a thread.
    std::optional<std::size_t> invalidAt;
    bool syntaxFailed = false;
    std::uint32_t words = 0;
    const char* json = text;
    std::size_t size = bytes;
    RunOnTwoCores(
        bytes >= thread_policy::kEncodingCheckBytes,
        [&] {
            try {
                json_grammar::SkipByteOrderMark(json, size);
                const std::size_t maxWords = json_grammar::MaxWords(size);
                // Exports take about one word per 25 bytes; reserving the
                // bound at once would take four bytes of address space per
                // byte of text, which a limit on address space cannot give.
                // The index starts at one word per 16 bytes and grows when a
                // text needs more. A small text takes its bound from the heap.
                words_ = size <= kHeapIndexTextBytes
                             ? JsonIndexBuffer::onHeap(maxWords)
                             : JsonIndexBuffer::inPages(std::min(maxWords, size / 16 + 2 + kMaxDepth), maxWords);
                json_grammar::NoRootElements none;
                words = json_grammar::BuildIndex(json, size, words_, none);
                words_.finish(words);
            } catch (const JsonParseError&) {
                syntaxFailed = true;
            }
        },
        [&] { invalidAt = FindInvalidUtf8(text, bytes); });
    // An invalid file is reported as such even when it is also no JSON,
    // since its text could not have been read.
    if (invalidAt) throw EncodingError(static_cast<qint64>(*invalidAt), EndsInsideACharacter(text, bytes, *invalidAt));
    if (syntaxFailed) throw JsonParseError();
    index_ = JsonIndex(json, size, words_.words(), words);
    if (index_.kind(0) == JsonKind::Array) {
        for (std::uint32_t k = 1; k < words; k = index_.next(k)) rootElements_.push_back(k);
    }
}

}  // namespace pd
