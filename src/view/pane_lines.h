#pragma once

#include "text/line_breaks.h"

#include <QStringList>
#include <QStringView>

namespace pd {

// Calls `onLine(line)` for each line a text pane shows for one addition:
// every CR LF, lone CR and lone LF starts another line. An empty addition is
// one empty line.
template <class OnLine>
void ForEachPaneLine(QStringView addition, OnLine&& onLine) {
    const QChar* const begin = addition.data();
    const QChar* const end = begin + addition.size();
    const QChar* start = begin;
    for (const QChar* at = begin; at < end;) {
        const std::size_t length = LineBreakLength(at, end);
        if (length == 0) {
            ++at;
            continue;
        }
        onLine(QStringView(start, at));
        at += length;
        start = at;
    }
    onLine(QStringView(start, end));
}

// The lines a text pane shows for a sequence of additions: each addition
// starts a new line, then splits as ForEachPaneLine does.
QStringList SplitPaneLines(const QStringList& additions);

// Appends the lines of one addition to `lines`.
void AppendPaneLines(QStringView addition, QStringList& lines);

}  // namespace pd
