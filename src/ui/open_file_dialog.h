#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace pd {

// Asks the user for an export file; nothing when the user cancels.
using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

// One file-type choice of the open dialog.
struct FileTypeChoice {
    QString caption;    // as the dialog shows it
    QStringList masks;  // the names the dialog lists under it
};

// The dialog's file-type choices in the order it offers them; the first one
// is selected when it opens.
const QList<FileTypeChoice>& OpenDialogChoices();

// The open dialog's settings: Qt's own dialog, the file-type choices above,
// each listing what its masks match.
void ConfigureOpenDialog(QFileDialog& dialog);

// The name to open for a name the user confirmed: as confirmed when it names
// an existing file or holds an extension, otherwise with ".json" added.
// `exists` tells whether `path` names an existing file.
QString WithDefaultExtension(const QString& path, bool exists);

// The modal open dialog, configured as above.
std::optional<QString> ChooseExportFile(QWidget* parent);

}  // namespace pd
