/*
 * Builds a conversation's search text in one pass over its mapping, title first. Missing fields do
 * not stop it: without a mapping the title line stands alone.
 */
#include "search_text.h"

#include "json/json_fields.h"
#include "records/message_text.h"
#include "text/trim.h"

namespace pd {

QString BuildSearchText(JsonValue conversation) {
    if (!conversation.isObject()) return {};
    QString text;
    const QString title = JsonGetString(conversation, "title");
    if (!title.isEmpty()) text += title + QStringLiteral("\r\n");
    const JsonValue mapping = JsonGetObject(conversation, "mapping");
    if (!mapping) return text;
    for (const JsonMember pair : mapping.members()) {
        const JsonValue message = JsonGetObject(pair.value, "message");
        if (!message) continue;  // also when the node itself is not an object
        const QString messageText = ExtractMessageText(message);
        // Trimming only decides whether the message counts; the text is added below with its
        // blanks kept.
        if (TrimView(messageText).isEmpty()) continue;
        // A missing author or role leaves this empty, and the line then starts with "[] ".
        const QString role = JsonGetString(JsonGetObject(message, "author"), "role");
        text += u'[' + role + QStringLiteral("] ") + messageText + QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace pd
