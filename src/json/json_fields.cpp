#include "json/json_fields.h"

#include "text/str_to_float_def.h"

#include <charconv>

namespace pd {

QString JsonGetString(JsonValue obj, std::string_view key) { return obj.member(key).text(); }

double JsonGetNumber(JsonValue obj, std::string_view key) { return JsonNumber(obj.member(key)); }

double JsonNumber(JsonValue value) {
    if (value.isNumber()) {
        // A JSON number is already in the grammar below, and from_chars
        // rounds as strtod does: read its bytes without making a text first.
        // Out of range (no finite double, or a non-zero that rounds to zero)
        // goes the long way for strtod's answer.
        const std::string_view raw = value.raw();
        double number = 0;
        const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
        if (error == std::errc() && end == raw.data() + raw.size()) return number;
    }
    return StrToFloatDef(value.text(), 0);
}

JsonValue JsonGetObject(JsonValue obj, std::string_view key) {
    const JsonValue v = obj.member(key);
    return v.isObject() ? v : JsonValue();
}

JsonValue JsonGetArray(JsonValue obj, std::string_view key) {
    const JsonValue v = obj.member(key);
    return v.isArray() ? v : JsonValue();
}

}  // namespace pd
