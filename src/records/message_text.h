#pragma once

#include "json/json_value.h"

#include <QString>
#include <QStringView>

namespace pd {

// The displayable text of one message object: the "parts" of a "text"
// content joined with CR LF, every line break then made CR LF. Anything else
// (no message, no content object, another content type, no parts array, an
// empty one) gives the empty text. Never fails.
QString ExtractMessageText(JsonValue message);

// Every CR LF, lone CR and lone LF of `text` as CR LF. LF CR gives two line
// breaks: the count of line breaks never changes.
QString NormalizeLineBreaks(const QString& text);

}  // namespace pd
