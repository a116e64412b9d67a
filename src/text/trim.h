#pragma once

#include <QString>
#include <QStringView>

namespace pd {

// Characters of code U+0020 or below removed at both ends, nothing else.
QString Trim(const QString& s);
QStringView TrimView(QStringView s);

}  // namespace pd
