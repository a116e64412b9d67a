/*
 * Describes one cell of a tree view, for AccessibleTree to hand out. It stores no text or state of
 * its own: each answer is read from the view and the model index when asked for. Most methods go
 * through isValid() first, so a node that outlives its cell gives empty values, -1 or the invalid
 * state.
 */
#include "ui/accessible_tree_node.h"

#include "ui/shown_tree_rows.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace pd {

AccessibleTreeNode::AccessibleTreeNode(QTreeView* view, const QModelIndex& index) : view_(view), index_(index) {}

// The view is tested before it is used; the last test rejects a node left from a model the view
// has since replaced.
bool AccessibleTreeNode::isValid() const { return view_ && index_.isValid() && index_.model() == view_->model(); }

QWindow* AccessibleTreeNode::window() const {
    if (!view_) return nullptr;
    const QWidget* top = view_->window();
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleTreeNode::parent() const {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString AccessibleTreeNode::text(QAccessible::Text t) const {
    if (!isValid()) return {};
    switch (t) {
        case QAccessible::Name: {
            const QVariant spoken = index_.data(Qt::AccessibleTextRole);
            // A valid accessible text wins even when it is empty; only a missing one falls back to
            // the displayed text.
            return spoken.isValid() ? spoken.toString() : index_.data(Qt::DisplayRole).toString();
        }
        case QAccessible::Description:
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
    }
}

QRect AccessibleTreeNode::rect() const {
    if (!isValid()) return {};
    const QRect inViewport = view_->visualRect(index_);
    if (inViewport.isEmpty()) return {};
    // Moves the corner to screen coordinates: with the viewport at (100, 200), a cell at (0, 40)
    // is reported at (100, 240).
    return QRect(view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

QAccessible::State AccessibleTreeNode::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const Qt::ItemFlags flags = index_.flags();
    state.disabled = !flags.testFlag(Qt::ItemIsEnabled);
    state.focusable = true;
    state.focused = view_->hasFocus() && view_->currentIndex() == index_;
    state.selectable = flags.testFlag(Qt::ItemIsSelectable) && view_->selectionMode() != QAbstractItemView::NoSelection;
    state.selected = isSelected();
    // Only the first column reports expansion, so a row of several cells does not announce it more
    // than once.
    if (index_.column() == 0 && index_.model()->hasChildren(index_)) {
        state.expandable = true;
        state.expanded = view_->isExpanded(index_);
        state.collapsed = !state.expanded;
    }
    const QRect inViewport = view_->visualRect(index_);
    // An empty rectangle intersects nothing and so counts as offscreen; invisible is a separate
    // test, for a node without a shown row.
    state.offscreen = !view_->viewport()->rect().intersects(inViewport);
    state.invisible = ShownRowOf(*view_, index_) < 0;
    return state;
}

void* AccessibleTreeNode::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool AccessibleTreeNode::isSelected() const {
    return isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index_);
}

int AccessibleTreeNode::columnIndex() const { return isValid() ? index_.column() : -1; }

// The row among those the tree shows, not the one under the parent, to agree with the rows
// cellAt() takes.
int AccessibleTreeNode::rowIndex() const { return isValid() ? ShownRowOf(*view_, index_) : -1; }

}  // namespace pd
