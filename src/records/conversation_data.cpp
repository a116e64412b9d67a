#include "records/conversation_data.h"

#include "json/json_fields.h"
#include "json/unix_time.h"

#include <array>
#include <string_view>

namespace pd {

namespace {

QString ConversationIdFrom(JsonValue conversationId, JsonValue id) {
    QString text = conversationId.text();
    if (IsEmptyText(text)) text = id.text();
    return text;
}

}  // namespace

QString ReadConversationId(JsonValue o) { return ConversationIdFrom(o.member("conversation_id"), o.member("id")); }

TConversationData ReadConversationData(JsonValue o, int index) {
    // One walk over the members for all six: an export may list hundreds of
    // thousands of conversations, and separate lookups walked them six times.
    enum Field { kConversationId, kId, kTitle, kCurrentNode, kCreateTime, kUpdateTime, kFieldCount };
    static constexpr std::string_view kNames[kFieldCount] = {"conversation_id", "id",          "title",
                                                             "current_node",    "create_time", "update_time"};
    std::array<JsonValue, kFieldCount> field;
    o.findMembers(kNames, field);

    TConversationData record;
    record.Index = index;
    record.ConversationId = ConversationIdFrom(field[kConversationId], field[kId]);
    record.Title = field[kTitle].text();
    record.CurrentNode = field[kCurrentNode].text();
    record.CreateTime = JsonNumber(field[kCreateTime]);
    record.UpdateTime = JsonNumber(field[kUpdateTime]);
    return record;
}

QString DisplayTitle(const QString& title) {
    QString trimmed = Trim(title);
    if (trimmed.isEmpty()) return QStringLiteral("(no title)");
    return trimmed;
}

QString EntryText(const TConversationData& record) {
    const QString time = FormatUnixTime(record.CreateTime);
    const QString title = DisplayTitle(record.Title);  // shares the record's text when nothing is trimmed
    QString entry;
    entry.reserve(time.size() + 2 + title.size());
    entry += time;
    entry += u"  ";
    entry += title;
    return entry;
}

}  // namespace pd
