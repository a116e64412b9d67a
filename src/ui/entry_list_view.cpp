#include "ui/entry_list_view.h"

namespace pd {

EntryListView::EntryListView(QWidget* parent) : QListView(parent), items_(new EntryListModel(this)) {
    setModel(items_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, &EntryListView::entryChosen);
}

void EntryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before) emit entryChosen();
}

}  // namespace pd
