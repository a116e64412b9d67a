#pragma once

#include <QString>

namespace pd {

// Full path of the running executable, read from the operating system rather
// than the command line (which the program does not read); empty when it
// cannot be found.
QString ExecutablePath();

// The directory part of `path`, without a trailing separator.
QString DirectoryOf(const QString& path);

}  // namespace pd
