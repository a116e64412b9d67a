#include "exporter/page_text.h"

#include "json/json_string.h"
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

void AppendValueText(std::string& out, JsonValue value) {
    if (!value) return;
    switch (value.kind()) {
        case JsonKind::String:
            // The common case: no escape and no control character, so the
            // file's bytes are the text's UTF-8 and hold no line break.
            if (value.isPlainString()) {
                out.append(value.raw());
            } else {
                Utf8LfSink sink(out);
                DecodeJsonString(value.raw(), sink);
            }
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
    if (value.kind() == JsonKind::Array || value.kind() == JsonKind::Object) return false;
    const std::string_view raw = value.raw();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Inside a string, the escapes \n \r \t are line breaks and tabs too.
        if (c == '\\' && value.isString() && i + 1 < raw.size() &&
            (raw[i + 1] == 'n' || raw[i + 1] == 'r' || raw[i + 1] == 't')) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace pd
