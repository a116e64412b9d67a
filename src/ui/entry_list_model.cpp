/*
 * Serves a flat list from one vector; display text goes from data() through entryText() to
 * record(), whose bounds check turns an outdated row into an empty string.
 */
#include "ui/entry_list_model.h"

namespace pd {

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return entryText(index.row());
}

void EntryListModel::setRecords(std::vector<TConversationData> records) {
    // The swap sits between the reset calls so attached views drop their old indexes; pointers
    // from record() do not outlive it.
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
}

void EntryListModel::clear() { setRecords({}); }

const TConversationData* EntryListModel::record(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= records_.size()) return nullptr;
    return &records_[static_cast<std::size_t>(row)];
}

QString EntryListModel::entryText(int row) const {
    const TConversationData* r = record(row);
    return r ? EntryText(*r) : QString();
}

}  // namespace pd
