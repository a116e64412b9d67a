#include "ui/shown_tree_rows.h"

#include <QTreeView>

namespace pd {

namespace {

// How many rows `node` and what opens under it take.
int ShownRows(const QTreeView& view, const QModelIndex& node) {
    if (view.isRowHidden(node.row(), node.parent())) return 0;
    int rows = 1;
    if (view.isExpanded(node)) {
        const int children = view.model()->rowCount(node);
        for (int r = 0; r < children; ++r) rows += ShownRows(view, view.model()->index(r, 0, node));
    }
    return rows;
}

}  // namespace

int ShownRowCount(const QTreeView& view) {
    const QAbstractItemModel* model = view.model();
    if (!model) return 0;
    const QModelIndex root = view.rootIndex();
    int rows = 0;
    for (int r = 0; r < model->rowCount(root); ++r) rows += ShownRows(view, model->index(r, 0, root));
    return rows;
}

int ShownRowOf(const QTreeView& view, const QModelIndex& index) {
    const QAbstractItemModel* model = view.model();
    if (!model || !index.isValid() || index.model() != model) return -1;
    const QModelIndex root = view.rootIndex();
    // Climb to the root, counting the rows shown above each level.
    int row = 0;
    for (QModelIndex node = index.siblingAtColumn(0); node != root;) {
        if (!node.isValid()) return -1;  // not under the view's root
        const QModelIndex parent = node.parent();
        if (view.isRowHidden(node.row(), parent)) return -1;
        if (parent != root && !view.isExpanded(parent)) return -1;
        for (int r = 0; r < node.row(); ++r) row += ShownRows(view, model->index(r, 0, parent));
        if (parent != root) ++row;  // the parent's own row
        node = parent;
    }
    return row;
}

QModelIndex NodeAtShownRow(const QTreeView& view, int row) {
    const QAbstractItemModel* model = view.model();
    if (!model || row < 0) return {};
    QModelIndex parent = view.rootIndex();
    int left = row;  // rows still to pass below `parent`
    for (int r = 0; r < model->rowCount(parent);) {
        const QModelIndex node = model->index(r, 0, parent);
        const int rows = ShownRows(view, node);
        if (left >= rows) {
            left -= rows;
            ++r;
            continue;
        }
        if (left == 0) return node;
        // The row is under this node: go down into it.
        --left;
        parent = node;
        r = 0;
    }
    return {};
}

int AccessibleCellNumber(const QTreeView& view, const QModelIndex& index) {
    const int row = ShownRowOf(view, index);
    if (row < 0) return -1;
    return row * view.model()->columnCount(view.rootIndex()) + index.column();
}

}  // namespace pd
