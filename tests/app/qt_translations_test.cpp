#include "app/qt_translations.h"

#include "ui/open_file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TranslatorRemover {
    void operator()(QTranslator* translator) const {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};

// Qt's texts in the open dialog, by the object names Qt gives its widgets.
QStringList OpenDialogTexts() {
    QFileDialog dialog;
    pd::ConfigureOpenDialog(dialog);
    QStringList texts;
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* widget = dialog.findChild<QLabel*>(QString::fromLatin1(label));
        texts.append(widget ? widget->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(label)));
    }
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (const auto which : {QDialogButtonBox::Open, QDialogButtonBox::Cancel}) {
        const QPushButton* button = buttons ? buttons->button(which) : nullptr;
        texts.append(button ? button->text() : QStringLiteral("(no button)"));
    }
    return texts;
}

TEST(QtTranslations, TheOpenDialogSpeaksJapaneseWhereQtHasTheCatalogue) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const struct {
        const char* name;
        QString directory;
        bool installed;
        QStringList texts;
    } cases[] = {
        {"Qt's translations",
         pd::QtTranslationsDirectory(),
         true,
         {QStringLiteral("アドレス:"), QStringLiteral("ファイル名(&N):"), QStringLiteral("ファイルの種類:"),
          QStringLiteral("開く(&O)"), QStringLiteral("キャンセル")}},
        // No catalogue: Qt's own English, and the program goes on.
        {"no catalogue",
         empty.path(),
         false,
         {QStringLiteral("Look in:"), QStringLiteral("File &name:"), QStringLiteral("Files of type:"),
          QStringLiteral("&Open"), QStringLiteral("Cancel")}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QTranslator, TranslatorRemover> translator(pd::InstallQtTranslations(*qApp, c.directory));
        EXPECT_EQ(translator != nullptr, c.installed) << c.name << ": " << c.directory.toStdString();
        EXPECT_EQ(OpenDialogTexts().join(u'|').toStdString(), c.texts.join(u'|').toStdString()) << c.name;
    }
}

}  // namespace
