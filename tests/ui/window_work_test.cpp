// The window at work: loading, showing, node details, search and clear,
// driven through the real controls. What a line or a caption says is decided
// and tested in the core; here the core's answer must arrive in the right
// control, and the window must be in the right state after each step.
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "error_box_recorder.h"
#include "painted_marks.h"
#include "ui/entry_list_view.h"
#include "ui/guarded_handler.h"
#include "ui/main_window.h"
#include "ui/open_file_dialog.h"
#include "ui/transcript_edit.h"
#include "view/conversation_view.h"
#include "view/node_details.h"
#include "view/pane_lines.h"
#include "view/transcript_hits.h"
#include "view/view_messages.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The macro must expand to a string literal, as it is joined to "/" at compile time. Names are
// read as Latin-1, so they should stay plain ASCII.
QString DataFile(const char* name) { return QStringLiteral(PARLEYDECK_TEST_DATA "/") + QString::fromLatin1(name); }

// Two conversations. The first has two long messages whose hits lie far
// below the top and far apart, with a short message between them whose
// caption is far wider than the tree; the second has the word "needle" in
// its title only.
QByteArray NeedleExport() {
    // The doubled backslash puts the two characters of a JSON escape into the file, and the parser
    // turns them into the line break. With 150 such lines ahead of it, a hit lies well below the
    // first screen.
    QByteArray filler;
    for (int i = 0; i < 150; ++i) filler += "filler line " + QByteArray::number(i) + "\\n";
    // `id` gets its quotes here, but `parent` is pasted in as it is, so that a caller can pass
    // either null or an already quoted id.
    const auto message = [](const char* id, const char* parent, const QByteArray& text) {
        return QByteArray("\"") + id + R"(":{"parent":)" + parent +
               R"(,"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[")" + text +
               R"("]}}})";
    };
    // The parents form the chain a, b, c with c as the current node, so the transcript has all
    // three messages in that order. Searching for "needle" gives three hits in it: "Needle" and
    // "NEEDLE" in a, and "needle" in c. The 81 letters of b are one more than a caption shows.
    return R"([{"title":"Long","current_node":"c","mapping":{)" +
           message("a", "null", filler + "the Needle is here, and a NEEDLE too") + "," +
           message("b", R"("a")", QByteArray(81, 'w')) + "," + message("c", R"("b")", filler + "a last needle") +
           R"(}},
     {"title":"needle in the title","current_node":"c","mapping":{
      "c":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["nothing"]}}}}}])";
}

