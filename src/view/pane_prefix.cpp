/*
 * Measures and builds the beginning of a pane's text without joining all its lines.
 * PanePrefixLength finds where the rows are full, and JoinedPrefix copies that many units; both
 * count one unit for each line break between lines.
 */
#include "view/pane_prefix.h"

#include <algorithm>

namespace pd {

qsizetype JoinedLength(const QStringList& lines) {
    qsizetype length = lines.isEmpty() ? 0 : lines.size() - 1;
    for (const QString& line : lines) length += line.size();
    return length;
}

qsizetype PanePrefixLength(const QStringList& lines, PaneRows pane, qsizetype reachPast) {
    const qsizetype perRow = std::max<qsizetype>(1, pane.unitsPerRow);
    qsizetype rowsLeft = std::max(1, pane.rows);
    qsizetype start = 0;  // of the line in the joined text
    for (const QString& line : lines) {
        const qsizetype end = start + line.size();
        if (end >= reachPast) {
            // The rows this line takes from where filling starts in it.
            const qsizetype from = std::max(start, reachPast);
            // Rounds up: 25 units at 10 a row take 3 rows. An empty rest still takes one.
            const qsizetype rows = std::max<qsizetype>(1, (end - from + perRow - 1) / perRow);
            if (rows >= rowsLeft) {
                qsizetype cut = std::min(end, from + rowsLeft * perRow);
                // A cut short of the end lies at least one unit past start, so the index is never
                // negative.
                if (cut < end && line.at(cut - start - 1).isHighSurrogate()) ++cut;
                return cut;
            }
            rowsLeft -= rows;
        }
        start = end + 1;
    }
    return JoinedLength(lines);
}

QString JoinedPrefix(const QStringList& lines, qsizetype length) {
    QString prefix;
    prefix.reserve(length);
    for (const QString& line : lines) {
        if (prefix.size() >= length) break;
        // Compares addresses, not emptiness, so an empty first line still gets its break.
        if (&line != &lines.front()) prefix += u'\n';
        prefix += QStringView(line).left(length - prefix.size());
    }
    prefix.truncate(length);
    return prefix;
}

}  // namespace pd
