#include "records/conversation_data.h"

#include "json/json_fields.h"
#include "records/unix_time.h"
#include "text/trim.h"

#include <array>
#include <string_view>

namespace pd {

namespace {

// The identifier's value: "conversation_id", or "id" when that text is empty.
JsonValue IdentifierOf(JsonValue conversationId, JsonValue id) {
    return conversationId.hasEmptyText() ? id : conversationId;
}

}  // namespace

QString ReadConversationId(JsonValue o) { return IdentifierOf(o.member("conversation_id"), o.member("id")).text(); }

ConversationFields FindConversationFields(JsonValue o) {
    // One walk over the members for all of them: an export may list hundreds
    // of thousands of conversations, and separate lookups walked them once each.
    // The mapping's members are counted here, where the conversation's index
    // is at hand, so that comparing two versions never reads one again.
    enum Field { kConversationId, kId, kTitle, kCurrentNode, kCreateTime, kUpdateTime, kMapping, kFieldCount };
    static constexpr std::string_view kNames[kFieldCount] = {"conversation_id", "id",          "title",  "current_node",
                                                             "create_time",     "update_time", "mapping"};
    std::array<JsonValue, kFieldCount> field;
    o.findMembers(kNames, field);

    ConversationFields found;
    found.conversationId = IdentifierOf(field[kConversationId], field[kId]);
    found.title = field[kTitle];
    found.currentNode = field[kCurrentNode];
    found.createTime = JsonNumber(field[kCreateTime]);
    found.updateTime = JsonNumber(field[kUpdateTime]);
    if (field[kMapping].isObject())
        for ([[maybe_unused]] const auto& member : field[kMapping].members()) ++found.nodes;
    return found;
}

TConversationData RecordFromFields(const ConversationFields& fields, int index) {
    TConversationData record;
    record.Index = index;
    record.ConversationId = fields.conversationId.text();
    record.Title = fields.title.text();
    record.CurrentNode = fields.currentNode.text();
    record.CreateTime = fields.createTime;
    record.UpdateTime = fields.updateTime;
    record.Nodes = fields.nodes;
    return record;
}

TConversationData ReadConversationData(JsonValue o, int index) {
    return RecordFromFields(FindConversationFields(o), index);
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
