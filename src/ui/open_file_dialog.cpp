#include "ui/open_file_dialog.h"

#include "ui/file_details_model.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace pd {

namespace {

// Lists under the chosen file type what its masks match. Qt takes a caption's
// "*.*" literally, so without this the all-files choice would hide every name
// without a dot.
void ListFilesOf(QFileDialog& dialog, const QString& caption) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return;
    for (const FileTypeChoice& choice : OpenDialogChoices()) {
        if (choice.caption == caption) {
            model->setNameFilters(choice.masks);
            return;
        }
    }
}

// The folder of the file chosen last in this run; the dialog opens there.
// Kept in memory only: nothing is written.
QString& LastFolder() {
    static QString folder;
    return folder;
}

// Room for the detail view's name, size, type and date columns, each whole.
void ShowEveryColumnWhole(QFileDialog& dialog) {
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Measured in digits: the face's average width counts its wide Japanese glyphs.
    const QFontMetrics metrics(dialog.font());
    QSize size(metrics.horizontalAdvance(QLatin1Char('0')) * 112, metrics.lineSpacing() * 30);
    if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

}  // namespace

const QList<FileTypeChoice>& OpenDialogChoices() {
    static const QList<FileTypeChoice> choices = {
        {QStringLiteral("JSONファイル (*.json)"), {QStringLiteral("*.json")}},
        {QStringLiteral("すべてのファイル (*.*)"), {QStringLiteral("*")}},
        // An export as downloaded, or unpacked: its manifest opens the whole folder.
        {QStringLiteral("エクスポート: ZIP または展開したフォルダーの目録 (*.zip export_manifest.json)"),
         {QStringLiteral("*.zip"), QStringLiteral("export_manifest.json")}},
    };
    return choices;
}

void ConfigureOpenDialog(QFileDialog& dialog) {
    // Qt's own dialog on every desktop: its listing is ours to set, and its
    // texts follow the translations the application loads.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileDetailsModel(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is let through: the load reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList captions;
    for (const FileTypeChoice& choice : OpenDialogChoices()) captions.append(choice.caption);
    dialog.setNameFilters(captions);
    dialog.selectNameFilter(captions.constFirst());
    ListFilesOf(dialog, captions.constFirst());
    // Qt applies its own reading of the caption first, then tells us.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& caption) { ListFilesOf(dialog, caption); });
    ShowEveryColumnWhole(dialog);
}

QString WithDefaultExtension(const QString& path, bool exists) {
    if (exists) return path;
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    // A leading dot marks a hidden file, not an extension; a trailing dot is
    // an extension left empty on purpose.
    if (name.isEmpty() || name.indexOf(u'.', 1) >= 0) return path;
    return path + QStringLiteral(".json");
}

std::optional<QString> ChooseExportFile(QWidget* parent) {
    QFileDialog dialog(parent);
    ConfigureOpenDialog(dialog);
    if (!LastFolder().isEmpty()) dialog.setDirectory(LastFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    LastFolder() = QFileInfo(chosen).absolutePath();
    return WithDefaultExtension(chosen, QFileInfo::exists(chosen));
}

}  // namespace pd
