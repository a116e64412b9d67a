/*
 * Checks the language of Qt's own file dialog in two ways: the label and button texts with and
 * without a translation catalogue, and the size, type and date cells of its listing. Translators
 * and the default locale belong to the whole process, so each test undoes what it installs.
 * Dialogs are built after the translator or locale is in place and read through the object names
 * of their child widgets.
 */
#include "app/qt_translations.h"

#include "ui/open_file_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the translator out of the application before deleting it. unique_ptr does not call this
// for null, so a row that installed nothing needs no special case.
struct TranslatorRemover {
    void operator()(QTranslator* translator) const {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};

// Qt's texts in the open dialog, by the object names Qt gives its widgets.
QStringList OpenDialogTexts() {
    // A new dialog for each call, so that its texts are made under the translator installed at
    // that moment.
    QFileDialog dialog;
    pd::ConfigureOpenDialog(dialog);
    QStringList texts;
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* widget = dialog.findChild<QLabel*>(QString::fromLatin1(label));
        // A missing widget becomes a visible marker in the list, so the comparison fails with its
        // name instead of dereferencing null.
        texts.append(widget ? widget->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(label)));
    }
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (const auto which : {QDialogButtonBox::Open, QDialogButtonBox::Cancel}) {
        const QPushButton* button = buttons ? buttons->button(which) : nullptr;
        texts.append(button ? button->text() : QStringLiteral("(no button)"));
    }
    // The order is look-in, file name, file type, Open, Cancel; the expected lists in the table
    // follow it.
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
        // Lives for one turn of the loop. The English row relies on the Japanese translator of the
        // row before being gone by then.
        const std::unique_ptr<QTranslator, TranslatorRemover> translator(pd::InstallQtTranslations(*qApp, c.directory));
        EXPECT_EQ(translator != nullptr, c.installed) << c.name << ": " << c.directory.toStdString();
        EXPECT_EQ(OpenDialogTexts().join(u'|').toStdString(), c.texts.join(u'|').toStdString()) << c.name;
    }
}

// The open dialog's listing after start-up's choice of formats: sizes, types
// and dates in Japanese, as its labels are, whatever the system locale.
TEST(QtTranslations, TheOpenDialogListsSizesTypesAndDatesInJapanese) {
    // A default-constructed QLocale is the current default, kept here to be put back at the end.
    const QLocale before;
    pd::UseJapaneseFormats();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QFile file(dir.filePath(QStringLiteral("a.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[]");
    // Written out before the time is set, since a later write would move the modification time
    // again.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog;
    pd::ConfigureOpenDialog(dialog);
    dialog.setDirectory(dir.path());
    const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The row of `name` in the listing, as the dialog's detail view shows it.
    const auto row = [&](const QString& name) {
        QStringList cells;
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            if (model->index(r, 0, view->rootIndex()).data().toString() != name) continue;
            // Column 0 holds the name that was matched, so the cells start at 1. A name not listed
            // yet gives an empty string, which lets the waits below poll.
            for (int column = 1; column < model->columnCount(view->rootIndex()); ++column)
                cells.append(model->index(r, column, view->rootIndex()).data().toString());
        }
        return cells.join(u'|');
    };
    // Qt fills in a file's details after listing it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("a.json")).contains(u"ドキュメント"); }))
        << row(QStringLiteral("a.json")).toStdString();
    // The two bytes of "[]" give the size, and the hour 9 appears without a leading zero.
    EXPECT_EQ(row(QStringLiteral("a.json")).toStdString(), "2 バイト|JSON ドキュメント|2024/03/05 9:07");
    // A folder has no size, so its row begins with the separator. Its date is that of the test run
    // and is not compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("folder")).startsWith(u"|フォルダー|"); }))
        << row(QStringLiteral("folder")).toStdString();
    QLocale::setDefault(before);
}

}  // namespace
