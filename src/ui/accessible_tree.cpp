/*
 * Presents a QTreeView to Qt's accessibility layer as a flat table of cells. A child number is
 * split into shown row and column, turned into a model index and wrapped in an AccessibleTreeNode,
 * which is made on first request and kept by its id in nodes_ for the next one. Lookups by
 * position, focus and selection end in child(), so they share that cache. Entries can go stale as
 * rows move: child() compares the stored node with the cell now at that number, and modelChange()
 * sweeps out those no longer valid.
 */
#include "ui/accessible_tree.h"

#include "ui/accessible_tree_node.h"
#include "ui/shown_tree_rows.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace pd {

AccessibleTree::AccessibleTree(QTreeView* view) : QAccessibleWidget(view, QAccessible::Tree) {}

AccessibleTree::~AccessibleTree() { dropNodes(); }

QTreeView* AccessibleTree::view() const { return static_cast<QTreeView*>(widget()); }

void AccessibleTree::dropNodes() const {
    // Qt's registry owns the interfaces and nodes_ holds only their ids, so they are deleted
    // through the registry before the ids are forgotten.
    for (const QAccessible::Id id : std::as_const(nodes_)) QAccessible::deleteAccessibleInterface(id);
    nodes_.clear();
}

int AccessibleTree::columnCount() const {
    const QTreeView* tree = view();
    return tree->model() ? tree->model()->columnCount(tree->rootIndex()) : 0;
}

int AccessibleTree::rowCount() const { return ShownRowCount(*view()); }

int AccessibleTree::childCount() const { return rowCount() * columnCount(); }

QAccessibleInterface* AccessibleTree::child(int index) const {
    const int columns = columnCount();
    // A view without a model has 0 columns, which must stop here before the division below.
    if (index < 0 || columns <= 0) return nullptr;
    // With 3 columns, child 7 is column 1 of shown row 2.
    const QModelIndex cell = NodeAtShownRow(*view(), index / columns).siblingAtColumn(index % columns);
    if (!cell.isValid()) return nullptr;

    if (const auto known = nodes_.constFind(index); known != nodes_.cend()) {
        auto* node = static_cast<AccessibleTreeNode*>(QAccessible::accessibleInterface(*known));
        // The number alone does not identify a node: after rows are inserted or expanded above,
        // the same number means another cell, and the old interface must not answer for it.
        if (node && node->index() == cell) return node;
        QAccessible::deleteAccessibleInterface(*known);
        nodes_.erase(known);
    }
    auto* node = new AccessibleTreeNode(view(), cell);
    // Registering hands the node to Qt, which deletes it when its id is dropped.
    nodes_.insert(index, QAccessible::registerAccessibleInterface(node));
    return node;
}

int AccessibleTree::indexOfChild(const QAccessibleInterface* child) const {
    const auto* node = dynamic_cast<const AccessibleTreeNode*>(child);
    if (!node || node->view() != view()) return -1;
    return AccessibleCellNumber(*view(), node->index());
}

QAccessibleInterface* AccessibleTree::childAt(int x, int y) const {
    const QTreeView* tree = view();
    // The point comes in screen coordinates, while indexAt() expects those of the viewport.
    const QModelIndex cell = tree->indexAt(tree->viewport()->mapFromGlobal(QPoint(x, y)));
    return cell.isValid() ? child(AccessibleCellNumber(*tree, cell)) : nullptr;
}

QAccessibleInterface* AccessibleTree::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? child(AccessibleCellNumber(*view(), current)) : nullptr;
}

void* AccessibleTree::interface_cast(QAccessible::InterfaceType type) {
    // The cast to the table base comes before the conversion to void*, since that base may lie at
    // another address than `this`.
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AccessibleTree::cellAt(int row, int column) const {
    // Without this test a column too far would land in the next row: with 3 columns, row 1 column
    // 3 would be child 6, the start of row 2.
    if (column < 0 || column >= columnCount()) return nullptr;
    return child(row * columnCount() + column);
}

QList<QAccessibleInterface*> AccessibleTree::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    // A selected cell for which child() gives null, as it does for a negative number, is left out.
    if (const QItemSelectionModel* selection = view()->selectionModel())
        for (const QModelIndex& cell : selection->selectedIndexes())
            if (QAccessibleInterface* shown = child(AccessibleCellNumber(*view(), cell))) cells.append(shown);
    return cells;
}

int AccessibleTree::selectedCellCount() const { return static_cast<int>(selectedCells().size()); }

QList<int> AccessibleTree::selectedRows() const {
    QList<int> rows;
    // The selection model lists a row here only when all its columns are selected. Rows keep the
    // order of the selection and are not sorted.
    if (const QItemSelectionModel* selection = view()->selectionModel())
        for (const QModelIndex& node : selection->selectedRows())
            if (const int row = ShownRowOf(*view(), node); row >= 0) rows.append(row);
    return rows;
}

int AccessibleTree::selectedRowCount() const { return static_cast<int>(selectedRows().size()); }

bool AccessibleTree::isRowSelected(int row) const {
    const QModelIndex node = NodeAtShownRow(*view(), row);
    const QItemSelectionModel* selection = view()->selectionModel();
    // The selection model counts rows under their parent, not as shown: the second child of an
    // expanded top node is shown row 2 but row 1 under its parent.
    return node.isValid() && selection && selection->isRowSelected(node.row(), node.parent());
}

bool AccessibleTree::selectRow(int row) {
    QTreeView* tree = view();
    const QModelIndex node = NodeAtShownRow(*tree, row);
    QItemSelectionModel* selection = tree->selectionModel();
    if (!node.isValid() || !selection || tree->selectionMode() == QAbstractItemView::NoSelection ||
        tree->selectionBehavior() == QAbstractItemView::SelectColumns)
        return false;
    // The selection model does not enforce the view's single mode, so the old selection has to go
    // first. In the other modes the row is added to what is selected.
    if (tree->selectionMode() == QAbstractItemView::SingleSelection) tree->clearSelection();
    selection->select(node, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleTree::unselectRow(int row) {
    QTreeView* tree = view();
    const QModelIndex node = NodeAtShownRow(*tree, row);
    QItemSelectionModel* selection = tree->selectionModel();
    // A single-selection tree keeps its one selected node, as the user cannot clear it either.
    if (!node.isValid() || !selection || tree->selectionMode() == QAbstractItemView::NoSelection ||
        tree->selectionMode() == QAbstractItemView::SingleSelection)
        return false;
    selection->select(node, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void AccessibleTree::modelChange(QAccessibleTableModelChangeEvent* event) {
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
        dropNodes();
        return;
    }
    // Nodes whose row was removed are gone for good.
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        // Null means that Qt no longer knows the id; then only the entry is left to erase.
        const auto* node = static_cast<AccessibleTreeNode*>(QAccessible::accessibleInterface(*it));
        if (node && node->isValid()) {
            ++it;
            continue;
        }
        if (node) QAccessible::deleteAccessibleInterface(*it);
        it = nodes_.erase(it);
    }
}

}  // namespace pd
