#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace pd {

// Asks the user for an export file; nothing when the user cancels.
using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

// The open dialog's settings: the two file-type choices, JSON files first,
// and "json" added to a name typed without an extension.
void ConfigureOpenDialog(QFileDialog& dialog);

// The modal open dialog, configured as above.
std::optional<QString> ChooseExportFile(QWidget* parent);

}  // namespace pd
