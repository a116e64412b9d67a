#pragma once

#include <QString>
#include <QStringList>

namespace pd {

// How a pane is filled: `rows` rows of at most `unitsPerRow` UTF-16 units
// each. A line takes at least one row, and wraps into as many as its length
// needs at that bound.
struct PaneRows {
    int rows = 0;
    qsizetype unitsPerRow = 1;
};

// The length of the beginning of a pane's text (its lines joined by one line
// break each) that fills `pane.rows` rows from the top, or, when `reachPast`
// lies further on, that many rows past `reachPast`: whole lines, except a
// line longer than what is left to fill, which is cut there (never between
// the two halves of a surrogate pair). The whole text's length when all of
// it is needed.
qsizetype PanePrefixLength(const QStringList& lines, PaneRows pane, qsizetype reachPast = 0);

// The first `length` units of `lines` joined by one line break each, without
// joining the rest.
QString JoinedPrefix(const QStringList& lines, qsizetype length);

// The length of `lines` joined by one line break each.
qsizetype JoinedLength(const QStringList& lines);

}  // namespace pd
