#pragma once

#include "json/json_value.h"

#include <QString>

namespace pd {

// What one mapping node says about its message. Holds no reference into the
// document, so it outlives the conversation it was read from.
struct TChatNodeData {
    QString Id;               // the node's "id"
    QString ParentId;         // the node's "parent" ("null" for a JSON null)
    QString Role;             // "role" of the message's "author"
    QString Text;             // ExtractMessageText of the message, CR LF line breaks
    double CreateTime = 0;    // "create_time" of the message, Unix seconds
    bool HasMessage = false;  // the node has a "message" object
};

// Reads the record of one mapping node; a node that is none or no object
// gives empty ids and no message.
TChatNodeData CreateNodeData(JsonValue node);

}  // namespace pd
