#pragma once

#include "json/json_value.h"

#include <QString>

namespace pd {

// One conversation's list record.
struct TConversationData {
    int Index = -1;          // position in the root array, counting every element
    int Nodes = 0;           // members of "mapping", messages or not: which of two versions is richer
    QString ConversationId;  // "conversation_id", or "id" when that text is empty
    QString Title;           // "title" as stored, untrimmed
    QString CurrentNode;     // "current_node"
    double CreateTime = 0;   // "create_time", Unix seconds
    double UpdateTime = 0;   // "update_time", Unix seconds
};

// Reads the record of the conversation object `o` found at root position `index`.
TConversationData ReadConversationData(JsonValue o, int index);

// Where the texts of a conversation's record lie, and its times: what a
// record needs from the document, found without making any text. Finding is
// the slow part (it waits for memory), and it allocates nothing unless a key
// has escapes or a time is written as a string, so many can be found on other
// threads and turned into records on one.
struct ConversationFields {
    JsonValue conversationId;  // "conversation_id", or "id" when that text is empty
    JsonValue title;
    JsonValue currentNode;
    double createTime = 0;
    double updateTime = 0;
    int nodes = 0;  // members of "mapping" (an object), 0 without one
};
ConversationFields FindConversationFields(JsonValue o);
TConversationData RecordFromFields(const ConversationFields& fields, int index);

// The identifier of a conversation object: "conversation_id", or "id" when
// the former reads as the empty text (a null reads as "null" and is kept).
QString ReadConversationId(JsonValue o);

// A title as the list and the tree show it: trimmed, or "(no title)" when
// nothing is left.
QString DisplayTitle(const QString& title);

// The list entry: time text, two spaces, trimmed title or "(no title)".
QString EntryText(const TConversationData& record);

}  // namespace pd
