#pragma once

#include "json/json_document.h"

#include <QString>
#include <QStringView>

#include <string_view>

namespace pd {

// The document's reading rules. None of them fails: a missing member, a null
// or a value of another kind reads as the empty text, 0 or none.

// Text of the first member named `key` (value text rule); empty when `obj` is
// none or not an object, or has no such member.
QString JsonGetString(JsonValue obj, std::string_view key);
// JsonGetString converted by StrToFloatDef(text, 0).
double JsonGetNumber(JsonValue obj, std::string_view key);
// A value's text converted by StrToFloatDef(text, 0).
double JsonNumber(JsonValue value);
// The member's value when it is an object, otherwise none.
JsonValue JsonGetObject(JsonValue obj, std::string_view key);
// The member's value when it is an array, otherwise none.
JsonValue JsonGetArray(JsonValue obj, std::string_view key);

// True when `s` has no characters at all (nothing is trimmed).
bool IsEmptyText(QStringView s);

// Spaces (U+0020 only), optional sign, digits with an optional fraction (one
// of the two digit groups may be empty, not both), optional exponent, spaces.
// After leading spaces, NAN, INF, +INF or -INF in any case give NaN or an
// infinity. Anything else gives `def`. Independent of the locale.
double StrToFloatDef(QStringView text, double def);

// Characters of code U+0020 or below removed at both ends, nothing else.
QString Trim(const QString& s);
QStringView TrimView(QStringView s);
// Equality ignoring the case of ASCII letters only.
bool SameText(QStringView a, QStringView b);

}  // namespace pd
