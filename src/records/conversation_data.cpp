#include "records/conversation_data.h"

#include "json/json_fields.h"
#include "json/unix_time.h"

namespace pd {

QString ReadConversationId(JsonValue o) {
    QString id = JsonGetString(o, "conversation_id");
    if (IsEmptyText(id)) id = JsonGetString(o, "id");
    return id;
}

TConversationData ReadConversationData(JsonValue o, int index) {
    TConversationData record;
    record.Index = index;
    record.ConversationId = ReadConversationId(o);
    record.Title = JsonGetString(o, "title");
    record.CurrentNode = JsonGetString(o, "current_node");
    record.CreateTime = JsonGetNumber(o, "create_time");
    record.UpdateTime = JsonGetNumber(o, "update_time");
    return record;
}

QString DisplayTitle(const QString& title) {
    QString trimmed = Trim(title);
    if (trimmed.isEmpty()) return QStringLiteral("(no title)");
    return trimmed;
}

QString EntryText(const TConversationData& record) {
    return FormatUnixTime(record.CreateTime) + QStringLiteral("  ") + DisplayTitle(record.Title);
}

}  // namespace pd