// Adds the window's main controls and comparisons against the core to the shown window. Expected
// values come from an archive the test loads for itself, so a mistake in the window's own state
// cannot hide in both sides of a comparison.
class WindowWorkTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        list = Child<pd::EntryListView>("ListBox1");
        tree = Child<QTreeWidget>("TreeView1");
        memo = Child<QPlainTextEdit>("Memo1");
        edit = Child<QLineEdit>("Edit1");
        // Child() reports a missing control but still returns null, so this stops the test before
        // a null pointer is used.
        ASSERT_TRUE(list && tree && memo && edit);
    }

    QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }

    QStringList MemoLines() const { return memo->toPlainText().split(u'\n'); }

    // Writes `json` to a file of the test's own and returns its path.
    QString Fixture(const QByteArray& json) {
        // The counter gives each call its own file name, so a second fixture in one test does not
        // overwrite the first.
        const QString path = dir.filePath(QStringLiteral("fixture-%1.json").arg(++fixtures));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when `file` goes out of scope on return; the caller
        // can load the path at once.
        file.write(json);
        return path;
    }

    // The spans of Memo1's text it marks.
    std::vector<pd::TextSpan> Marks() const { return transcript()->marks(); }

    // The control is kept as a plain QPlainTextEdit for its text; marks need the derived class.
    pd::TranscriptEdit* transcript() const { return qobject_cast<pd::TranscriptEdit*>(memo); }

    // The leading :: is needed, because inside the class this member hides the free function of
    // the same name.
    int PaintedMarks() const { return ::PaintedMarks(*transcript()); }

    // In viewport coordinates, so mouse events at this point have to go to list->viewport() and
    // not to the list itself.
    QPoint EntryCentre(int row) const { return list->visualRect(list->model()->index(row, 0)).center(); }

    QStringList ListTexts() const {
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i) texts << list->model()->index(i, 0).data().toString();
        return texts;
    }

    static QStringList EntryTexts(const std::vector<pd::TConversationData>& records) {
        QStringList texts;
        for (const auto& r : records) texts << pd::EntryText(r);
        return texts;
    }

    // The single top item stands for the conversation and its children for the messages. No top
    // item counts as zero messages.
    int MessageNodeCount() const { return tree->topLevelItemCount() ? tree->topLevelItem(0)->childCount() : 0; }

    // The views must hold exactly what the core computes for the conversation.
    void ExpectShown(const pd::ConversationArchive& archive, int index) const {
        // Takes the conversation's index in the file, not a row of the list; the two can differ
        // once a search has shortened the list.
        const pd::ConversationView view = pd::BuildConversationView(&archive, index);
        EXPECT_EQ(MemoLines(), view.paneLines()) << "conversation " << index;
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        const QTreeWidgetItem* top = tree->topLevelItem(0);
        EXPECT_EQ(top->text(0), view.topCaption);
        EXPECT_TRUE(top->isExpanded());
        ASSERT_EQ(static_cast<std::size_t>(top->childCount()), view.nodes.size());
        for (int i = 0; i < top->childCount(); ++i)
            EXPECT_EQ(top->child(i)->text(0), view.nodes[static_cast<std::size_t>(i)].caption);
        // One record for each message node and none for the top one.
        EXPECT_EQ(form->nodeRecordCount(), view.nodes.size());
    }

    // The three are checked together because they have to be emptied together: a node record left
    // behind would belong to a node that is gone.
    void ExpectEmptyViews() const {
        EXPECT_EQ(memo->toPlainText(), QString());
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_EQ(form->nodeRecordCount(), 0u);
    }

    QTemporaryDir dir;
    int fixtures = 0;
    // Borrowed from the form, which owns its controls; they are valid as long as the form lives.
    pd::EntryListView* list = nullptr;
    QTreeWidget* tree = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(WindowWorkTest, OpenButtonLoadsListsAndShowsTheFirstConversation) {
    const QString file = DataFile("sample-small.json");
    // Stands in for the dialog, so the click runs straight through without a modal window. An
    // empty optional would mean that the user cancelled.
    form->setFileChooser([&](QWidget*) { return std::optional<QString>(file); });
    // Set up before the click, so a signal sent during the load would be counted.
    QSignalSpy chosen(list, &pd::EntryListView::entryChosen);
    Button("Button2")->click();

    // Loaded a second time, apart from the window, to give the expected texts.
    const auto archive = pd::ConversationArchive::load(file);
    EXPECT_EQ(ListTexts(), EntryTexts(archive->records()));
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(chosen.count(), 0);  // selecting from the program is no user's choice
    EXPECT_EQ(form->fileName(), file);
    ExpectShown(*archive, archive->records().front().Index);
}

TEST_F(WindowWorkTest, CancellingTheDialogChangesNothing) {
    form->LoadConversationFile(DataFile("sample-small.json"));
    const QString before = memo->toPlainText();
    const QStringList entries = ListTexts();
    // What the chooser returns when the dialog is cancelled.
    form->setFileChooser([](QWidget*) { return std::optional<QString>(); });
    Button("Button2")->click();
    EXPECT_EQ(memo->toPlainText(), before);
    EXPECT_EQ(ListTexts(), entries);
}

TEST_F(WindowWorkTest, TheOpenDialogOffersJsonFilesFirst) {
    QFileDialog dialog;
    pd::ConfigureOpenDialog(dialog);
    EXPECT_EQ(
        dialog.nameFilters(),
        (QStringList{QStringLiteral("JSONファイル (*.json)"), QStringLiteral("すべてのファイル (*.*)"),
                     QStringLiteral("エクスポート: ZIP または展開したフォルダーの目録 (*.zip export_manifest.json)")}));
    // The first filter is also the one selected, so the dialog starts with JSON files.
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("JSONファイル (*.json)"));
}

