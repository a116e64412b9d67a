#include "cli/utf8_output.h"

#include "text/line_breaks.h"
#include "text/wtf8.h"

namespace pd::cli {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Appends text[i] (and its low surrogate) and returns the index after it.
// UTF-8 is WTF-8 without lone surrogates, so the search text's encoder
// serves, with U+FFFD in place of a lone surrogate.
qsizetype AppendCodeUnit(std::string& out, QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    char bytes[4];
    char* end = bytes;
    qsizetype next = i + 1;
    if (IsHighSurrogate(c) && next < text.size() && IsLowSurrogate(text[next].unicode())) {
        end = PutWtf8Pair(bytes, c, text[next].unicode());
        ++next;
    } else {
        end = PutWtf8Unit(bytes, IsHighSurrogate(c) || IsLowSurrogate(c) ? char16_t{0xFFFD} : c);
    }
    out.append(bytes, static_cast<std::size_t>(end - bytes));
    return next;
}

}  // namespace

std::string ToUtf8(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) i = AppendCodeUnit(out, text, i);
    return out;
}

Utf8Output::Utf8Output(std::FILE* stream) : stream_(stream) { buffer_.reserve(kBlockBytes + 4096); }

Utf8Output::~Utf8Output() { flush(); }

void Utf8Output::append(QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (IsLineBreakStart(c)) {
            // Any form of line break is the terminal's LF.
            buffer_.push_back('\n');
            i += static_cast<qsizetype>(LineBreakLength(text.utf16() + i, text.utf16() + n));
        } else if (c < 0x80) {
            buffer_.push_back(static_cast<char>(c));
            ++i;
        } else {
            i = AppendCodeUnit(buffer_, text, i);
        }
    }
}

void Utf8Output::writeLines(QStringView text) {
    append(text);
    buffer_.push_back('\n');
    flushIfFull();
}

void Utf8Output::writeRaw(std::string_view bytes) {
    buffer_.append(bytes);
    flushIfFull();
}

void Utf8Output::flushIfFull() {
    if (buffer_.size() >= kBlockBytes) flush();
}

void Utf8Output::flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    buffer_.clear();
    std::fflush(stream_);
}

}  // namespace pd::cli
