#pragma once

#include <QString>

namespace pd {

// The reason for an errno value as the user reads it: Japanese for the
// failures a user meets with files (no such file, access denied, a folder,
// a full disk, too many open files, an input/output error, a file too large,
// a read-only file system), otherwise the system's own words in the
// locale's encoding.
QString ErrnoText(int err);

}  // namespace pd
