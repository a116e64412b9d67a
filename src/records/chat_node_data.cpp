/*
 * Flattens one mapping node into a self-contained record, ids first, then the message fields.
 */
#include "records/chat_node_data.h"

#include "json/json_fields.h"
#include "records/message_text.h"

namespace pd {

TChatNodeData CreateNodeData(JsonValue node) {
    TChatNodeData data;
    data.Id = JsonGetString(node, "id");
    data.ParentId = JsonGetString(node, "parent");

    const JsonValue message = JsonGetObject(node, "message");
    // The ids stay set, so a node without a message still links to its parent.
    if (!message) return data;
    data.HasMessage = true;
    data.Role = JsonGetString(JsonGetObject(message, "author"), "role");
    data.Text = ExtractMessageText(message);
    data.CreateTime = JsonGetNumber(message, "create_time");
    return data;
}

}  // namespace pd
