#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace pd {

// The texts of the conversation list, one per entry. Plain storage and one
// reset per change, so that hundreds of thousands of entries stay fast.
class EntryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void SetEntries(QStringList entries);
    void Clear();
    const QStringList& entries() const { return entries_; }

private:
    QStringList entries_;
};

}  // namespace pd
