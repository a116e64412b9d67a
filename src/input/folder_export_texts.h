#pragma once

#include "input/export_file_reader.h"

#include <QString>

namespace pd {

// The export in an unpacked folder: its texts are the folder's own files
// that export_layout.h chooses, each mapped where it lies. `openedPath` is
// what the user opened, the folder or its manifest, and names the export
// in messages. Throws FileOpenError, FileTooLargeError or std::bad_alloc.
ExportTexts ReadExportFolder(const QString& folder, const QString& openedPath);

}  // namespace pd
