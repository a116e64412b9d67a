#pragma once

#include "records/conversation_data.h"

#include <QAbstractListModel>

#include <vector>

namespace pd {

// The conversation list: one record per entry. The entry text is made only
// when the view asks for a row, so a list of hundreds of thousands of
// conversations fills in one step and costs only for the rows on screen.
class EntryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setRecords(std::vector<TConversationData> records);
    void clear();
    const std::vector<TConversationData>& records() const { return records_; }
    // The record of entry `row`, or none.
    const TConversationData* record(int row) const;
    QString entryText(int row) const;

private:
    std::vector<TConversationData> records_;
};

}  // namespace pd
