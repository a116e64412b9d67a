#pragma once

// The JSON grammar: one pass over a text that writes its index (json_index.h)
// and reports where the elements of a root array begin and end. Only the
// reader's own files include it.

#include "base/failure.h"
#include "json/json_index.h"
#include "json/json_index_buffer.h"
#include "text/simd_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace pd::json_grammar {

inline bool IsWhitespace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

[[noreturn]] inline void FailParse() { throw JsonParseError(); }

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

// A JSON text starts after a byte-order mark, when it has one.
inline void SkipByteOrderMark(const char*& text, std::size_t& size) {
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        size -= 3;
    }
}

// The most words the index of a text of `size` bytes can take: every value
// takes at least two bytes with its separator or closing bracket, except the
// brackets still open, which one byte each can hold. Throws
// FileTooLargeError when 32-bit positions cannot address them.
inline std::size_t MaxWords(std::size_t size) {
    const std::size_t maxWords = size / 2 + 2 + JsonIndex::kMaxDepth;
    if (maxWords > std::numeric_limits<std::uint32_t>::max()) throw FileTooLargeError(size, JsonIndex::kMaxTextBytes);
    return maxWords;
}

// What the grammar reports of a root array's elements, besides the words it
// writes:
//   elementBegins(offset, n)  an element starts at byte `offset`; its word is n.
//   elementEnds(offset, n)    the element ended before byte `offset`, and n
//                             words are written. Returns the word the index
//                             goes on at: n, or 1 when the visitor handed the
//                             words so far on and the index starts again after
//                             the root's word, in what `out` holds now.
// A whole document wants neither, and pays nothing for them.
struct NoRootElements {
    void elementBegins(std::uint64_t, std::uint32_t) {}
    std::uint32_t elementEnds(std::uint64_t, std::uint32_t n) { return n; }
};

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
//
// Returns the number of words written; throws JsonParseError.
template <class Visitor>
std::uint32_t BuildIndex(const char* text, std::size_t size, JsonIndexBuffer& out, Visitor& visitor) {
    const auto* const base = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = base;
    const unsigned char* const end = base + size;
    std::uint64_t* words = out.words();
    std::uint32_t n = 0;
    std::uint32_t writableEnd = 0;  // words before this are written without asking `out`

    std::uint32_t stack[JsonIndex::kMaxDepth];
    bool inObject[JsonIndex::kMaxDepth];
    int depth = 0;

    auto skipWhitespace = [&] {
        while (p < end && IsWhitespace(*p)) ++p;
    };
    auto offset = [&](const unsigned char* at) { return static_cast<std::uint64_t>(at - base); };

    skipWhitespace();
value:
    // From here to the next pass at most two words are written: this
    // value's and, after a comma in an object, the next key's.
    if (n + 2 > writableEnd) [[unlikely]] {
        writableEnd = out.extendFrom(n);
        words = out.words();
    }
    if (depth == 1 && !inObject[0]) [[unlikely]]
        visitor.elementBegins(offset(p), n);
    switch (*p) {
        case '{':
        case '[': {
            if (depth == JsonIndex::kMaxDepth) FailParse();
            const bool object = *p == '{';
            stack[depth] = n;
            inObject[depth] = object;
            ++depth;
            words[n++] = JsonIndex::packWord(object ? JsonKind::Object : JsonKind::Array, 0);
            ++p;
            skipWhitespace();
            if (*p == (object ? '}' : ']')) goto close;
            if (object) goto key;
            goto value;
        }
        case '"': {
            bool plain = false;
            const unsigned char* close = ScanString(p + 1, end, plain);
            words[n++] = JsonIndex::packWord(JsonKind::String, offset(p + 1), plain);
            p = close + 1;
            goto after;
        }
        case 't':
            if (std::memcmp(p, "true", 4) != 0) FailParse();
            words[n++] = JsonIndex::packWord(JsonKind::True, offset(p));
            p += 4;
            goto after;
        case 'f':
            if (std::memcmp(p, "false", 5) != 0) FailParse();
            words[n++] = JsonIndex::packWord(JsonKind::False, offset(p));
            p += 5;
            goto after;
        case 'n':
            if (std::memcmp(p, "null", 4) != 0) FailParse();
            words[n++] = JsonIndex::packWord(JsonKind::Null, offset(p));
            p += 4;
            goto after;
        default:
            if (*p == '-' || IsDigit(*p)) {
                words[n++] = JsonIndex::packWord(JsonKind::Number, offset(p));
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
        words[n++] = JsonIndex::packWord(JsonKind::String, offset(p + 1), plain);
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
    if (depth == 1 && !inObject[0]) [[unlikely]] {
        const std::uint32_t goOn = visitor.elementEnds(offset(p), n);
        if (goOn != n) [[unlikely]] {
            n = goOn;
            words = out.words();
            writableEnd = out.extendFrom(n);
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
    words[stack[depth]] |= static_cast<std::uint64_t>(n) << JsonIndex::kPayloadShift;
    ++p;
    goto after;

done:
    skipWhitespace();
    if (p != end) FailParse();
    return n;
}

}  // namespace pd::json_grammar
