#pragma once

#include <QString>

namespace pd {

// The name that tells running copies apart: the executable's file name
// without directory and extension, lower-cased one UTF-16 code unit at a
// time so that the length never changes (a letter whose lower case needs
// more code units stays as it is). "/opt/My.Viewer.exe" gives "my.viewer".
QString InstanceName(const QString& executablePath);

}  // namespace pd
