/*
 * Streams a page to its temporary file while hashing it, and puts the hash into the page's own
 * record at the end. The start is held in memory until the record is found or the head limit is
 * reached; later bytes go straight through. A page without a record is written with no hash.
 */
#include "exporter/staged_page.h"

#include "exporter/page_record.h"

#include <optional>

namespace pd {

void AddAroundDigits(BodyHash& hash, std::string_view text, std::size_t hashOffset) {
    hash.add(text.substr(0, hashOffset));
    // With hashOffset 100, bytes 0 to 99 and those from 116 on are hashed; the min keeps substr
    // from throwing on a shorter text.
    hash.add(text.substr(std::min(text.size(), hashOffset + 16)));
}

void StagedPage::write(std::string_view bytes) {
    if (inBody_) {
        if (hasRecord_) hash_.add(bytes);
        file_.write(bytes);
        return;
    }
    head_.append(bytes);
    const std::optional<FoundRecord> found = FindPageRecord(head_);
    if (!found && head_.size() < kMaxPageHeadBytes) return;
    inBody_ = true;
    if (found) {
        hasRecord_ = true;
        hashOffset_ = found->hashOffset;
        AddAroundDigits(hash_, head_, found->hashOffset);
    }
    file_.write(head_);
    head_.clear();
    head_.shrink_to_fit();
}

void StagedPage::commit(const QString& finalPath, bool replace) {
    if (!inBody_) {
        // A short page: its whole text is still here.
        const std::optional<FoundRecord> found = FindPageRecord(head_);
        if (found) {
            hasRecord_ = true;
            hashOffset_ = found->hashOffset;
            AddAroundDigits(hash_, head_, found->hashOffset);
        }
        file_.write(head_);
    }
    // The digits overwrite bytes already in the file, so this follows the last write and precedes
    // the rename.
    if (hasRecord_) file_.writeAt(hashOffset_, HashDigits(hash_.value()));
    file_.commit(finalPath, replace);
}

}  // namespace pd
