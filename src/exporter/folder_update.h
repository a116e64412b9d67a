#pragma once

#include "exporter/page_exporter.h"

namespace pd {

// Brings the pages in the folder of `options` in step with the export: a
// conversation without a page gets one, a page that would come out
// different is written again (renamed when its title or date changed), one
// that would not is left untouched, and no page is deleted. A page of an
// older version of its conversation than the folder's is never written. A
// page the user edited is kept, the new version written beside it (see
// BesideName) and named in the outcome. The index, written last and only
// when it changes, lists every page in the folder.
ExportOutcome UpdateFolder(const ConversationArchive& archive, const QString& exportPath,
                           const ExporterOptions& options, const ExporterProgress& progress);

// The name of the new version of a page the user edited: its name with
// " (updated yyyy-mm-dd)" before the extension, today's date (UTC).
QString BesideName(const QString& fileName, const QString& extension);

}  // namespace pd
