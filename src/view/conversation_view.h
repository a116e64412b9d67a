#pragma once

#include "json/json_document.h"
#include "records/chat_node_data.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pd {

class ConversationArchive;

// One child of the tree's top node: its caption and the record it carries.
struct MessageNode {
    QString caption;
    TChatNodeData data;
};

// What showing one conversation puts into the two views. When showing fails
// part way, it holds what the views hold at that moment, and the message.
struct ConversationView {
    // One entry per addition to the transcript pane; a message text is one
    // addition even when it holds line breaks.
    QStringList memoAdditions;
    // The positions in memoAdditions of the message texts, in order.
    std::vector<qsizetype> messageTexts;
    // Whether the tree has its top node; false when showing failed.
    bool hasTopNode = false;
    QString topCaption;
    std::vector<MessageNode> nodes;  // the top node's children, oldest first
    // The message when showing failed, else none.
    std::optional<QString> failure;

    bool failed() const { return failure.has_value(); }
    // The lines the transcript pane shows.
    QStringList paneLines() const;
    // Throws Failure with the message when showing failed; for callers that
    // first put the partial view on screen and then report.
    void raiseFailure() const;
};

// The transcript and the tree of the conversation at root position `index`
// of `document` (none while no file is loaded). Never throws: failures are
// the messages of view/view_messages.h, kNoDocumentMessage (no document, or
// its root is no array), kIndexOutOfRangeMessage, kNotAConversationMessage
// (all with empty views) and kNoMappingMessage (after the six header lines).
ConversationView BuildConversationView(const JsonDocument* document, int index);
// The same for a loaded export (none while no file is loaded); an element
// whose bytes no longer parse fails as kNotAConversationMessage.
ConversationView BuildConversationView(const ConversationArchive* archive, int index);

}  // namespace pd
