#include "app/no_saved_settings.h"

#include "ui/open_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Files under `dir`, recursively.
QStringList FilesUnder(const QString& dir) {
    QStringList files;
    for (const QFileInfo& info :
         QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir())
            files << FilesUnder(info.filePath());
        else
            files << info.filePath();
    }
    return files;
}

TEST(KeepNoSavedSettings, TheOpenDialogLeavesNoHistoryBehind) {
    // Qt's user settings as they would be without the viewer's step: in a
    // folder of the test's own.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());

    pd::KeepNoSavedSettings();
    {
        QFileDialog dialog;
        pd::ConfigureOpenDialog(dialog);
        dialog.setDirectory(QDir::tempPath());
        dialog.show();
        dialog.reject();
    }  // the dialog saves its state as it goes
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.setValue(QStringLiteral("probe"), 1);
    settings.sync();
    EXPECT_EQ(FilesUnder(config.path()).join(u", ").toStdString(), "");
}

}  // namespace
