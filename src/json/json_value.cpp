#include "json/json_value.h"

#include "json/json_string.h"
#include "text/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace pd {

std::string_view JsonValue::raw() const {
    if (!index_) return {};
    const std::uint64_t w = index_->word(pos_);
    const auto k = static_cast<JsonKind>(w & JsonIndex::kKindMask);
    const std::size_t off = static_cast<std::size_t>(w >> JsonIndex::kPayloadShift);
    const char* s = index_->bytes() + off;
    // A file that changed under a mapped text may no longer hold what the
    // index says is here: a quote gone, zeros in its place. Every scan stops
    // where the next scalar begins, which lies past this value's end, so a
    // changed text still gives each value at most its own bytes and what
    // separates it from the next.
    const auto bytesLeft = [&] { return static_cast<std::size_t>(std::max(scanEnd() - s, std::ptrdiff_t{0})); };
    switch (k) {
        case JsonKind::Null:
        case JsonKind::True:
            return {s, 4};
        case JsonKind::False:
            return {s, 5};
        case JsonKind::Number: {
            const std::size_t left = bytesLeft();
            std::size_t len = 0;
            while (len < left) {
                const char c = s[len];
                if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
                    ++len;
                } else {
                    break;
                }
            }
            return {s, len};
        }
        case JsonKind::String: {
            const std::size_t left = bytesLeft();
            if (w & JsonIndex::kPlainFlag) {
                const void* q = std::memchr(s, '"', left);
                return {s, q ? static_cast<std::size_t>(static_cast<const char*>(q) - s) : left};
            }
            std::size_t len = 0;
            while (len < left && s[len] != '"') len += (s[len] == '\\') ? 2 : 1;
            return {s, std::min(len, left)};
        }
        case JsonKind::Array:
        case JsonKind::Object:
            break;
    }
    return {};
}

const char* JsonValue::scanEnd() const {
    if (!index_) return nullptr;
    // The next scalar in the index lies past this value's last byte.
    for (std::uint32_t next = pos_ + 1; next < index_->wordCount(); ++next) {
        const std::uint64_t w = index_->word(next);
        const auto k = static_cast<JsonKind>(w & JsonIndex::kKindMask);
        if (k == JsonKind::Array || k == JsonKind::Object) continue;  // its first scalar follows it
        return index_->bytes() + std::min(static_cast<std::size_t>(w >> JsonIndex::kPayloadShift), index_->byteCount());
    }
    return index_->bytes() + index_->byteCount();
}

const char* JsonValue::rawBegin() const {
    if (!isString()) return nullptr;
    return index_->bytes() + (index_->word(pos_) >> JsonIndex::kPayloadShift);
}

bool JsonValue::isPlainString() const { return isString() && (index_->word(pos_) & JsonIndex::kPlainFlag) != 0; }

QString JsonValue::text() const {
    if (!index_) return {};
    switch (kind()) {
        case JsonKind::String: {
            const std::string_view r = raw();
            if (isPlainString()) return Utf8Text(r);
            // A byte gives at most one code unit, but a raw lone CR or LF gives
            // two (CR LF); write straight into a buffer of that bound.
            QString out(static_cast<qsizetype>(r.size()) * 2, Qt::Uninitialized);
            char16_t* at = reinterpret_cast<char16_t*>(out.data());
            char16_t* const start = at;
            DecodeJsonString(r, [&at](char16_t u) { *at++ = u; });
            out.truncate(at - start);
            if (out.capacity() > out.size() + out.size() / 4 + 64) out.squeeze();
            return out;
        }
        case JsonKind::Number: {
            const std::string_view r = raw();
            return QString::fromLatin1(r.data(), static_cast<qsizetype>(r.size()));
        }
        case JsonKind::True:
            return QStringLiteral("true");
        case JsonKind::False:
            return QStringLiteral("false");
        case JsonKind::Null:
            return QStringLiteral("null");
        case JsonKind::Array:
        case JsonKind::Object:
            break;
    }
    return {};
}

