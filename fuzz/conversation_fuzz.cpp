// Load, show every conversation (transcript, tree, details), search.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "view/conversation_view.h"
#include "view/node_details.h"
#include "view/pane_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last up to 8 bytes double as a search term.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t termBytes = std::min<std::size_t>(size, 8);
    const QString term = QString::fromUtf8(all.substr(size - termBytes));
    std::unique_ptr<pd::ConversationArchive> archive;
    try {
        archive = pd::ConversationArchive::fromDocument(pd::JsonDocument::fromBytes(all));
    } catch (const pd::Failure&) {
        return 0;
    }
    const auto& doc = archive->document();
    for (int i = -1; i <= static_cast<int>(doc.rootCount()); ++i) {
        const pd::ConversationView view = pd::BuildConversationView(&doc, i);
        (void)view.paneLines();
        for (const auto& node : view.nodes) (void)pd::SplitPaneLines(pd::NodeDetails(node.data));
        if (view.failed() && view.failure->isEmpty()) std::abort();
    }
    const auto hits = archive->search(term);
    if (hits.size() > archive->records().size()) std::abort();
    const auto everything = archive->search(QString());
    if (everything.size() != archive->records().size()) std::abort();
    return 0;
}
