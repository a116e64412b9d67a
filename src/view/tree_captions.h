#pragma once

#include "records/chat_node_data.h"

#include <QString>

namespace pd {

// Longest short text a message caption shows whole, in UTF-16 code units.
inline constexpr qsizetype kShortTextLength = 80;

// Caption of the tree's top node: the title trimmed, or "(no title)".
QString TopCaption(const QString& title);

// A message text on one line: every CR LF, then every remaining LF, made one
// space; cut to its first 80 code units plus "..." when longer.
QString ShortText(const QString& text);

// Caption of a message node: "[" role "] " and the short text.
QString NodeCaption(const TChatNodeData& data);

}  // namespace pd
