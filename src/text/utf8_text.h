#pragma once

#include <QString>

#include <string_view>

namespace pd {

// UTF-8 bytes as UTF-16 text, every character kept. QString::fromUtf8 drops
// a U+FEFF at the start, taking it for a byte-order mark; inside a document
// or a search term it is a character like any other.
QString Utf8Text(std::string_view utf8);

}  // namespace pd
