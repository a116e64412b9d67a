#pragma once

#include <QIdentityProxyModel>

namespace pd {

// The open dialog's listing with its size, type and date columns in the
// application's language and formats (QLocale()): Qt's file model writes
// sizes and dates in the system's locale and names folders in English,
// whatever language the rest of the dialog speaks.
class FileDetailsModel final : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace pd
