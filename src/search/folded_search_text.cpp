#include "search/folded_search_text.h"

#include "json/json_string.h"
#include "text/line_breaks.h"
#include "text/same_text.h"
#include "text/simd_bytes.h"
#include "text/simple_upper_case.h"
#include "text/utf8_text.h"
#include "text/wtf8.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pd {

namespace {

// Writes one conversation's folded search text. The bytes of each JSON text
// are copied and upper-cased sixteen at a time while they are plain ASCII;
// escapes, raw control characters and multi-byte characters go one at a
// time. Two things may wait for the next unit: a CR inside message text (a
// CR LF pair is one line break) and a high surrogate (a pair is written as
// one 4-byte sequence).
class FoldedTextWriter {
public:
    // `textEnd` is where the JSON text of the values written ends.
    FoldedTextWriter(const char* textEnd, GrowableBytes& out)
        : out_(out), upper_(SimpleUpperCaseTable()), bytesEnd_(reinterpret_cast<const Byte*>(textEnd)) {}

    void writeConversation(JsonValue conversation);

private:
    using Byte = unsigned char;

    // Room for `bytes` more output bytes after o_.
    void room(std::size_t bytes) {
        if (static_cast<std::size_t>(roomEnd_ - o_) >= bytes) return;
        out_.setEnd(o_);
        const std::size_t more = std::max(bytes, kRoomStep);
        o_ = out_.reserve(more);
        roomEnd_ = o_ + more;
    }
    void literal(std::string_view ascii);
    // The value's text as the reading rules give it (nothing for containers).
    void valueText(JsonValue value);
    // The text of raw JSON string bytes, up to the closing quote, or of a
    // number or literal as written, up to `end`. Sixteen bytes at a time may
    // be read while they start at least that far before `readAheadEnd`.
    void text(const Byte* p, const Byte* end, const Byte* readAheadEnd);

    char* flushHigh(char* o) {
        if (pendingHigh_ != 0) {
            o = PutWtf8Unit(o, pendingHigh_);
            pendingHigh_ = 0;
        }
        return o;
    }
    char* putCrLf(char* o) {
        o = flushHigh(o);
        *o++ = '\r';
        *o++ = '\n';
        return o;
    }
    // Settles whatever waits before bytes are copied straight.
    char* flushPending(char* o) {
        if (pendingCr_) {
            pendingCr_ = false;
            o = putCrLf(o);
        }
        return flushHigh(o);
    }
    bool hasPending() const { return pendingCr_ || pendingHigh_ != 0; }
    // One decoded unit; inside message text a CR LF, a lone CR and a lone LF
    // each become CR LF. Unlike the other line-break loops (LineBreakLength)
    // this one cannot look at the next unit: it comes from the next escape,
    // byte run or part, so a CR waits in pendingCr_ until that unit is seen.
    char* putUnit(char* o, char16_t u);
    // One unit after the line-break rule: fold and encode.
    char* emitFolded(char* o, char16_t u);

    // A text loop asks for more room when less than this is left; no step
    // of it writes more.
    static constexpr std::ptrdiff_t kStepBytes = 64;
    static constexpr std::size_t kRoomStep = std::size_t{64} << 10;

