#include "ui/entry_list_view.h"

#include <QMouseEvent>

#include <utility>

namespace pd {

EntryListView::EntryListView(QWidget* parent) : QListView(parent), items_(new EntryListModel(this)) {
    setModel(items_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QItemSelectionModel::SelectionFlags EntryListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // Nothing the user does empties the selection: empty space selects
    // nothing, and the selected entry cannot be deselected.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command.testFlag(QItemSelectionModel::Deselect)) return QItemSelectionModel::NoUpdate;
    return command;
}

void EntryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before) emit entryChosen();
}

void EntryListView::mousePressEvent(QMouseEvent* event) {
    currentAtPress_ = currentIndex();
    pressedOnEntry_ = indexAt(event->position().toPoint()).isValid();
    pressed_ = true;
    QListView::mousePressEvent(event);
}

void EntryListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (!std::exchange(pressed_, false)) return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    // The gesture moved the selection (a drag that ended elsewhere), or it
    // was a click on an entry: either way the user chose what is highlighted.
    const bool moved = current != currentAtPress_;
    const bool clickedEntry =
        pressedOnEntry_ && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == current;
    if (moved || clickedEntry) emit entryChosen();
}

}  // namespace pd
