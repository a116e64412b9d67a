#include "archive/json_document.h"

#include "archive/failure.h"
#include "archive/utf8_validation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pd {

namespace {

// Zero bytes after the text. The scanners read ahead in 16-byte steps and
// compare literals without checking the length first; a zero byte is never
// part of a token, so every scan stops in the padding at the latest.
constexpr std::size_t kPadding = 64;

constexpr std::uint64_t Word(JsonKind kind, std::uint64_t payload, bool plain = false) {
    return static_cast<std::uint64_t>(kind) | (plain ? JsonDocument::kPlainFlag : 0) |
           (payload << JsonDocument::kPayloadShift);
}

inline bool IsWhitespace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

[[noreturn]] void FailParse() { throw JsonParseError(); }

// p is just after the opening quote. Returns the closing quote; `plain` tells
// whether the string holds neither an escape nor a raw control character.
inline const unsigned char* ScanString(const unsigned char* p, const unsigned char* end, bool& plain) {
    plain = true;
    for (;;) {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
        const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), control)));
        if (mask == 0) {
            p += 16;
            continue;
        }
        p += __builtin_ctz(mask);
#else
        while (*p != '"' && *p != '\\' && *p >= 0x20) ++p;
#endif
        if (p >= end) FailParse();  // ran into the padding: the string never closes
        const unsigned char c = *p;
        if (c == '"') return p;
        plain = false;
        if (c == '\\') {
            switch (p[1]) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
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

struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

JsonDocument::~JsonDocument() = default;

std::unique_ptr<JsonDocument> JsonDocument::fromBytes(std::string_view bytes) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    // The text ends exactly where the guard page begins, so no read past the
    // padding can go unnoticed.
    doc->buffer_ = PageBuffer(bytes.size() + kPadding);
    char* start = doc->buffer_.data() + (doc->buffer_.size() - bytes.size() - kPadding);
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    doc->data_ = start;
    doc->size_ = bytes.size();
    doc->parse();
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::fromFile(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    OpenFile file;
    file.fd = open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) throw FileOpenError(path, ErrnoText(errno));
    struct stat st {};
    if (fstat(file.fd, &st) != 0) throw FileOpenError(path, ErrnoText(errno));
    if (S_ISDIR(st.st_mode)) throw FileOpenError(path, ErrnoText(EISDIR));

    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    std::size_t used = 0;
    auto readAll = [&](std::size_t capacity) {
        for (;;) {
            if (used == capacity) return;
            const ssize_t got = read(file.fd, doc->buffer_.data() + used, capacity - used);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileOpenError(path, ErrnoText(errno));
            }
            if (got == 0) return;
            used += static_cast<std::size_t>(got);
        }
    };
    if (S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        doc->buffer_ = PageBuffer(size + kPadding);
        readAll(size);  // a file that shrank meanwhile gives what is there
    } else {
        // A pipe or device has no size to go by: grow as the bytes come.
        std::string bytes;
        char chunk[1 << 16];
        for (;;) {
            const ssize_t got = read(file.fd, chunk, sizeof chunk);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileOpenError(path, ErrnoText(errno));
            }
            if (got == 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return fromBytes(bytes);
    }
    doc->data_ = doc->buffer_.data();
    doc->size_ = used;
    doc->parse();
    return doc;
}

void JsonDocument::parse() {
    std::size_t bomBytes = 0;
    if (size_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) bomBytes = 3;

    // Validating the encoding is independent of parsing, so the two share the
    // machine's cores. An invalid file is reported as such even when it is
    // also no JSON, since its text could not have been read.
    std::optional<std::size_t> invalidAt;
    const bool parallel = size_ >= (std::size_t{1} << 20);
    std::thread validator;
    if (parallel) {
        validator = std::thread([text = data_, bytes = size_, &invalidAt] { invalidAt = FindInvalidUtf8(text, bytes); });
    } else {
        invalidAt = FindInvalidUtf8(data_, size_);
        if (invalidAt) throw EncodingError(static_cast<qint64>(*invalidAt));
    }
    auto finishValidation = [&] {
        if (validator.joinable()) validator.join();
        if (invalidAt) throw EncodingError(static_cast<qint64>(*invalidAt));
    };

    try {
        data_ += bomBytes;
        size_ -= bomBytes;

        // Every value takes at least two bytes with its separator or closing
        // bracket, except the brackets still open, which one byte each can
        // hold; so this bounds the index. Only the part written is touched.
        const std::size_t maxWords = size_ / 2 + 2 + kMaxDepth;
        if (maxWords > std::numeric_limits<std::uint32_t>::max()) {
            // Index positions are 32-bit: about 8 GB of text at the most.
            throw Failure(QStringLiteral("The file is too large to open (%1 bytes; at most %2 bytes can be read)")
                              .arg(static_cast<qulonglong>(size_))
                              .arg(static_cast<qulonglong>(
                                  (std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - 2 - kMaxDepth) * 2)));
        }
        tapeBuffer_ = PageBuffer(maxWords * sizeof(std::uint64_t));
        tape_ = reinterpret_cast<std::uint64_t*>(tapeBuffer_.data());

        const auto* const base = reinterpret_cast<const unsigned char*>(data_);
        const unsigned char* p = base;
        const unsigned char* const end = base + size_;
        std::uint64_t* const tape = tape_;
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
        switch (*p) {
            case '{':
            case '[': {
                if (depth == kMaxDepth) FailParse();
                const bool object = *p == '{';
                stack[depth] = n;
                inObject[depth] = object;
                ++depth;
                tape[n++] = Word(object ? JsonKind::Object : JsonKind::Array, 0);
                ++p;
                skipWhitespace();
                if (*p == (object ? '}' : ']')) goto close;
                if (object) goto key;
                goto value;
            }
            case '"': {
                bool plain = false;
                const unsigned char* close = ScanString(p + 1, end, plain);
                tape[n++] = Word(JsonKind::String, offset(p + 1), plain);
                p = close + 1;
                goto after;
            }
            case 't':
                if (std::memcmp(p, "true", 4) != 0) FailParse();
                tape[n++] = Word(JsonKind::True, offset(p));
                p += 4;
                goto after;
            case 'f':
                if (std::memcmp(p, "false", 5) != 0) FailParse();
                tape[n++] = Word(JsonKind::False, offset(p));
                p += 5;
                goto after;
            case 'n':
                if (std::memcmp(p, "null", 4) != 0) FailParse();
                tape[n++] = Word(JsonKind::Null, offset(p));
                p += 4;
                goto after;
            default:
                if (*p == '-' || IsDigit(*p)) {
                    tape[n++] = Word(JsonKind::Number, offset(p));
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
            tape[n++] = Word(JsonKind::String, offset(p + 1), plain);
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
        tapeCount_ = n;
    } catch (const JsonParseError&) {
        finishValidation();
        throw;
    } catch (...) {
        if (validator.joinable()) validator.join();
        throw;
    }
    finishValidation();

    const JsonValue top = root();
    if (top.isArray()) {
        for (JsonValue element : top.elements()) rootElements_.push_back(element.position());
    }
}

}  // namespace pd
