/*
 * Flattens additions into one list of lines through ForEachPaneLine.
 */
#include "view/pane_lines.h"

namespace pd {

void AppendPaneLines(QStringView addition, QStringList& lines) {
    ForEachPaneLine(addition, [&](QStringView line) { lines.append(line.toString()); });
}

// The additions "a\nb" and "" give three lines: "a", "b" and an empty one.
QStringList SplitPaneLines(const QStringList& additions) {
    QStringList lines;
    for (const QString& addition : additions) AppendPaneLines(addition, lines);
    return lines;
}

}  // namespace pd
