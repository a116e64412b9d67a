#include "ui/conversation_tree.h"

#include "ui/accessible_tree.h"
#include "ui/shown_tree_rows.h"

#include <QAccessible>

namespace pd {

namespace {

QAccessibleInterface* MakeAccessibleTree(const QString& className, QObject* object) {
    if (className != QLatin1String(ConversationTree::staticMetaObject.className())) return nullptr;
    auto* tree = qobject_cast<ConversationTree*>(object);
    return tree ? new AccessibleTree(tree) : nullptr;
}

// Tells assistive technology about the cell at `index`, counted as AccessibleTree counts.
void SendCellEvent(QTreeView& tree, QAccessible::Event type, const QModelIndex& index) {
    const int child = AccessibleCellNumber(tree, index);
    if (child < 0) return;  // a cell not shown has no number
    QAccessibleEvent event(&tree, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

ConversationTree::ConversationTree(QWidget* parent) : QTreeWidget(parent) {
    // Once for all trees; Qt asks the factories installed last first.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(MakeAccessibleTree);
        return true;
    }();
}

// The tree view's own versions of the two slots below send their events with
// a header row counted before the nodes; ours send them without it. So they
// pass over the tree view and do the rest of its work themselves.

void ConversationTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    if (allColumnsShowFocus()) {
        // The focus frame spans the whole row.
        for (const QModelIndex& index : {previous, current}) {
            const QRect cell = visualRect(index);
            if (index.isValid()) viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
        }
    }
    if (QAccessible::isActive() && current.isValid() && hasFocus()) SendCellEvent(*this, QAccessible::Focus, current);
}

void ConversationTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) return;
    // The first cell of each change stands for it, as in the tree view's own events.
    if (!selected.isEmpty()) SendCellEvent(*this, QAccessible::SelectionAdd, selected.indexes().value(0));
    if (!deselected.isEmpty()) SendCellEvent(*this, QAccessible::SelectionRemove, deselected.indexes().value(0));
}

}  // namespace pd
