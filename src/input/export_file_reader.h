#pragma once

#include "base/padded_text.h"

#include <QString>

#include <string_view>
#include <vector>

namespace pd {

// One text of an export: a root array of conversations.
struct ExportText {
    PaddedText text;
    // The file it was read from, for telling that it changed; the zip file
    // for a member.
    QString path;
    // How a message names it: the file, or the member and its zip file.
    QString label;
};

// The texts of an export in list order: one, or the numbered files that a
// large export is split over, whose conversations read as one list.
struct ExportTexts {
    std::vector<ExportText> texts;
    // Split over numbered files: a fault in one text names that file.
    bool split = false;
};

// What turns a path into the texts of an export, for the JSON reader.
//
// The path is an export file, a zip file that holds one (told by its first
// bytes, not its name), an unpacked export folder, or the
// export_manifest.json in one. Inside a zip file or a folder the export's
// files are chosen as export_layout.h says. A device or a socket is refused
// before anything is read, as is a folder that holds no export; a pipe is
// read to its end. A regular file is mapped rather than read when the system
// can map it (see PaddedText::changedSinceRead for a file that changes
// meanwhile). Sizes are checked against the reader's limit before memory for
// a text is taken (a pipe's as its bytes come). Throws FileOpenError,
// FileTooLargeError, ZipError or std::bad_alloc.
ExportTexts ReadExport(const QString& path);

// The export in a zip file held in memory; `zipName` names it in messages.
// Throws ZipError, FileTooLargeError or std::bad_alloc.
ExportTexts ReadZipExport(std::string_view zip, const QString& zipName);

}  // namespace pd