namespace {

// Whether the plain key whose text starts at `off` is utf8Name. A plain
// key's bytes are its UTF-8 and hold no quote, so equal bytes up to the
// closing quote mean equal names. The closing quote lies inside the text, so
// a longer name cannot match and is not compared past the buffer's end. The
// quote is looked at first: most keys differ in length, and one byte tells.
// A name that holds a quote could run on past a shorter key's closing quote,
// but no plain key holds one.
bool PlainKeyEquals(const JsonIndex& index, std::size_t off, std::string_view utf8Name) {
    const char* s = index.bytes() + off;
    return off + utf8Name.size() < index.byteCount() && s[utf8Name.size()] == '"' &&
           std::memcmp(s, utf8Name.data(), utf8Name.size()) == 0 && utf8Name.find('"') == std::string_view::npos;
}

}  // namespace

bool JsonValue::hasEmptyText() const {
    if (!index_) return true;
    switch (kind()) {
        case JsonKind::String:
            return raw().empty();  // every byte and escape gives at least one code unit
        case JsonKind::Array:
        case JsonKind::Object:
            return true;
        case JsonKind::Null:
        case JsonKind::False:
        case JsonKind::True:
        case JsonKind::Number:
            break;
    }
    return false;
}

JsonValue JsonValue::member(std::string_view utf8Name) const {
    if (!isObject()) return {};
    const std::uint32_t end = index_->next(pos_);
    std::optional<QString> wide;  // the name in UTF-16, made only if a key has escapes
    for (std::uint32_t k = pos_ + 1; k < end; k = index_->next(k + 1)) {
        const std::uint64_t w = index_->word(k);
        if (w & JsonIndex::kPlainFlag) {
            if (PlainKeyEquals(*index_, w >> JsonIndex::kPayloadShift, utf8Name)) return JsonValue(index_, k + 1);
        } else {
            if (!wide) wide = Utf8Text(utf8Name);
            if (JsonValue(index_, k).text() == *wide) return JsonValue(index_, k + 1);
        }
    }
    return {};
}

void JsonValue::findMembers(std::span<const std::string_view> utf8Names, std::span<JsonValue> found) const {
    const std::size_t n = std::min(utf8Names.size(), found.size());
    std::fill_n(found.begin(), n, JsonValue());
    if (!isObject()) return;
    const std::uint32_t end = index_->next(pos_);
    std::size_t left = n;
    for (std::uint32_t k = pos_ + 1; k < end && left > 0; k = index_->next(k + 1)) {
        const std::uint64_t w = index_->word(k);
        const bool plain = (w & JsonIndex::kPlainFlag) != 0;
        const QString key = plain ? QString() : JsonValue(index_, k).text();
        for (std::size_t i = 0; i < n; ++i) {
            if (!found[i].isNone()) continue;
            if (plain ? PlainKeyEquals(*index_, w >> JsonIndex::kPayloadShift, utf8Names[i])
                      : key == Utf8Text(utf8Names[i])) {
                found[i] = JsonValue(index_, k + 1);
                --left;
                break;  // the names are distinct, so no other one is this key
            }
        }
    }
}

JsonValue JsonValue::member(QStringView name) const {
    if (!isObject()) return {};
    bool hasSurrogate = false;
    for (QChar c : name) hasSurrogate = hasSurrogate || c.isSurrogate();
    if (!hasSurrogate) {
        const QByteArray utf8 = name.toUtf8();
        return member(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    // A lone surrogate has no UTF-8 form: compare the decoded names.
    const std::uint32_t end = index_->next(pos_);
    for (std::uint32_t k = pos_ + 1; k < end; k = index_->next(k + 1)) {
        if (JsonValue(index_, k).text() == name) return JsonValue(index_, k + 1);
    }
    return {};
}

JsonValue::Elements JsonValue::elements() const {
    if (!isArray()) return {};
    return {ElementIterator(index_, pos_ + 1), ElementIterator(index_, index_->next(pos_))};
}

JsonValue::Members JsonValue::members() const {
    if (!isObject()) return {};
    return {MemberIterator(index_, pos_ + 1), MemberIterator(index_, index_->next(pos_))};
}

}  // namespace pd
