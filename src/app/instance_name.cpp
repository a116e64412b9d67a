/*
 * Cuts the directory before the extension, so the dot in "/opt/v1.2/viewer" does not shorten the
 * name.
 */
#include "app/instance_name.h"

namespace pd {

QString InstanceName(const QString& executablePath) {
    QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    for (QChar& c : name) c = c.toLower();
    return name;
}

}  // namespace pd
