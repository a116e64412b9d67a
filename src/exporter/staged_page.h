#pragma once

#include "exporter/body_hash.h"
#include "exporter/staged_file.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// A page written as a StagedFile whose record (page_record.h) gets the hash
// of the page once it is whole: of every byte but the hash's own digits.
class StagedPage {
public:
    explicit StagedPage(const QString& folder) : file_(folder) {}

    void write(std::string_view bytes);
    // Fills in the hash, then gives the file its final name (StagedFile::commit).
    void commit(const QString& finalPath, bool replace);

private:
    StagedFile file_;
    std::string head_;  // until the record's line is whole
    bool inBody_ = false;
    std::uint64_t hashOffset_ = 0;
    bool hasRecord_ = false;
    BodyHash hash_;
};

// Adds `text` but the 16 digits at `hashOffset` to `hash`.
void AddAroundDigits(BodyHash& hash, std::string_view text, std::size_t hashOffset);

}  // namespace pd
