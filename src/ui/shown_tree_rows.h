#pragma once

#include <QModelIndex>

class QTreeView;

namespace pd {

// The rows a tree view shows, numbered from 0 at the top: a node is shown when
// it is not hidden and every node above it is expanded. A tree has no header
// row, so these numbers are also what assistive technology counts.
// Each call walks the model; nothing is cached, so the numbers are never stale.

// How many rows `view` shows.
int ShownRowCount(const QTreeView& view);

// The row at which `view` shows `index` (any column of it); -1 when it is not shown.
int ShownRowOf(const QTreeView& view, const QModelIndex& index);

// The node (column 0) shown in `row`; invalid when there is no such row.
QModelIndex NodeAtShownRow(const QTreeView& view, int row);

// The child number of the cell at `index` among the view's accessible children:
// its row times the columns, plus its column; -1 when it is not shown.
int AccessibleCellNumber(const QTreeView& view, const QModelIndex& index);

}  // namespace pd
