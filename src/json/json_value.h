#pragma once

#include "json/json_index.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pd {

class JsonElementIterator;
class JsonMemberIterator;

// A handle to one value of a parsed text, or none. Cheap to copy; valid
// while the document (or batch) it was read from lives. Reading never fails:
// asking a value of one kind for something only another kind has gives none,
// the empty text or nothing to iterate.
class JsonValue {
public:
    JsonValue() = default;

    bool isNone() const { return index_ == nullptr; }
    explicit operator bool() const { return index_ != nullptr; }

    JsonKind kind() const { return index_->kind(pos_); }  // undefined for none
    bool isObject() const { return index_ && kind() == JsonKind::Object; }
    bool isArray() const { return index_ && kind() == JsonKind::Array; }
    bool isString() const { return index_ && kind() == JsonKind::String; }
    bool isNumber() const { return index_ && kind() == JsonKind::Number; }

    // The value's text: a string's characters (escapes decoded, a raw line
    // break of any form read as CR LF), a number exactly as the file writes
    // it, "true", "false" or "null"; the empty text for an object, an array
    // and none.
    QString text() const;
    // IsEmptyText(text()), told without making the text.
    bool hasEmptyText() const;

    // The file's bytes of a scalar: a string's content between its quotes,
    // escapes undecoded; a number's text; a literal's word. Empty for
    // containers and none.
    std::string_view raw() const;

    // Where a string's content starts in the document's text (just after its
    // opening quote), for readers that go on to the closing quote themselves
    // rather than have raw() find it first; nullptr for any other kind.
    const char* rawBegin() const;
    // Where such a reader stops at the latest: where the next scalar starts
    // (or the text ends). It matters only for a mapped file changed since
    // the parse, whose bytes may have lost the closing quote.
    const char* scanEnd() const;
    // Where the text this value was read from ends (nullptr for none): zero
    // bytes follow, so a reader may read ahead up to there.
    const char* textEnd() const { return index_ ? index_->bytes() + index_->byteCount() : nullptr; }

    // True for a string whose raw bytes are its text: no escape and no raw
    // control character (so no line break to rewrite). Its UTF-8 is raw().
    bool isPlainString() const;

    // First member whose name equals `name` exactly (UTF-16 code units, case
    // significant); none when this is not an object or has no such member.
    JsonValue member(std::string_view utf8Name) const;
    JsonValue member(QStringView name) const;
    // found[i] = member(utf8Names[i]) for each of several distinct names, in
    // one walk over the members: for readers that want several fields of one
    // object.
    void findMembers(std::span<const std::string_view> utf8Names, std::span<JsonValue> found) const;

    using ElementIterator = JsonElementIterator;
    using MemberIterator = JsonMemberIterator;
    struct Elements;
    struct Members;

    // Elements of an array in order; nothing for any other kind.
    Elements elements() const;
    // Members of an object in file order, duplicates included; nothing for
    // any other kind.
    Members members() const;

    bool operator==(const JsonValue& other) const = default;

private:
    friend class JsonIndex;
    JsonValue(const JsonIndex* index, std::uint32_t pos) : index_(index), pos_(pos) {}

    const JsonIndex* index_ = nullptr;
    std::uint32_t pos_ = 0;
};

inline JsonValue JsonIndex::valueAt(std::uint32_t pos) const { return JsonValue(this, pos); }

struct JsonMember {
    JsonValue name;  // always a string
    JsonValue value;
};

class JsonElementIterator {
public:
    using value_type = JsonValue;
    using difference_type = std::ptrdiff_t;
    JsonElementIterator() = default;
    JsonElementIterator(const JsonIndex* index, std::uint32_t pos) : index_(index), pos_(pos) {}
    JsonValue operator*() const { return index_->valueAt(pos_); }
    JsonElementIterator& operator++() {
        pos_ = index_->next(pos_);
        return *this;
    }
    JsonElementIterator operator++(int) {
        auto t = *this;
        ++*this;
        return t;
    }
    bool operator==(const JsonElementIterator& o) const { return pos_ == o.pos_; }

private:
    const JsonIndex* index_ = nullptr;
    std::uint32_t pos_ = 0;
};

class JsonMemberIterator {
public:
    using value_type = JsonMember;
    using difference_type = std::ptrdiff_t;
    JsonMemberIterator() = default;
    JsonMemberIterator(const JsonIndex* index, std::uint32_t pos) : index_(index), pos_(pos) {}
    JsonMember operator*() const { return {index_->valueAt(pos_), index_->valueAt(pos_ + 1)}; }
    JsonMemberIterator& operator++() {
        pos_ = index_->next(pos_ + 1);
        return *this;
    }
    JsonMemberIterator operator++(int) {
        auto t = *this;
        ++*this;
        return t;
    }
    bool operator==(const JsonMemberIterator& o) const { return pos_ == o.pos_; }

private:
    const JsonIndex* index_ = nullptr;
    std::uint32_t pos_ = 0;
};

struct JsonValue::Elements {
    ElementIterator b, e;
    ElementIterator begin() const { return b; }
    ElementIterator end() const { return e; }
};

struct JsonValue::Members {
    MemberIterator b, e;
    MemberIterator begin() const { return b; }
    MemberIterator end() const { return e; }
};

}  // namespace pd
