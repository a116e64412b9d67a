#include "view/pane_lines.h"

namespace pd {

void AppendPaneLines(QStringView addition, QStringList& lines) {
    qsizetype start = 0;
    const qsizetype n = addition.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = addition[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(addition.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && addition[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append(addition.mid(start).toString());
}

QStringList SplitPaneLines(const QStringList& additions) {
    QStringList lines;
    for (const QString& addition : additions) AppendPaneLines(addition, lines);
    return lines;
}

}  // namespace pd
