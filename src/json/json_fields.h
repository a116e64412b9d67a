#pragma once

#include "json/json_document.h"

#include <QString>

#include <string_view>

namespace pd {

// The document's reading rules. None of them fails: a missing member, a null
// or a value of another kind reads as the empty text, 0 or none.

// Text of the first member named `key` (value text rule); empty when `obj` is
// none or not an object, or has no such member.
QString JsonGetString(JsonValue obj, std::string_view key);
// JsonGetString converted by StrToFloatDef(text, 0) (text/str_to_float_def.h).
double JsonGetNumber(JsonValue obj, std::string_view key);
// A value's text converted by StrToFloatDef(text, 0).
double JsonNumber(JsonValue value);
// The member's value when it is an object, otherwise none.
JsonValue JsonGetObject(JsonValue obj, std::string_view key);
// The member's value when it is an array, otherwise none.
JsonValue JsonGetArray(JsonValue obj, std::string_view key);

}  // namespace pd
