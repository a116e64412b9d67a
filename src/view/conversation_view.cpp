/*
 * Turns one conversation's JSON into the transcript additions and tree nodes that show it. Both
 * public builders check their source and the index, then hand the element to BuildFromElement,
 * which adds the header, finds the mapping, walks the branch from the current node and adds the
 * messages to show. A failure travels as a message inside the view, next to what was built before
 * it, until a caller has raiseFailure throw it.
 */
#include "view/conversation_view.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "json/json_fields.h"
#include "records/branch_walk.h"
#include "records/conversation_data.h"
#include "records/mapping_index.h"
#include "records/unix_time.h"
#include "text/same_text.h"
#include "text/trim.h"
#include "view/pane_lines.h"
#include "view/tree_captions.h"
#include "view/view_messages.h"

#include <algorithm>
#include <utility>

namespace pd {

namespace {

// A message is left out when it has none, and when it is a system message
// with nothing visible to show.
bool IsShown(const TChatNodeData& data) {
    if (!data.HasMessage) return false;
    // Blank text hides a system message only: a text of spaces is left out for "system" but still
    // shown for "user".
    return !(SameText(data.Role, u"system") && TrimView(data.Text).isEmpty());
}

void AddHeader(QStringList& memo, const TConversationData& record) {
    memo.append(QStringLiteral("Conversation ID : ") + record.ConversationId);
    memo.append(QStringLiteral("Title           : ") + record.Title);
    memo.append(QStringLiteral("Create Time     : ") + FormatUnixTime(record.CreateTime));
    memo.append(QStringLiteral("Update Time     : ") + FormatUnixTime(record.UpdateTime));
    memo.append(QStringLiteral("Current Node    : ") + record.CurrentNode);
    memo.append(QString());
}

void AddMessage(ConversationView& view, const TChatNodeData& data) {
    QStringList& memo = view.memoAdditions;
    memo.append(QStringLiteral("-----------------------------"));
    memo.append(QStringLiteral("Role : ") + data.Role);
    memo.append(QStringLiteral("Time : ") + FormatUnixTime(data.CreateTime));
    memo.append(QStringLiteral("Text : "));
    // The size before the append is the index the text is about to get. After the six header
    // entries and four lines here, the first text is at 10, the second at 16.
    view.messageTexts.push_back(memo.size());
    memo.append(data.Text);
    memo.append(QString());
}

// Takes the view by value, so lines already added stay in it beside the message.
ConversationView Failed(ConversationView view, QStringView message) {
    view.failure = message.toString();
    return view;
}

}  // namespace

QStringList ConversationView::paneLines() const { return SplitPaneLines(memoAdditions); }

void ConversationView::raiseFailure() const {
    if (failure) throw Failure(*failure);
}

namespace {

// The view of the root element `conversation` at position `index`.
ConversationView BuildFromElement(JsonValue conversation, int index) {
    ConversationView view;
    if (!conversation.isObject()) {
        return Failed(std::move(view), kNotAConversationMessage);
    }

    // The header reads the conversation as the list does: the record's
    // reader is the one owner of the conversation's field names.
    const TConversationData record = ReadConversationData(conversation, index);
    // Added before the mapping is looked up, so that a conversation without one still shows its
    // header.
    AddHeader(view.memoAdditions, record);

    const JsonValue mapping = JsonGetObject(conversation, "mapping");
    if (!mapping) return Failed(std::move(view), kNoMappingMessage);

    const MappingIndex nodes(mapping);
    QStringList branch = WalkBranch(nodes, record.CurrentNode);
    // The walk starts at the current node; reversed, the transcript and the tree run oldest first.
    std::reverse(branch.begin(), branch.end());

    // Set only once the mapping is found; a branch with no message to show still has its top node.
    view.hasTopNode = true;
    view.topCaption = TopCaption(record.Title);
    for (const QString& id : branch) {
        const JsonValue node = nodes.find(id);
        if (!node.isObject()) continue;  // the id the walk ended on, not in the mapping
        TChatNodeData data = CreateNodeData(node);
        if (!IsShown(data)) continue;
        AddMessage(view, data);
        QString caption = NodeCaption(data);
        // The move comes last, because AddMessage and NodeCaption both read the data.
        view.nodes.push_back(MessageNode{std::move(caption), std::move(data)});
    }
    return view;
}

// The sign is tested before the cast, so -1 is never compared as a huge unsigned number.
bool InRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

}  // namespace

ConversationView BuildConversationView(const JsonDocument* document, int index) {
    if (document == nullptr || !document->root().isArray()) return Failed({}, kNoDocumentMessage);
    if (!InRange(index, document->rootCount())) return Failed({}, kIndexOutOfRangeMessage);
    return BuildFromElement(document->rootElement(static_cast<std::size_t>(index)), index);
}

ConversationView BuildConversationView(const ConversationArchive* archive, int index) {
    if (archive == nullptr) return Failed({}, kNoDocumentMessage);
    if (!InRange(index, archive->elementCount())) return Failed({}, kIndexOutOfRangeMessage);
    const ArchiveElement element = archive->element(static_cast<std::size_t>(index));
    return BuildFromElement(element.value(), index);
}

}  // namespace pd
