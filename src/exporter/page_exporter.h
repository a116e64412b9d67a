#pragma once

#include "exporter/page_outline.h"
#include "exporter/page_stream.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pd {

class ConversationArchive;

enum class PageFormatChoice { Markdown, Html };

// What the user asked the exporter for.
struct ExporterOptions {
    PageFormatChoice format = PageFormatChoice::Markdown;
    BranchChoice branches = BranchChoice::Current;
    std::optional<int> index;  // one conversation, by its position in the root array
    bool force = false;        // replace files that are there already
    bool update = false;       // bring the pages in the folder in step (folder_update.h)
    QString folder;            // "-": the one page to `standardOutput`
};

// What an export did: the files it wrote, and the pages that need the
// user's look (a page the user edited, with the new version beside it).
struct ExportOutcome {
    int written = 0;
    QStringList needsLook;
};

// Pages written so far of all; called after each page.
using ExporterProgress = std::function<void(int done, int total)>;

// Writes the pages of `archive`, loaded from `exportPath` (whose zip members
// or folder give the pictures and attached files), into the folder of `options`: one page per conversation
// and the index page, or the one page of `options.index`. Each file is
// written under a temporary name and renamed when whole. Refuses, before
// writing anything, when the folder holds a file of the same name as one it
// would write and `force` is not set. Throws Failure with the user's message.
ExportOutcome ExportPages(const ConversationArchive& archive, const QString& exportPath, const ExporterOptions& options,
                          const ExporterProgress& progress, const PageStream::Sink& standardOutput);

}  // namespace pd
