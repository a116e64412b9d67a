#include "ui/file_details_model.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace pd {

namespace {

// The file model's columns.
enum Column { kSize = 1, kType = 2, kDate = 3 };

}  // namespace

QVariant FileDetailsModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale;
    switch (index.column()) {
        case kSize:
            // A folder has no size of its own: Qt leaves the cell empty.
            if (files->isDir(source)) break;
            return locale.formattedDataSize(files->size(source));
        case kType:
            // A file's type is its MIME comment, already in the application's language.
            if (files->isDir(source)) return QStringLiteral("フォルダー");
            break;
        case kDate: {
            const QDateTime modified = files->lastModified(source);
            if (modified.isValid()) return locale.toString(modified, QLocale::ShortFormat);
            break;
        }
        default:
            break;
    }
    return QIdentityProxyModel::data(index, role);
}

}  // namespace pd