TEST_F(WindowWorkTest, AFailedLoadLeavesNothingLoaded) {
    struct Case {
        const char* file;
        const char* message;  // empty: only the kind of failure is checked
    };
    const Case cases[] = {
        {"missing.json", ""},
        {"not-utf8.json", ""},
        {"utf16.json", ""},
        {"empty.json", "JSON parse error"},
        {"trailing-comma.json", "JSON parse error"},
        {"root-object.json", "ルートが配列ではありません"},
        {"root-null.json", "ルートが配列ではありません"},
    };
    const QString good = DataFile("sample-small.json");
    for (const Case& c : cases) {
        // Loaded again for every case, so that there is a list, a transcript and a tree for the
        // failed load to clear. The check that follows makes sure of it.
        form->LoadConversationFile(good);
        ASSERT_GT(list->model()->rowCount(), 0);
        try {
            form->LoadConversationFile(DataFile(c.file));
            // Reached only when the load did not throw.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const pd::Failure& e) {
            if (*c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.file;
            }
        }
        EXPECT_EQ(list->model()->rowCount(), 0) << c.file;  // not the previous file's list
        ExpectEmptyViews();
        EXPECT_EQ(form->fileName(), good) << c.file;  // the last file whose root was an array
        // With nothing loaded, a search changes nothing.
        form->ApplySearch(QString());
        EXPECT_EQ(list->model()->rowCount(), 0);
    }
}

TEST_F(WindowWorkTest, FailuresReachTheErrorBoxAndTheWindowGoesOn) {
    // Has to exist before the first click, since it collects the messages that the error box would
    // show.
    ErrorBoxRecorder box;
    const QString missing = DataFile("missing.json");
    form->setFileChooser([&](QWidget*) { return std::optional<QString>(missing); });
    Button("Button2")->click();
    // The click itself returns normally: the failure ends as a message and does not leave the
    // button's handler as an exception.
    ASSERT_EQ(box.messages.size(), 1);
    EXPECT_TRUE(box.messages[0].contains(missing));

    // A file whose first conversation has no mapping: listed, then showing fails.
    form->setFileChooser([](QWidget*) { return std::optional<QString>(DataFile("edge-cases.json")); });
    Button("Button2")->click();
    ASSERT_EQ(box.messages.size(), 2);
    EXPECT_EQ(box.messages[1], QString::fromUtf16(pd::kNoMappingMessage));
    const auto archive = pd::ConversationArchive::load(DataFile("edge-cases.json"));
    // The load got as far as the list before showing the first conversation failed, so all entries
    // are there to choose from.
    EXPECT_EQ(list->model()->rowCount(), static_cast<int>(archive->records().size()));
    EXPECT_EQ(MemoLines(), pd::BuildConversationView(archive.get(), 0).paneLines());
    EXPECT_EQ(MemoLines().size(), 6);  // the header lines stay
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(form->fileName(), DataFile("edge-cases.json"));
}

