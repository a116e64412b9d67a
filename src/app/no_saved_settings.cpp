#include "app/no_saved_settings.h"

#include <QSettings>

namespace pd {

void KeepNoSavedSettings() {
    // A folder under /dev/null can be neither made nor read: saving fails in
    // silence and every setting reads as its default.
    const QString nowhere = QStringLiteral("/dev/null/parleydeck-keeps-no-settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

}  // namespace pd
