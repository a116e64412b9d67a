#pragma once

#include "archive/conversation_archive.h"

#include <memory>
#include <optional>
#include <thread>

namespace pd {

// Frees a loaded archive on a second core while the caller goes on: giving
// back the mapping of a big file takes the kernel tens of milliseconds, page
// by page, and the next load need not wait for that. Without a second thread
// the archive is freed at once, here.
class ArchiveRelease {
public:
    explicit ArchiveRelease(std::unique_ptr<ConversationArchive> archive);
    // Returns once the archive is freed.
    ~ArchiveRelease();
    ArchiveRelease(const ArchiveRelease&) = delete;
    ArchiveRelease& operator=(const ArchiveRelease&) = delete;

private:
    std::optional<std::thread> thread_;
};

}  // namespace pd
