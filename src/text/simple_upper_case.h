#pragma once

#include <QStringView>

#include <string>

namespace pd {

// The upper-case form of one UTF-16 code unit by a simple mapping that keeps
// the length: a unit whose upper case is not exactly one unit of the Basic
// Multilingual Plane (ß, ŉ, ...) stays as it is, and so does every surrogate.
// Applied unit by unit, it upper-cases a text without moving any position.
char16_t SimpleUpperCase(char16_t unit);

// The same mapping as a table of 65536 entries, for loops that fold a lot of
// text; built once, never freed.
const char16_t* SimpleUpperCaseTable();

// `text` upper-cased unit by unit: the same length, every position kept.
std::u16string SimpleUpperCased(QStringView text);

}  // namespace pd
