#pragma once

#include <QStringList>
#include <QStringView>

namespace pd {

// The lines a text pane shows for a sequence of additions: each addition
// starts a new line, and every CR LF, lone CR and lone LF inside one starts
// another. An empty addition is one empty line.
QStringList SplitPaneLines(const QStringList& additions);

// Appends the lines of one addition to `lines`.
void AppendPaneLines(QStringView addition, QStringList& lines);

}  // namespace pd
