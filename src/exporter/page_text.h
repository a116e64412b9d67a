#pragma once

#include "json/json_document.h"

#include <QStringView>

#include <string>

namespace pd {

// Texts of the export as the pages write them: UTF-8, every line break (CR
// LF, a lone CR, a lone LF) as one LF, a lone surrogate as U+FFFD. A JSON
// string is decoded straight into the page, without a QString in between.

// Appends a value's text (a string's characters, a number as written, true,
// false, null; nothing for a container or none).
void AppendValueText(std::string& out, JsonValue value);
void AppendText(std::string& out, QStringView text);
std::string PageText(QStringView text);
std::string PageText(JsonValue value);

// True when the value's text holds a character other than a space, a tab or
// a line break; told from the file's bytes, without making the text.
bool HasVisibleText(JsonValue value);

}  // namespace pd
