#include "ui/open_file_dialog.h"

#include <QFileDialog>

namespace pd {

void ConfigureOpenDialog(QFileDialog& dialog) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is let through: the load reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("JSONファイル (*.json)"), QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("エクスポートZIP (*.zip)")});
    dialog.selectNameFilter(QStringLiteral("JSONファイル (*.json)"));
    dialog.setDefaultSuffix(QStringLiteral("json"));
}

std::optional<QString> ChooseExportFile(QWidget* parent) {
    QFileDialog dialog(parent);
    ConfigureOpenDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace pd