TEST_F(WindowWorkTest, AnEmptyArrayListsNothingAndKeepsTheStatusLines) {
    form->LoadConversationFile(DataFile("sample-small.json"));
    // Loaded over a file with entries, so an empty list here means that the old one was removed.
    form->LoadConversationFile(DataFile("empty-array.json"));
    EXPECT_EQ(MemoLines(), (QStringList{QStringLiteral("読込完了"), QStringLiteral("件数: 0")}));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(WindowWorkTest, AClickAndAKeyShowAnotherConversation) {
    form->LoadConversationFile(DataFile("sample-small.json"));
    const auto archive = pd::ConversationArchive::load(DataFile("sample-small.json"));
    list->setFocus();
    const QPoint third = list->visualRect(list->model()->index(2, 0)).center();
    // Sent to the viewport, which is the widget that receives an item view's mouse events; keys go
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
    ExpectShown(*archive, archive->records()[2].Index);
    // From row 2 the key moves to row 3, and the conversation has to follow without a click.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 3);
    ExpectShown(*archive, archive->records()[3].Index);
}

TEST_F(WindowWorkTest, LettingGoOnAnotherEntryShowsTheHighlightedOne) {
    form->LoadConversationFile(DataFile("sample-small.json"));
    const auto archive = pd::ConversationArchive::load(DataFile("sample-small.json"));
    // Pressed on row 0 and moved row by row to row 2 before letting go. The highlight follows the
    // pointer, and the conversation on show must be that of the row where it ends.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, EntryCentre(0));
    QTest::mouseMove(list->viewport(), EntryCentre(1));
    QTest::mouseMove(list->viewport(), EntryCentre(2));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, EntryCentre(2));
    EXPECT_EQ(list->currentIndex().row(), 2);
    ExpectShown(*archive, archive->records()[2].Index);

    // A click below the entries keeps both the highlight and the conversation.
    const QString shown = memo->toPlainText();
    // Three pixels above the bottom edge of the viewport, which is below the last row as long as
    // the few entries do not fill the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(EntryCentre(0).x(), list->viewport()->height() - 3));
    EXPECT_EQ(list->currentIndex().row(), 2);
    // Qt keeps the current row and the selected row apart, so an empty click could clear one and
    // leave the other. Both are checked.
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(memo->toPlainText(), shown);
}

TEST_F(WindowWorkTest, RightAndMiddleClicksSelectNothingInTheListOrTheTree) {
    form->LoadConversationFile(DataFile("sample-small.json"));
    // The second message node, found afresh: a wrong selection would rebuild the tree.
    const auto node = [&]() -> QTreeWidgetItem* {
        // Null when the tree is empty, which is why it is asserted before each use below. Holding
        // on to the pointer would leave it dangling after a rebuild.
        return tree->topLevelItemCount() == 1 ? tree->topLevelItem(0)->child(1) : nullptr;
    };
    ASSERT_NE(node(), nullptr);
    const QString shown = memo->toPlainText();
    // Also counts a choice that would land on the row already shown, which the row and text checks
    // could not notice.
    QSignalSpy chosen(list, &pd::EntryListView::entryChosen);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button == Qt::RightButton ? "right" : "middle");
        QTest::mouseClick(list->viewport(), button, {}, EntryCentre(1));
        QTest::mouseDClick(list->viewport(), button, {}, EntryCentre(2));
        // Pressed on one entry, dragged over two more and let go.
        QTest::mousePress(list->viewport(), button, {}, EntryCentre(1));
        QTest::mouseMove(list->viewport(), EntryCentre(2));
        QTest::mouseMove(list->viewport(), EntryCentre(3));
        QTest::mouseRelease(list->viewport(), button, {}, EntryCentre(3));
        ASSERT_NE(node(), nullptr);
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(node()).center());
        ASSERT_NE(node(), nullptr);
        QTest::mouseDClick(tree->viewport(), button, {}, tree->visualItemRect(node()).center());

        EXPECT_EQ(list->currentIndex().row(), 0);
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(chosen.count(), 0);
        // Loading makes no tree item current, so an item found here could only have come from the
        // clicks above.
        EXPECT_EQ(tree->currentItem(), nullptr);
        // A double click can fold a tree item, so the top one must still be open.
        EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
        EXPECT_EQ(memo->toPlainText(), shown);
    }
    // The left button still selects in both.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node()).center());
    // Shows that the clicks above were aimed at real items: the same spot with the left button
    // does select.
    EXPECT_EQ(tree->currentItem(), node());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, EntryCentre(1));
    EXPECT_EQ(list->currentIndex().row(), 1);
    // The first signal in the whole test, so the count is exactly one.
    EXPECT_EQ(chosen.count(), 1);
}

