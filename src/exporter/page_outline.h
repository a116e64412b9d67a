#pragma once

#include "exporter/message_content.h"
#include "json/json_document.h"

#include <QString>

#include <vector>

namespace pd {

// Which messages a conversation's page holds, in page order.
enum class BranchChoice { Current, All };

// A message the page shows; `number` counts the page's messages from 1.
struct OutlineMessage {
    JsonValue message;
    int number = 0;
    std::vector<ContentBlock> blocks;  // what it shows, never empty
};

// A branch other than the current one: the messages of one chain of the
// mapping that leaves another branch after a message.
struct OutlineBranch {
    // The number of the nearest shown message that this branch follows,
    // or 0 when it starts at the beginning of the conversation.
    int follows = 0;
    std::vector<OutlineMessage> messages;
};

struct PageOutline {
    bool hasMapping = false;
    std::vector<OutlineMessage> current;  // the current branch, oldest first
    std::vector<OutlineBranch> others;    // with BranchChoice::All: every other branch, depth first
    int messageCount() const;
};

// The outline of a conversation object. A message appears when the export
// does not mark it hidden and it has something to show. The current branch is the one the
// transcript shows; with BranchChoice::All every node of the mapping then
// lands on exactly one branch (the first member of a name counts, as a
// lookup finds it), also when parent links run in a circle.
PageOutline OutlineConversation(JsonValue conversation, BranchChoice branches);

}  // namespace pd
