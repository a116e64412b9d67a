#pragma once

#include "exporter/update_plan.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace pd {

// The pages of ours in a folder, found by the records in their heads: only
// the first bytes of each file are read.
struct FolderPages {
    std::vector<KnownPage> pages;
    QStringList fileNames;  // every file and folder there
    // Pages an earlier version of ours wrote, without a record: what the
    // user did to them cannot be told.
    QStringList unrecorded;
};
FolderPages ReadFolderPages(const QString& folder, const QString& extension);

// A page's whole text; none when it cannot be read.
std::optional<std::string> ReadPageText(const QString& path);

// Whether a page's text is still what its record's hash was made of.
bool BodyIntact(std::string_view text);

}  // namespace pd
