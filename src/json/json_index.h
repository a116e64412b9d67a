#pragma once

// The reader's index of a JSON text: a flat array of 64-bit words, one per
// value in document order (a member name counts as a value). A worked
// example: the text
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
// word is the reader's own business: everything outside json/ goes through
// JsonValue, and no index position leaves it.

#include <cstddef>
#include <cstdint>

namespace pd {

enum class JsonKind : std::uint8_t { Null = 0, False, True, Number, String, Array, Object };

class JsonValue;

// An index and the text its words point into, as values read them: a view,
// whose words and text belong to whoever built it (a JsonDocument, or a
// BatchedRootReader for a batch). A JsonValue points at its index, which
// therefore stays where it is while values of it are read.
class JsonIndex {
public:
    JsonIndex() = default;
    JsonIndex(const char* bytes, std::size_t byteCount, const std::uint64_t* words, std::uint32_t wordCount)
        : bytes_(bytes), byteCount_(byteCount), words_(words), wordCount_(wordCount) {}

    // The JSON text; zero bytes follow its end.
    const char* bytes() const { return bytes_; }
    std::size_t byteCount() const { return byteCount_; }
    std::uint32_t wordCount() const { return wordCount_; }

    // Greatest nesting of arrays and objects that still parses (the root counts as 1).
    static constexpr int kMaxDepth = 512;
    // Longest text an index can address: its positions are 32-bit, and a
    // value takes at least two bytes.
    static constexpr std::uint64_t kMaxTextBytes = (std::uint64_t{0xFFFFFFFF} - 2 - kMaxDepth) * 2;

    // The value whose word is at `pos` (defined in json_value.h).
    JsonValue valueAt(std::uint32_t pos) const;

    // Layout of a word: the kind in the low three bits, the plain flag (a
    // string without escape or control character) above them, and the
    // payload (byte offset or end index) in the rest.
    static constexpr std::uint64_t kKindMask = 0x7;
    static constexpr std::uint64_t kPlainFlag = 0x8;
    static constexpr int kPayloadShift = 4;
    static constexpr std::uint64_t packWord(JsonKind kind, std::uint64_t payload, bool plain = false) {
        return static_cast<std::uint64_t>(kind) | (plain ? kPlainFlag : 0) | (payload << kPayloadShift);
    }

    std::uint64_t word(std::uint32_t pos) const { return words_[pos]; }
    JsonKind kind(std::uint32_t pos) const { return static_cast<JsonKind>(words_[pos] & kKindMask); }
    // Index of the word after the subtree that starts at pos.
    std::uint32_t next(std::uint32_t pos) const {
        const std::uint64_t w = words_[pos];
        const auto k = static_cast<JsonKind>(w & kKindMask);
        return (k == JsonKind::Array || k == JsonKind::Object) ? static_cast<std::uint32_t>(w >> kPayloadShift)
                                                               : pos + 1;
    }

private:
    const char* bytes_ = nullptr;
    std::size_t byteCount_ = 0;
    const std::uint64_t* words_ = nullptr;
    std::uint32_t wordCount_ = 0;
};

}  // namespace pd
