/*
 * Checks how a name typed into the open dialog becomes the path to load. A table test feeds paths
 * to the default extension rule directly, without touching a disk. The other tests run the real
 * modal dialog over a temporary folder: a timer callback queued beforehand takes control inside
 * the dialog's event loop, types and presses keys there, and the chosen path comes back as the
 * return value of the blocking call. The callback has to end with the dialog closed, or that call
 * would not return.
 */
#include "ui/open_file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Whether the path exists is passed in as a flag, so the same path can be tried both ways:
// "/d/.hidden" stays as typed when it exists and becomes "/d/.hidden.json" when it is missing.
TEST(OpenFileDialog, DefaultExtension) {
    const struct {
        const char* path;
        bool exists;
        const char* opened;
    } cases[] = {
        {"/d/export", true, "/d/export"},  // an existing file opens as typed
        {"/d/new", false, "/d/new.json"},
        {"/d/new.txt", false, "/d/new.txt"},  // it has an extension
        {"/d/a.json", true, "/d/a.json"},
        {"/d/.hidden", false, "/d/.hidden.json"},  // the leading dot starts no extension
        {"/d/.hidden", true, "/d/.hidden"},
        {"/d/name.", false, "/d/name."},               // an extension left empty
        {"/d.x/y.z/new", false, "/d.x/y.z/new.json"},  // dots in directories count for nothing
        {"/d.x/export", true, "/d.x/export"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pd::WithDefaultExtension(QString::fromUtf8(c.path), c.exists).toStdString(), c.opened)
            << c.path << (c.exists ? " (exists)" : " (missing)");
    }
}

// The open dialog as the open button runs it, driven by the user's keys.
class OpenFileDialogTest : public testing::Test {
protected:
    // The three files differ in what the filters make of them: "a.json" passes the JSON filter,
    // while "export" and "b.txt" show up under all files. A failed assertion here keeps the test
    // body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"export", "a.json", "b.txt"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[]");
        }
    }

    // The names the dialog's list shows.
    static QStringList Listed(const QFileDialog& dialog) {
        // Found by the object name that Qt's own dialog gives its list, so this needs the Qt
        // widget dialog and not the platform's native one.
        const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        // An empty result also stands for a view that is not ready yet, so callers can poll this
        // until the names appear.
        if (!view || !view->model()) return {};
        QStringList names;
        // The model is a tree of folders; the rows of the folder on show lie under the view's root
        // index, not at the top of the model.
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            names.append(view->model()->index(row, 0, root).data().toString());
        }
        // Sorted here so that comparisons do not depend on the order the dialog uses.
        names.sort();
        return names;
    }

    // Runs ChooseExportFile; `drive` gets the shown dialog from its event loop.
    // Whatever `drive` leaves, the dialog is then cancelled, so nothing blocks.
    static std::optional<QString> Choose(const std::function<void(QFileDialog&)>& drive) {
        // Queued before the blocking call below, so it fires once the dialog's own event loop
        // runs. The captures by reference hold because this function is still waiting in that
        // call.
        QTimer::singleShot(0, qApp, [&] {
            QFileDialog* dialog = nullptr;
            const bool shown = QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible();
            });
            if (!shown) {
                ADD_FAILURE() << "no open dialog shown";
                // A modal window of another kind would block the call below just the same, so it
                // is closed before giving up.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            drive(*dialog);
            // A failed ASSERT inside `drive` returns from `drive` alone and lands here with the
            // dialog still open.
            if (dialog->isVisible()) dialog->reject();
        });
        return pd::ChooseExportFile(nullptr);
    }

    // A new folder for each test, since the fixture is built afresh, and deleted with its files at
    // the end.
    QTemporaryDir dir;
};

TEST_F(OpenFileDialogTest, ListsEachChoiceAndOpensTheTypedName) {
    const QStringList json = {QStringLiteral("a.json")};
    const QStringList all = {QStringLiteral("a.json"), QStringLiteral("b.txt"), QStringLiteral("export")};
    const struct {
        bool allFiles;  // choose "すべてのファイル (*.*)" with the keyboard
        bool fullPath;  // type the full path into the folder shown, not the bare name
        const char* typed;
        // Refers to `json` or `all` above, which therefore have to be declared before the table
        // and outlive it.
        const QStringList& listed;
        const char* opened;
    } cases[] = {
        {false, false, "export", json, "export"},  // not listed, but typed: still opens as it is
        {true, false, "export", all, "export"},   {true, false, "new", all, "new.json"},
        {false, false, "new", json, "new.json"},  {false, true, "a.json", json, "a.json"},
        {true, true, "b.txt", all, "b.txt"},      {false, true, "export", json, "export"},
        {false, true, "new", json, "new.json"},
    };
    for (const auto& c : cases) {
        const QString typed = c.fullPath ? dir.filePath(QString::fromUtf8(c.typed)) : QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString() + (c.allFiles ? " under all files" : " under JSON"));
        const std::optional<QString> opened = Choose([&](QFileDialog& dialog) {
            // Set in every case, so the folder does not depend on what the case before it opened.
            dialog.setDirectory(dir.path());
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(types->currentText(), QStringLiteral("JSONファイル (*.json)"));
            if (c.allFiles) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
                EXPECT_EQ(types->currentText(), QStringLiteral("すべてのファイル (*.*)"));
            }
            // The file list fills in the background, so the names are polled for rather than read
            // once. It also proves that the filter has taken effect before the name is typed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(dialog) == c.listed; }))
                << Listed(dialog).join(u',').toStdString();
            name->setFocus();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible()) << "the dialog is still open";
        });
        ASSERT_TRUE(opened.has_value());
        // With "new" typed, the result is the folder's path plus "new.json", although no such file
        // exists: the dialog accepts a missing name.
        EXPECT_EQ(opened->toStdString(), dir.filePath(QString::fromUtf8(c.opened)).toStdString());
    }
}

TEST_F(OpenFileDialogTest, ShowsEveryColumnWholeAndOpensInTheFolderOfTheLastFileChosen) {
    const std::optional<QString> opened = Choose([&](QFileDialog& dialog) {
        dialog.setDirectory(dir.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Listed(dialog).isEmpty(); }));
        // Lets pending layout work finish before the column widths are measured.
        QCoreApplication::processEvents();
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(details->isVisible()) << "the dialog lists its files in detail";
        const QHeaderView* header = details->header();
        ASSERT_EQ(header->count(), 4);  // name, size, type, date
        int total = 0;
        for (int column = 0; column < header->count(); ++column) {
            // A column needs the larger of its heading's width and its widest cell's. The cast
            // reaches sizeHintForColumn() through the base class, where it is public; QTreeView
            // redeclares it as protected.
            const int needed = std::max(header->sectionSizeHint(column),
                                        static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column));
            EXPECT_GE(header->sectionSize(column), needed) << "column " << column << " is cut";
            total += header->sectionSize(column);
        }
        EXPECT_LE(total, details->viewport()->width()) << "the columns do not fit side by side";

        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("a.json"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(opened, dir.filePath(QStringLiteral("a.json")));

    // The next time, the dialog starts in that file's folder.
    QString startedIn;
    // Nothing is typed here, so Choose() cancels the dialog and its result is of no interest; the
    // folder is read while the dialog is still open.
    Choose([&](QFileDialog& dialog) { startedIn = dialog.directory().path(); });
    EXPECT_EQ(startedIn, dir.path());
}

}  // namespace
