#pragma once

#include "records/chat_node_data.h"

#include <QStringList>

namespace pd {

// What the transcript pane is given when a message node is selected, one
// entry per addition: "Role: " and the role, "Text:", and the whole text
// (whose CR LF line breaks start new pane lines).
QStringList NodeDetails(const TChatNodeData& data);

}  // namespace pd
