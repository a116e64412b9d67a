#pragma once

#include "input/export_file_reader.h"

#include <QString>

namespace pd {

class ZipMemberReader;

// The export's texts among the members of an open zip file
// (export_layout.h tells which), each inflated into memory of its own.
// Throws ZipError, FileTooLargeError, FileOpenError or std::bad_alloc.
ExportTexts ReadZipTexts(ZipMemberReader& reader, const QString& zipPath);

}  // namespace pd
