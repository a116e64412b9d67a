#pragma once

#include <QByteArray>
#include <QString>

namespace pd {

// The one setting, StartHidden in section UI of config.ini, read from the
// file's bytes. False unless the first UI section holds the key with a
// nonzero integer. Throws EncodingError when the bytes are not UTF-8.
bool ReadStartHidden(const QByteArray& content);

// The same, read from the file at `path`. A missing file gives false; a file
// that cannot be read, or that is not UTF-8, throws a Failure naming it.
bool ReadStartHiddenFile(const QString& path);

}  // namespace pd
