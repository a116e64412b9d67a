#include "cli/utf8_output.h"

#include <cstdint>

namespace pd::cli {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Appends text[i] (and its low surrogate) and returns the index after it.
qsizetype AppendCodeUnit(std::string& out, QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1].unicode())) {
        const char16_t low = text[i + 1].unicode();
        AppendCodePoint(out, 0x10000u + ((std::uint32_t{c} - 0xD800u) << 10) + (std::uint32_t{low} - 0xDC00u));
        return i + 2;
    }
    AppendCodePoint(out, (IsHighSurrogate(c) || IsLowSurrogate(c)) ? 0xFFFDu : std::uint32_t{c});
    return i + 1;
}

}  // namespace

std::string ToUtf8(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) i = AppendCodeUnit(out, text, i);
    return out;
}

Utf8Output::Utf8Output(std::FILE* stream) : stream_(stream) { buffer_.reserve(kBlockBytes + 4096); }

Utf8Output::~Utf8Output() { Flush(); }

void Utf8Output::Append(QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            buffer_.push_back('\n');
            i += (i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else if (c < 0x80) {
            buffer_.push_back(static_cast<char>(c));
            ++i;
        } else {
            i = AppendCodeUnit(buffer_, text, i);
        }
    }
}

void Utf8Output::WriteLines(QStringView text) {
    Append(text);
    buffer_.push_back('\n');
    FlushIfFull();
}

void Utf8Output::WriteRaw(std::string_view bytes) {
    buffer_.append(bytes);
    FlushIfFull();
}

void Utf8Output::FlushIfFull() {
    if (buffer_.size() >= kBlockBytes) Flush();
}

void Utf8Output::Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    buffer_.clear();
    std::fflush(stream_);
}

}  // namespace pd::cli
