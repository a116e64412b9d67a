#pragma once

#include <QByteArray>
#include <QString>

namespace pd {

// The temporary files an export writes before it renames them: named
// ".parleydeck-<process id>-<count>.tmp" in the folder of their final name.

QByteArray TemporaryFilePrefix(const QString& folder);

// Keeps `path` (a temporary file about to be made) in a fixed table that a handler
// of SIGINT, SIGTERM and SIGHUP unlinks before the signal ends the process;
// the handlers are set on the first call, but for a signal ignored already.
// Gives the entry, or -1 when the table is full or the path too long (the
// file is then only removed by a later run).
int KeepTemporaryFile(const QByteArray& path);
// The file is gone or has its final name: out of the table.
void ForgetTemporaryFile(int entry);
// True once a signal's handler has swept the table: a file made since
// is to be removed by its maker.
bool TemporaryFilesEnding();

// Removes from `folder` the temporary files of ours that an earlier run
// left: regular files of this user named as above, whose process is no
// longer running. Anything else stays; failures are ignored.
void RemoveStaleTemporaryFiles(const QString& folder);

}  // namespace pd
