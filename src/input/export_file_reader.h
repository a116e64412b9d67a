#pragma once

#include "base/padded_text.h"

#include <QString>

#include <string_view>

namespace pd {

// What turns a path into the bytes of an export, for the JSON reader.
//
// The file is the export itself or a zip file that holds it (told by its
// first bytes, not its name), read as the zip file's export member would be.
// A folder, a device or a socket is refused before anything is read; a pipe
// is read to its end. A regular export file is mapped rather than read when
// the system can map it (see PaddedText::changedSinceRead for a file that
// changes meanwhile). Sizes are checked against the reader's limit before
// memory for the text is taken (a pipe's as its bytes come). Throws
// FileOpenError, FileTooLargeError, ZipError or std::bad_alloc.
PaddedText ReadExportFile(const QString& path);

// The export member of a zip file held in memory; `zipName` names it in
// messages. Throws ZipError, FileTooLargeError or std::bad_alloc.
PaddedText ReadZipExport(std::string_view zip, const QString& zipName);

}  // namespace pd
