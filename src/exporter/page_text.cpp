#include "exporter/page_text.h"

#include "json/json_string.h"
#include "text/simd_bytes.h"
#include "text/wtf8.h"

namespace pd {

namespace {

// Turns UTF-16 code units into UTF-8 with LF line breaks, one unit at a time.
class Utf8LfSink {
public:
    explicit Utf8LfSink(std::string& out) : out_(out) {}
    ~Utf8LfSink() { finish(); }
    Utf8LfSink(const Utf8LfSink&) = delete;
    Utf8LfSink& operator=(const Utf8LfSink&) = delete;

    void operator()(char16_t unit) {
        if (high_) {
            const char16_t high = high_;
            high_ = 0;
            if (IsLowSurrogate(unit)) {
                char bytes[4];
                out_.append(bytes, static_cast<std::size_t>(PutWtf8Pair(bytes, high, unit) - bytes));
                return;
            }
            put(0xFFFD);
        }
        if (afterCr_) {
            afterCr_ = false;
            if (unit == u'\n') return;  // the LF of a CR LF already written
        }
        if (unit == u'\r') {
            out_.push_back('\n');
            afterCr_ = true;
        } else if (IsHighSurrogate(unit)) {
            high_ = unit;
        } else if (IsLowSurrogate(unit)) {
            put(0xFFFD);
        } else {
            put(unit);
        }
    }

    void finish() {
        if (high_) put(0xFFFD);
        high_ = 0;
    }

private:
    void put(char16_t unit) {
        if (unit < 0x80) {
            out_.push_back(static_cast<char>(unit));
            return;
        }
        char bytes[3];
        out_.append(bytes, static_cast<std::size_t>(PutWtf8Unit(bytes, unit) - bytes));
    }

    std::string& out_;
    char16_t high_ = 0;
    bool afterCr_ = false;
};

}  // namespace

namespace {

// Decodes the JSON string whose content starts at `p` (just after its
// opening quote; the parser checked its escapes and its closing quote)
// straight from the file's bytes, in one pass: runs of ordinary bytes are
// copied whole, so the common message costs little more than a copy. It also
// ends at `end` (JsonValue::scanEnd): a file that changed under a mapped text
// may have lost the quote.
void AppendJsonString(std::string& out, const char* p, const char* end) {
    bool afterCr = false;
    auto put = [&](char16_t unit) {
        if (unit == u'\n' && afterCr) {
            afterCr = false;  // the LF of a CR LF already written
            return;
        }
        afterCr = unit == u'\r';
        if (unit == u'\r' || unit == u'\n') {
            out.push_back('\n');
        } else if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else {
            char bytes[3];
            const char16_t shown = IsHighSurrogate(unit) || IsLowSurrogate(unit) ? char16_t{0xFFFD} : unit;
            out.append(bytes, static_cast<std::size_t>(PutWtf8Unit(bytes, shown) - bytes));
        }
    };
    for (;;) {
        // The document's text is followed by zeroed padding and a string
        // ends at its quote, so whole 16-byte blocks may be read ahead.
        const char* run = p;
        for (;;) {
            const unsigned stops = simd::Native16::stringStops(reinterpret_cast<const unsigned char*>(p));
            if (stops != 0) {
                p += __builtin_ctz(stops);
                break;
            }
            p += 16;
        }
        if (p != run) {
            out.append(run, static_cast<std::size_t>(p - run));
            afterCr = false;
        }
        if (*p == '"' || p >= end) return;
        if (*p != '\\') {
            put(static_cast<char16_t>(*p++));  // a raw control character
            continue;
        }
        std::size_t length = 0;
        const char16_t unit = DecodeEscape(reinterpret_cast<const unsigned char*>(p), length);
        p += length;
        if (IsHighSurrogate(unit) && p[0] == '\\' && p[1] == 'u') {
            std::size_t lowLength = 0;
            const char16_t low = DecodeEscape(reinterpret_cast<const unsigned char*>(p), lowLength);
            if (IsLowSurrogate(low)) {
                char bytes[4];
                out.append(bytes, static_cast<std::size_t>(PutWtf8Pair(bytes, unit, low) - bytes));
                p += lowLength;
                afterCr = false;
                continue;
            }
        }
        put(unit);
    }
}

}  // namespace

void AppendValueText(std::string& out, JsonValue value) {
    if (!value) return;
    switch (value.kind()) {
        case JsonKind::String:
            AppendJsonString(out, value.rawBegin(), value.scanEnd());
            return;
        case JsonKind::Number:
        case JsonKind::True:
        case JsonKind::False:
        case JsonKind::Null:
            out.append(value.raw());
            return;
        case JsonKind::Array:
        case JsonKind::Object:
            return;
    }
}

void AppendText(std::string& out, QStringView text) {
    Utf8LfSink sink(out);
    for (const QChar c : text) sink(c.unicode());
}

std::string PageText(QStringView text) {
    std::string out;
    AppendText(out, text);
    return out;
}

std::string PageText(JsonValue value) {
    std::string out;
    AppendValueText(out, value);
    return out;
}

bool HasVisibleText(JsonValue value) {
    if (!value) return false;
    if (value.isString()) {
        // Walked from the opening quote, so a long text stops at its first
        // visible character.
        for (const char* p = value.rawBegin();; ++p) {
            const char c = *p;
            if (c == '"') return false;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            // The escapes \n \r \t are line breaks and tabs too.
            if (c == '\\' && (p[1] == 'n' || p[1] == 'r' || p[1] == 't')) {
                ++p;
                continue;
            }
            return true;
        }
    }
    const std::string_view raw = value.raw();  // a number or a literal: never blank
    return !raw.empty();
}

}  // namespace pd
