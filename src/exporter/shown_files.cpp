#include "exporter/shown_files.h"

#include "archive/conversation_archive.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"

#include <atomic>
#include <string>

namespace pd {

void PlanShownFiles(ImageShelf& shelf, const ConversationArchive& archive, const std::vector<std::size_t>& elements,
                    BranchChoice branches) {
    if (!shelf.hasAssets()) return;
    const std::size_t count = elements.size();
    std::vector<std::vector<std::string>> ids(count);
    std::atomic<std::size_t> next{0};
    auto gather = [&] {
        try {
            for (std::size_t i; (i = next++) < count;) {
                // Its values live as long as the element.
                const ArchiveElement element = archive.element(elements[i]);
                ids[i] = ImageShelf::FileIdsShown(OutlineConversation(element.value(), branches));
            }
        } catch (...) {
            next = count;  // the other core stops too
            throw;
        }
    };
    // Without a second thread the first call takes every conversation and
    // the second none.
    RunOnTwoCores(count >= thread_policy::kOutlinedConversations, gather, gather);
    for (const std::vector<std::string>& shown : ids) shelf.plan(shown);
}

}  // namespace pd
