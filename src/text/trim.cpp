/*
 * Narrows a view from both ends without copying; a string with nothing to remove is returned as it
 * is, sharing its data.
 */
#include "text/trim.h"

namespace pd {

QStringView TrimView(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

QString Trim(const QString& s) {
    const QStringView v = TrimView(s);
    if (v.size() == s.size()) return s;
    return v.toString();
}

}  // namespace pd