// Three conversations: a long title first, a title of two lines, a long one again.
QByteArray TitlesExport(const QByteArray& longTitle) {
    // The title is pasted in without escaping, so a quote or backslash in it would break the JSON.
    // The CR and LF of the second title go into the file as raw characters, and the loader has to
    // accept them. The time 1700000000 reads 2023/11/14 22:13:20 in UTC, which is what the list is
    // expected to show.
    const auto conversation = [](const QByteArray& title) {
        return R"({"title":")" + title + R"(","create_time":1700000000,"current_node":"m","mapping":{"m":)" +
               R"({"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["hi"]}}}}})";
    };
    return "[" + conversation(longTitle) + "," + conversation("Line one\r\nLine two") + "," + conversation(longTitle) +
           "]";
}

TEST_F(WindowWorkTest, ATitleWithALineBreakShowsOnOneLineInTheListAndTheTree) {
    form->LoadConversationFile(Fixture(TitlesExport("short")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, EntryCentre(1));
    const QModelIndex entry = list->model()->index(1, 0);

    // The text itself stays whole, for the list's data and what is announced.
    EXPECT_EQ(entry.data().toString(), QStringLiteral("2023/11/14 22:13:20  Line one\r\nLine two"));
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listAccess, nullptr);
    ASSERT_GE(listAccess->childCount(), 2);
    // A screen reader gets the text with its line break, as the model holds it, and not the joined
    // form that is drawn.
    EXPECT_EQ(listAccess->child(1)->text(QAccessible::Name), entry.data().toString());
    // Drawn on one line: the row is as high as a one-line one, and the title reads on one line.
    QStyleOptionViewItem option;
    // Gives the option the viewport's font and style, on which the size hint depends.
    option.initFrom(list->viewport());
    const QAbstractItemDelegate* drawer = list->itemDelegateForIndex(entry);
    // Row 0 has the one-line title "short", so its height is the measure for a single line.
    EXPECT_EQ(drawer->sizeHint(option, entry).height(), drawer->sizeHint(option, list->model()->index(0, 0)).height());
    // The cast relies on the list's delegate being a QStyledItemDelegate. CR and LF together
    // become a single space, not two.
    EXPECT_EQ(static_cast<const QStyledItemDelegate*>(drawer)->displayText(entry.data(), QLocale()),
              QStringLiteral("2023/11/14 22:13:20  Line one Line two"));

    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Line one\r\nLine two"));
    ASSERT_EQ(top->childCount(), 1);
    // The tree item keeps the break in its text as well, yet it must be no taller than the
    // one-line message node below it.
    EXPECT_EQ(tree->visualItemRect(top).height(), tree->visualItemRect(top->child(0)).height());
}

