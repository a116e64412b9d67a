#pragma once

#include "json/json_document.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pd::test {

// A document read from bytes in memory, as a load reads a file.
std::unique_ptr<JsonDocument> Parse(std::string_view json);

// Root positions of the object elements: the conversations a load lists.
std::vector<std::uint32_t> ListedPositions(const JsonDocument& doc);

// The value written out as one canonical text (kinds, decoded texts, member
// names in file order), so that two readings of the same bytes compare equal
// exactly when they read the same; "none" for none.
QString Dump(JsonValue value);

// Calls `visit` for `value` and every value inside it, member names included,
// in file order.
void ForEachValue(JsonValue value, const std::function<void(JsonValue)>& visit);

// An export of several pages with every kind of value and string a reader
// decodes on a path of its own: plain and escaped strings, line breaks,
// multi-byte characters, surrogate pairs, numbers and literals, long texts
// that run over a page's end.
QByteArray ExportOfEveryKind();

}  // namespace pd::test
