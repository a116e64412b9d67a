// A loaded file that another program cuts short or writes over in place:
// clicking every entry and tree node and searching go on without a crash,
// and the window says once per loaded file that the file changed. A new file
// renamed over the loaded one changes nothing that is shown.
#include "changed_file.h"
#include "base/failure.h"
#include "error_box_recorder.h"
#include "json_helpers.h"
#include "root_array_split.h"
#include "table_rows.h"
#include "ui/entry_list_view.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace pd {
namespace {

using test::FileChange;
using test::PrintTo;

struct ChangeRow {
    const char* name;
    FileChange change;
    int changeMessages;  // how many times the window says the file changed
};

// Holds the clicks and keys that both tests share. Each test opens an export, changes it on disk
// behind the window, visits the entries and then counts the messages.
class WindowOnAChangedFile : public WindowFixture, public testing::WithParamInterface<ChangeRow> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        list = Child<EntryListView>("ListBox1");
        tree = Child<QTreeWidget>("TreeView1");
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers unchecked.
        ASSERT_TRUE(list && tree);
    }

    void Open(const QString& path) {
        // Stands in for the file dialog. The path is captured by value because the window keeps
        // the chooser after this call returns.
        form->setFileChooser([path](QWidget*) { return std::optional<QString>(path); });
        QTest::mouseClick(Child<QPushButton>("Button2"), Qt::LeftButton);
        // A mismatch ends only Open, not the test that called it.
        ASSERT_EQ(form->fileName(), path);
    }

    // Clicks the entry in `row` and then every message node of the tree.
    void ClickEntryAndItsNodes(int row) {
        const QModelIndex entry = list->model()->index(row, 0);
        // visualRect is in viewport coordinates, so a row scrolled out of view would put the click
        // outside the viewport.
        list->scrollTo(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        // Without a title node topLevelItem(0) would be null.
        if (tree->topLevelItemCount() == 0) return;
        QTreeWidgetItem* top = tree->topLevelItem(0);
        // `top` is held across the clicks, so the loop relies on a node click leaving the tree's
        // items in place.
        for (int i = 0; i < top->childCount(); ++i) {
            tree->scrollToItem(top->child(i));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(top->child(i)).center());
        }
    }

    void Search(const QString& term) {
        auto* edit = Child<QLineEdit>("Edit1");
        // keyClicks adds to the text already there, so an earlier term has to go first.
        edit->clear();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, term);
        QTest::mouseClick(Child<QPushButton>("Button3"), Qt::LeftButton);
    }

    // Counts exact matches only; other messages in the list do not add to the result.
    static int Count(const QStringList& messages, const QString& message) {
        return static_cast<int>(messages.count(message));
    }

    EntryListView* list = nullptr;
    QTreeWidget* tree = nullptr;
};

TEST_P(WindowOnAChangedFile, GoesOnAndSaysOnceThatTheFileChanged) {
    const ChangeRow& row = GetParam();
    // Recording starts before the file is opened, so the check below also covers messages from the
    // load itself.
    ErrorBoxRecorder box;
    const test::ScratchFile file(test::ExportOfEveryKind());
    Open(file.path());
    ASSERT_EQ(list->model()->rowCount(), 40);
    ASSERT_TRUE(box.messages.isEmpty()) << box.messages.join(u'\n').toStdString();
    // Built from the error type itself, so the test follows its wording and the path it names.
    const QString changed = FileChangedError(file.path()).message();

    test::ApplyChange(file.path(), row.change);
    for (int i = 0; i < list->model()->rowCount(); ++i) ClickEntryAndItsNodes(i);
    Search(QStringLiteral("line"));
    // The search may leave no rows, and then the last row would be -1.
    if (list->model()->rowCount() > 0) ClickEntryAndItsNodes(list->model()->rowCount() - 1);
    QTest::mouseClick(Child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_EQ(Count(box.messages, changed), row.changeMessages) << box.messages.join(u'\n').toStdString();
    // For the renamed file the demand is stricter: no message of any kind, where the other changes
    // may bring further ones.
    if (row.changeMessages == 0) {
        EXPECT_TRUE(box.messages.isEmpty()) << box.messages.join(u'\n').toStdString();
    }

    // The next file loaded is told of again, once.
    const test::ScratchFile next(test::ExportOfEveryKind(), QStringLiteral("next.json"));
    Open(next.path());
    test::ApplyChange(next.path(), row.change);
    // Visits two entries with their nodes, so one expected message means that the second visit
    // adds none.
    ClickEntryAndItsNodes(1);
    ClickEntryAndItsNodes(0);
    EXPECT_EQ(Count(box.messages, FileChangedError(next.path()).message()), row.changeMessages);
}

// An unpacked export split over two numbered files, opened through its
// manifest: a change to either file is told once, with that file named.
TEST_P(WindowOnAChangedFile, NamesTheFileOfASplitExportThatChanged) {
    const ChangeRow& row = GetParam();
    ErrorBoxRecorder box;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> elements = test::RootArrayElements(test::ExportOfEveryKind().toStdString());
    // With 40 elements each part gets 20; an odd count would put the extra one in the second part.
    const std::size_t half = elements.size() / 2;
    const std::vector<std::string> parts[] = {{elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(half)},
                                              {elements.begin() + static_cast<std::ptrdiff_t>(half), elements.end()}};
    const QString names[] = {dir.filePath(QStringLiteral("conversations-000.json")),
                             dir.filePath(QStringLiteral("conversations-001.json"))};
    for (int k = 0; k < 2; ++k) {
        // Closed at the end of each turn, so both parts are on disk before the window opens the
        // manifest.
        QFile out(names[k]);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(test::RootArrayOf(parts[k])));
    }
    QFile manifest(dir.filePath(QStringLiteral("export_manifest.json")));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // The manifest lists bare file names, and both parts lie beside it in the same directory.
    manifest.write(
        R"({"logical_files":{"conversations.json":{"files":["conversations-000.json","conversations-001.json"]}}})");
    // The object lives until the test ends, so it must be closed by hand for its bytes to reach
    // the disk before Open.
    manifest.close();

    Open(manifest.fileName());
    ASSERT_EQ(list->model()->rowCount(), 40);
    ASSERT_TRUE(box.messages.isEmpty()) << box.messages.join(u'\n').toStdString();
    // Only the second part changes. The message has to carry that part's path, although the
    // manifest is the file that was opened.
    test::ApplyChange(names[1], row.change);
    for (int i = 0; i < list->model()->rowCount(); ++i) ClickEntryAndItsNodes(i);
    EXPECT_EQ(Count(box.messages, FileChangedError(names[1]).message()), row.changeMessages)
        << box.messages.join(u'\n').toStdString();
    if (row.changeMessages == 0) {
        EXPECT_TRUE(box.messages.isEmpty()) << box.messages.join(u'\n').toStdString();
    }
}

// Each row runs through both tests, ten in all. The four changes made to the file in place expect
// one message, and the rename expects none.
INSTANTIATE_TEST_SUITE_P(Changes, WindowOnAChangedFile,
                         testing::Values(ChangeRow{"TruncatedToHalf", FileChange::TruncatedToHalf, 1},
                                         ChangeRow{"TruncatedToNothing", FileChange::TruncatedToNothing, 1},
                                         ChangeRow{"ZerosInPlace", FileChange::ZerosInPlace, 1},
                                         ChangeRow{"RandomBytesInPlace", FileChange::RandomBytesInPlace, 1},
                                         ChangeRow{"RenamedOver", FileChange::RenamedOver, 0}),
                         test::CaseName());

}  // namespace
}  // namespace pd
