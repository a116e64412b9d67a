#include "ui/entry_list_model.h"

namespace pd {

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size()) return {};
    if (role == Qt::DisplayRole) return entries_[index.row()];
    return {};
}

void EntryListModel::SetEntries(QStringList entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void EntryListModel::Clear() { SetEntries({}); }

}  // namespace pd
