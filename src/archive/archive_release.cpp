#include "archive/archive_release.h"

#include "base/two_cores.h"

#include <utility>

namespace pd {

ArchiveRelease::ArchiveRelease(std::unique_ptr<ConversationArchive> archive) {
    if (!archive) return;
    std::shared_ptr<ConversationArchive> shared(std::move(archive));
    thread_ = TryStartThread([shared]() mutable { shared.reset(); });
    // With the thread started its copy is, all but always, the last one; in
    // any case whichever lets go last frees the archive.
    shared.reset();
}

ArchiveRelease::~ArchiveRelease() {
    if (thread_) thread_->join();
}

}  // namespace pd