    GrowableBytes& out_;
    const char16_t* const upper_;
    const Byte* const bytesEnd_;  // the end of the JSON text
    char* o_ = nullptr;
    char* roomEnd_ = nullptr;
    bool normalize_ = false;  // inside message text
    bool pendingCr_ = false;
    bool nonBlank_ = false;  // a unit above U+0020 was seen in the message text
    char16_t pendingHigh_ = 0;
};

bool TextIsEmpty(JsonValue value) {
    switch (value.kind()) {
        case JsonKind::String:
            return *value.rawBegin() == '"';
        case JsonKind::Object:
        case JsonKind::Array:
            return true;
        default:
            return false;
    }
}

// "content_type" equal to "text" ignoring the case of ASCII letters only.
bool IsTextContentType(JsonValue contentType) {
    if (!contentType.isString()) return false;  // a number or a literal never reads "text"
    char16_t units[5];
    std::size_t count = 0;
    DecodeJsonString(contentType.raw(), [&](char16_t u) {
        if (count < 5) units[count] = u;
        ++count;
    });
    return count == 4 && SameText(QStringView(units, 4), u"text");
}

void FoldedTextWriter::literal(std::string_view ascii) {
    room(ascii.size() + 8);
    o_ = flushHigh(o_);
    std::memcpy(o_, ascii.data(), ascii.size());
    o_ += ascii.size();
}

void FoldedTextWriter::valueText(JsonValue value) {
    switch (value.kind()) {
        case JsonKind::Object:
        case JsonKind::Array:
            return;
        case JsonKind::String:
            // Read straight to the closing quote: finding the end first
            // would cost a second pass over every long message. The scan's
            // end only matters for a file changed since the parse.
            text(reinterpret_cast<const Byte*>(value.rawBegin()), reinterpret_cast<const Byte*>(value.scanEnd()),
                 bytesEnd_);
            return;
        default: {
            const std::string_view raw = value.raw();
            const auto* p = reinterpret_cast<const Byte*>(raw.data());
            text(p, p + raw.size(), p + raw.size());
        }
    }
}

char* FoldedTextWriter::emitFolded(char* o, char16_t u) {
    if (u > 0x20) nonBlank_ = true;
    if (IsLowSurrogate(u) && pendingHigh_ != 0) {
        o = PutWtf8Pair(o, pendingHigh_, u);
        pendingHigh_ = 0;
        return o;
    }
    o = flushHigh(o);
    if (IsHighSurrogate(u)) {
        pendingHigh_ = u;
        return o;
    }
    return PutWtf8Unit(o, upper_[u]);
}

char* FoldedTextWriter::putUnit(char* o, char16_t u) {
    if (normalize_) {
        if (pendingCr_) {
            pendingCr_ = false;
            o = putCrLf(o);
            if (u == u'\n') return o;
        }
        if (u == u'\r') {
            pendingCr_ = true;
            return o;
        }
        if (u == u'\n') return putCrLf(o);
    }
    return emitFolded(o, u);
}

void FoldedTextWriter::text(const Byte* p, const Byte* const end, const Byte* const readAheadEnd) {
    char* o = o_;
    while (p < end) {
        if (roomEnd_ - o < kStepBytes) {
            o_ = o;
            room(kRoomStep);
            o = o_;
        }
        if (readAheadEnd - p >= 16) {
            using Lanes = simd::Native16;
            const unsigned stops = Lanes::asciiStringStops(p);
            const unsigned n = stops != 0 ? simd::FirstFound(stops) : 16u;
            if (n > 0) {
                if (hasPending()) o = flushPending(o);
                Lanes::copyUpperAscii(p, o);
                if (!nonBlank_) {
                    const unsigned spaces = Lanes::equal(p, ' ');
                    if ((~spaces & ((1u << n) - 1u)) != 0) nonBlank_ = true;
                }
                o += n;
                p += n;
                if (n == 16) continue;
            }
        }
        const Byte c = *p;
        if (c == '"') break;  // the string's end: every other quote is escaped
        if (c >= 0x80) {
            if (hasPending()) o = flushPending(o);
            nonBlank_ = true;
            // Non-Latin text is mostly multi-byte characters in a row: stay
            // here for the whole run.
            do {
                const Byte lead = *p;
                if (lead >= 0xE3 && lead <= 0xE9) {
                    // U+3000 to U+9FFF (kana, CJK): no letter case.
                    std::memcpy(o, p, 3);
                    o += 3;
                    p += 3;
                } else if (lead >= 0xF0) {
                    // Outside the plane: no case mapping applies.
                    std::memcpy(o, p, 4);
                    o += 4;
                    p += 4;
                } else {
                    // Two or three bytes here, so one code unit.
                    std::size_t length = 0;
                    const auto unit = static_cast<char16_t>(DecodeUtf8Sequence(p, length));
                    const char16_t upper = upper_[unit];
                    if (upper == unit) {
                        std::memcpy(o, p, length);
                        o += length;
                    } else {
                        o = PutWtf8Unit(o, upper);
                    }
                    p += length;
                }
            } while (p < end && *p >= 0x80 && roomEnd_ - o >= kStepBytes);
        } else if (c == '\\') {
            std::size_t length = 0;
            const char16_t unit = DecodeEscape(p, length);
            p += length;
            o = putUnit(o, unit);
        } else if (IsLineBreakStart(c)) {
            // A raw line break of any form reads as CR LF.
            p += LineBreakLength(p, end);
            o = putUnit(o, u'\r');
            o = putUnit(o, u'\n');
        } else if (c < 0x20) {
            ++p;
            o = putUnit(o, c);
        } else {
            if (hasPending()) o = flushPending(o);
            if (c != ' ') nonBlank_ = true;
            *o++ = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
            ++p;
        }
    }
    o_ = o;
}

void FoldedTextWriter::writeConversation(JsonValue conversation) {
    o_ = out_.end();
    roomEnd_ = o_;

    const JsonValue title = conversation.member("title");
    if (title && !TextIsEmpty(title)) {
        valueText(title);
        literal("\r\n");
    }

    const JsonValue mapping = conversation.member("mapping");
    if (mapping.isObject()) {
        for (const JsonMember pair : mapping.members()) {
            if (!pair.value.isObject()) continue;
            const JsonValue message = pair.value.member("message");
            if (!message.isObject()) continue;
            const JsonValue content = message.member("content");
            if (!content.isObject() || !IsTextContentType(content.member("content_type"))) continue;
            const JsonValue parts = content.member("parts");
            if (!parts.isArray()) continue;

            // The line is written as it is read and taken back when the
            // message text turns out blank.
            const std::size_t lineStart = static_cast<std::size_t>(o_ - out_.data());
            literal("[");
            const JsonValue author = message.member("author");
            if (author.isObject()) {
                const JsonValue role = author.member("role");
                if (role) valueText(role);
            }
            literal("] ");

            normalize_ = true;
            nonBlank_ = false;
            bool first = true;
            for (const JsonValue part : parts.elements()) {
                if (!first) {
                    room(16);
                    o_ = putUnit(o_, u'\r');
                    o_ = putUnit(o_, u'\n');
                }
                first = false;
                valueText(part);
            }
            if (pendingCr_) {
                room(16);
                pendingCr_ = false;
                o_ = putCrLf(o_);
            }
            normalize_ = false;

            if (!nonBlank_) {
                // Nothing above U+0020 was written, so no surrogate waits.
                o_ = out_.data() + lineStart;
                continue;
            }
            literal("\r\n");
        }
    }
    out_.setEnd(o_);
}

}  // namespace

void AppendFoldedSearchText(JsonValue conversation, GrowableBytes& out) {
    if (!conversation.isObject()) return;
    FoldedTextWriter writer(conversation.textEnd(), out);
    writer.writeConversation(conversation);
}

}  // namespace pd
