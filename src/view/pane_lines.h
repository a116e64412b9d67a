#pragma once

#include <QStringList>
#include <QStringView>

namespace pd {

// Calls `onLine(line)` for each line a text pane shows for one addition:
// every CR LF, lone CR and lone LF starts another line. An empty addition is
// one empty line.
template <class OnLine>
void ForEachPaneLine(QStringView addition, OnLine&& onLine) {
    qsizetype start = 0;
    const qsizetype n = addition.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = addition[i];
        if (c != u'\r' && c != u'\n') continue;
        onLine(addition.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && addition[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    onLine(addition.mid(start));
}

// The lines a text pane shows for a sequence of additions: each addition
// starts a new line, then splits as ForEachPaneLine does.
QStringList SplitPaneLines(const QStringList& additions);

// Appends the lines of one addition to `lines`.
void AppendPaneLines(QStringView addition, QStringList& lines);

}  // namespace pd