TEST_F(WindowWorkTest, ALongTitleIsCutTheSameInEveryRowAndToldWholeAsATooltip) {
    // 12 characters and 20 times 16 more make 332, far wider than the list.
    const QByteArray longTitle = QByteArray("A long title").append(QByteArray(" with many words").repeated(20));
    form->LoadConversationFile(Fixture(TitlesExport(longTitle)));
    // Scroll ranges and row widths are up to date only after the pending layout has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).width(), list->viewport()->width()) << row;

    const auto tooltipAt = [&](int row) -> QString {
        // The tooltip is shared by the whole application and may take a moment to vanish. Without
        // the wait, the text of the row asked before could be taken for this one's.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = EntryCentre(row);
        // Sent straight to the viewport in place of a resting mouse. sendEvent() returns after the
        // event is handled, so the tooltip can be read right away.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString whole = QStringLiteral("2023/11/14 22:13:20  ") + QString::fromLatin1(longTitle);
    EXPECT_EQ(tooltipAt(0).toStdString(), whole.toStdString());
    EXPECT_EQ(tooltipAt(2).toStdString(), whole.toStdString());
    EXPECT_EQ(tooltipAt(1).toStdString(), "") << "a row shown whole needs no tooltip";
    QToolTip::hideText();
}

TEST_F(WindowWorkTest, TreeCaptionsShowWholeWithAScrollBar) {
    form->LoadConversationFile(Fixture(NeedleExport()));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // The message of 81 letters, second in the chain.
    const QTreeWidgetItem* wide = tree->topLevelItem(0)->child(1);
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(wide->text(0).endsWith(QStringLiteral("...")));  // 81 units: 80 of them and "..."
    QCoreApplication::processEvents();                           // the view lays itself out
    // The least width that shows the caption whole: one level of indentation and the text itself.
    const int needed = tree->indentation() + tree->fontMetrics().horizontalAdvance(wide->text(0));
    EXPECT_GE(tree->header()->sectionSize(0), needed);
    // Confirms that the caption really is wider than the pane; otherwise the scroll bar check
    // would prove nothing.
    EXPECT_GT(needed, tree->viewport()->width());
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
}

TEST_F(WindowWorkTest, TheWindowRepaintsUnderTheWaitCursorBeforeTheLoadStarts) {
    class PaintCounter final : public QObject {
    public:
        int paints = 0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // Only counts; returning false lets the form handle the event as usual.
            return false;
        }
    } counter;
    form->installEventFilter(&counter);
    // Gives the load a text to replace, so that its first write is sure to send textChanged. Set
    // before the connection below, so this change is not taken for the load.
    memo->setPlainText(QStringLiteral("before"));
    int paintsWhenTheLoadStarts = -1;
    bool waitCursorWhenTheLoadStarts = false;
    // The first change of the transcript marks the start of the load. The paint count and the
    // cursor are taken at that moment, because afterwards the cursor is restored.
    QObject::connect(memo, &QPlainTextEdit::textChanged, form.get(), [&] {
        // Later changes during the same load must not overwrite what the first one recorded; -1
        // means that nothing is recorded yet.
        if (paintsWhenTheLoadStarts >= 0) return;
        paintsWhenTheLoadStarts = counter.paints;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorWhenTheLoadStarts = cursor && cursor->shape() == Qt::WaitCursor;
    });
    form->setFileChooser([&](QWidget*) {
        // Paints before this point, such as that of the pressed button, do not count: what matters
        // is a repaint between the choice and the load.
        counter.paints = 0;
        form->update();  // where the dialog was waits to be repainted
        return std::optional<QString>(DataFile("sample-small.json"));
    });
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    EXPECT_GT(paintsWhenTheLoadStarts, 0);
    EXPECT_TRUE(waitCursorWhenTheLoadStarts);
    // The wait cursor must not outlast the load.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowWorkTest, SearchHitsAreMarkedInTheTranscriptUntilCleared) {
    const QString file = Fixture(NeedleExport());
    form->LoadConversationFile(file);
    const auto archive = pd::ConversationArchive::load(file);
    EXPECT_TRUE(Marks().empty());

    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("needle"));
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    // Two entries, though the second has the word in its title alone: a search looks at titles
    // too.
    ASSERT_EQ(list->model()->rowCount(), 2);

    // Both spellings of the word; the text stays as shown.
    const pd::ConversationView view = pd::BuildConversationView(archive.get(), 0);
    EXPECT_EQ(MemoLines(), view.paneLines());
    const std::vector<pd::TextSpan> hits = pd::TranscriptHits(view, u"needle");
    ASSERT_EQ(hits.size(), 3u);
    // The second hit keeps its capitals, which shows that the search ignores case and that the
    // spans point at the right place in the pane's text.
    EXPECT_EQ(memo->toPlainText().mid(hits[1].start, hits[1].length), QStringLiteral("NEEDLE"));
    // Scrolled to the first hit, far below the top, and the hits in sight marked.
    EXPECT_GT(memo->verticalScrollBar()->value(), 0);
    // The cursor sits at the start of the hit with the pane scrolled to it.
    EXPECT_EQ(memo->textCursor().position(), hits[0].start);
    EXPECT_TRUE(memo->viewport()->rect().intersects(memo->cursorRect()));
    // In the middle of the pane, give or take a line.
    EXPECT_LE(std::abs(memo->cursorRect().center().y() - memo->viewport()->rect().center().y()),
              memo->fontMetrics().lineSpacing());
    EXPECT_EQ(Marks(), hits);
    EXPECT_EQ(transcript()->visibleMarkRects().size(), 2u);  // the first two are in sight
    // The marks are not just recorded: their frames are found in the pixels of the pane.
    EXPECT_EQ(PaintedMarks(), 2);
    // The last hit, far further down, is painted once it is scrolled into view.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(transcript()->visibleMarkRects().size(), 1u);
    EXPECT_EQ(PaintedMarks(), 1);
    EXPECT_EQ(MemoLines(), view.paneLines());

    // The marks follow an edit of the text: typed before them, they move
    // with their words; a mark the edit touches goes.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("xy"));
    EXPECT_EQ(Marks(), (std::vector<pd::TextSpan>{{hits[0].start + 2, hits[0].length},
                                                  {hits[1].start + 2, hits[1].length},
                                                  {hits[2].start + 2, hits[2].length}}));
    QTextCursor inside(memo->document());
    // Past the two letters typed and then one more, so the cursor stands between the first and
    // second letter of the hit.
    inside.setPosition(static_cast<int>(hits[1].start + 2 + 1));
    memo->setTextCursor(inside);
    QTest::keyClicks(memo, QStringLiteral("z"));
    // The second mark is gone, as the letter went into its word. The third has moved by 3 in all,
    // 2 for "xy" and 1 for "z"; the first lies before the new letter and stays at 2.
    EXPECT_EQ(Marks(),
              (std::vector<pd::TextSpan>{{hits[0].start + 2, hits[0].length}, {hits[2].start + 3, hits[2].length}}));

    // The title is no place to mark; back on the first entry, the marks return.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, EntryCentre(1));
    EXPECT_TRUE(Marks().empty());
    // Going back shows the conversation afresh from the archive, so the typed letters are gone and
    // the marks stand at their first positions, without the shifts.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Marks(), hits);
    EXPECT_EQ(PaintedMarks(), 2);

    // Clear: the whole list is back and nothing is marked.
    QTest::mouseClick(Button("Button4"), Qt::LeftButton);
    // The search had listed both entries as well, so the row count alone would not show the
    // clearing; the marks checked below do.
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(MemoLines(), view.paneLines());
    EXPECT_TRUE(Marks().empty());
}

