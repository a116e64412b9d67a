// Load, show every conversation (transcript, tree, details), search.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "view/conversation_view.h"
#include "view/node_details.h"
#include "view/pane_lines.h"

namespace {

// Compares bytes because == would call a NaN different from itself and 0.0 equal to -0.0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Order counts: the same records in another sequence are a mismatch.
bool SameRecords(const std::vector<pd::TConversationData>& a, const std::vector<pd::TConversationData>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Index != b[i].Index || a[i].ConversationId != b[i].ConversationId || a[i].Title != b[i].Title ||
            a[i].CurrentNode != b[i].CurrentNode || !SameBits(a[i].CreateTime, b[i].CreateTime) ||
            !SameBits(a[i].UpdateTime, b[i].UpdateTime))
            return false;
    }
    return true;
}

}  // namespace

// The text read in batches, as a file is, and parsed whole must list, show
// and find the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last up to 8 bytes double as a search term.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // An input of 3 bytes is text and term at once, and an empty one gives an empty term. The cut
    // may fall inside a character; fromUtf8 then puts replacement characters in the term.
    const std::size_t termBytes = std::min<std::size_t>(size, 8);
    const QString term = QString::fromUtf8(all.substr(size - termBytes));
    std::unique_ptr<pd::ConversationArchive> archive;
    std::unique_ptr<pd::ConversationArchive> whole;
    try {
        archive = pd::ConversationArchive::fromText(pd::PaddedText::copyOf(all));
    } catch (const pd::Failure&) {
        // A refusal is fine only if the whole parse refuses the same bytes.
        try {
            whole = pd::ConversationArchive::fromDocument(pd::JsonDocument::fromBytes(all));
        } catch (const pd::Failure&) {
            return 0;
        }
        std::abort();  // only the batched reading refused the text
    }
    // Stands outside any try on purpose of the check: a Failure here, after the batched reading
    // accepted the text, escapes and ends the run as a crash.
    whole = pd::ConversationArchive::fromDocument(pd::JsonDocument::fromBytes(all));
    if (!SameRecords(archive->records(), whole->records())) std::abort();
    // Goes one past both ends: with two elements it tries -1, 0, 1 and 2, and both archives must
    // answer alike for positions that don't exist too.
    for (int i = -1; i <= static_cast<int>(archive->elementCount()); ++i) {
        const pd::ConversationView view = pd::BuildConversationView(archive.get(), i);
        (void)view.paneLines();
        for (const auto& node : view.nodes) (void)pd::SplitPaneLines(pd::NodeDetails(node.data));
        // A failed view has to carry a message that can be shown.
        if (view.failed() && view.failure->isEmpty()) std::abort();
        const pd::ConversationView wholeView = pd::BuildConversationView(whole.get(), i);
        if (view.memoAdditions != wholeView.memoAdditions || view.failure != wholeView.failure) std::abort();
    }
    const auto hits = archive->search(term);
    if (hits.size() > archive->records().size()) std::abort();
    // Compares whole records, so both the hits and their order must agree.
    if (!SameRecords(hits, whole->search(term))) std::abort();
    // An empty term matches everything, so no record may be missing from the hits.
    const auto everything = archive->search(QString());
    if (everything.size() != archive->records().size()) std::abort();
    return 0;
}