TEST_F(WindowWorkTest, SelectingANodeShowsItsDetailsAndTheTopNodeChangesNothing) {
    form->LoadConversationFile(DataFile("sample-small.json"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_GE(top->childCount(), 2);
    const auto archive = pd::ConversationArchive::load(DataFile("sample-small.json"));
    const pd::ConversationView view = pd::BuildConversationView(archive.get(), archive->records()[0].Index);

    // Selecting from the program is enough to show the details here, unlike in the list, where it
    // sends no entryChosen.
    tree->setCurrentItem(top->child(1));
    EXPECT_EQ(MemoLines(), pd::SplitPaneLines(pd::NodeDetails(view.nodes[1].data)));
    const QString details = memo->toPlainText();
    tree->setCurrentItem(top);
    EXPECT_EQ(memo->toPlainText(), details);  // the top node carries no record
    // No current item at all must be handled like the top node: the details stay as they are.
    tree->setCurrentItem(nullptr);
    EXPECT_EQ(memo->toPlainText(), details);
    tree->setCurrentItem(top->child(0));
    EXPECT_EQ(MemoLines(), pd::SplitPaneLines(pd::NodeDetails(view.nodes[0].data)));
}

TEST_F(WindowWorkTest, SearchAndClear) {
    const QString file = DataFile("sample-small.json");
    form->LoadConversationFile(file);
    const auto archive = pd::ConversationArchive::load(file);
    const int all = static_cast<int>(archive->records().size());

    // A term found in some conversations: only they are listed, in file order.
    const QString term = QStringLiteral(" csv ");
    // The term goes to the core with its spaces, just as the box will hand it over.
    const auto hits = archive->search(term);
    ASSERT_FALSE(hits.empty());
    // The term has to leave some conversations out, or a search that filters nothing would pass as
    // well.
    ASSERT_LT(static_cast<int>(hits.size()), all);
    edit->setText(term);
    Button("Button3")->click();
    EXPECT_EQ(ListTexts(), EntryTexts(hits));
    EXPECT_EQ(list->currentIndex().row(), 0);
    // The first row now stands for the first hit, so its index in the file is used and not 0.
    ExpectShown(*archive, hits.front().Index);
    EXPECT_EQ(edit->text(), term);  // the search leaves the term as typed

    // No hit: the status lines stay, with the term untrimmed.
    edit->setText(QStringLiteral(" zzz-not-anywhere "));
    Button("Button3")->click();
    // There are two spaces after the colon: one belongs to the label, the other is the first
    // character of the term.
    EXPECT_EQ(MemoLines(),
              (QStringList{QStringLiteral("検索語:  zzz-not-anywhere "), QStringLiteral("検索結果件数: 0")}));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(form->nodeRecordCount(), 0u);

    // Clear: the term goes and every conversation is back.
    Button("Button4")->click();
    // Clear comes straight after a search without hits, so the list is rebuilt from nothing and
    // the first conversation is shown again.
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(ListTexts(), EntryTexts(archive->records()));
    ExpectShown(*archive, archive->records().front().Index);
}

TEST_F(WindowWorkTest, ATermLeftInTheBoxDoesNotFilterTheNextLoad) {
    edit->setText(QStringLiteral("zzz-not-anywhere"));
    form->LoadConversationFile(DataFile("sample-small.json"));
    // The file has five conversations and the term in the box matches none of them, so a filtered
    // load would leave the list empty.
    EXPECT_EQ(list->model()->rowCount(), 5);
}

TEST_F(WindowWorkTest, WithNoFileTheButtonsChangeNothingButTheBox) {
    // Put there by hand, so that any write to the transcript by the two buttons would be seen.
    memo->setPlainText(QStringLiteral("kept"));
    edit->setText(QStringLiteral("term"));
    Button("Button3")->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(edit->text(), QStringLiteral("term"));
    Button("Button4")->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("kept"));
    // Clear empties the box even with no file loaded, but leaves the transcript alone.
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(list->model()->rowCount(), 0);

    ErrorBoxRecorder box;
    // Called directly, it throws to its caller. Before that it clears the views, so even the
    // "kept" text is gone.
    EXPECT_THROW(form->ShowConversation(0), pd::Failure);
    ExpectEmptyViews();
}

TEST_F(WindowWorkTest, NodeRecordsFollowTheTreeThroughAnySequence) {
    // The rule under test: after every step, failed ones included, there are as many node records
    // as message nodes in the tree. A mismatch would let a node show another one's details or
    // none.
    const auto check = [&](const char* step) {
        EXPECT_EQ(form->nodeRecordCount(), static_cast<std::size_t>(MessageNodeCount())) << step;
    };
    form->LoadConversationFile(DataFile("sample-small.json"));
    check("load");
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        // Changing the row from the program sends no signal, so the user's choice is sent by hand
        // to make the window show the conversation.
        emit list->entryChosen();
        check("click");
    }
    form->ApplySearch(QStringLiteral("the"));
    check("search");
    form->ApplySearch(QStringLiteral("zzz-not-anywhere"));
    check("search without hits");
    form->ApplySearch(QString());
    check("clear");
    // The list is filled and then showing the first conversation throws, so this leaves the window
    // halfway through a load.
    EXPECT_THROW(form->LoadConversationFile(DataFile("edge-cases.json")), pd::Failure);
    check("load whose first conversation fails");
    const auto archive = pd::ConversationArchive::load(DataFile("edge-cases.json"));
    // Runs from one below the first index to one past the last: with 3 elements, -1, 0, 1, 2 and
    // 3. The window keeps its state from one step to the next, so a failure is also followed by
    // further attempts.
    for (int i = -1; i <= static_cast<int>(archive->elementCount()); ++i) {
        // Some of these indexes show a conversation and others throw. Either is accepted here; the
        // count has to match in both cases.
        try {
            form->ShowConversation(i);
        } catch (const pd::Failure&) {
        }
        check("show");
    }
    // Comes last, so the failed load has to clear whatever the loop above left behind.
    EXPECT_THROW(form->LoadConversationFile(DataFile("missing.json")), pd::Failure);
    check("failed load");
}

}  // namespace
