// A conversation with a long message: its beginning shows at once and the
// rest follows, and from outside the pane behaves as if the whole text had
// been there from the start.
#include "archive/conversation_archive.h"
#include "painted_marks.h"
#include "qstring_printer.h"
#include "ui/entry_list_view.h"
#include "ui/pending_transcript.h"
#include "ui/transcript_edit.h"
#include "view/conversation_view.h"
#include "view/node_details.h"
#include "view/pane_lines.h"
#include "view/transcript_hits.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Returns one conversation whose mapping holds a single user message, "m", which is also the
// current node. Both arguments are pasted in unescaped, so they must already be valid JSON string
// content; a raw quote or line break would spoil the file.
QByteArray Conversation(const char* title, const QByteArray& text) {
    return QByteArray(R"({"title":")") + title +
           R"(","current_node":"m","mapping":{"m":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[")" +
           text + R"("]}}}}})";
}

// A pasted log of `lines` lines (as JSON string content), with "needle" on
// line `needleLine` (none when negative).
QByteArray Log(int lines, int needleLine) {
    QByteArray log;
    for (int i = 0; i < lines; ++i)
        log += "line " + QByteArray::number(i) + (i == needleLine ? " a needle" : "") + " of a pasted log\\n";
    return log;
}

// One line of `units` characters, with "needle" at `needleAt` (none when negative).
QByteArray OneLine(int units, int needleAt) {
    // The line has exactly `units` characters only when that is a multiple of 5, as 600,000 is:
    // 120,000 copies of "word ". The needle replaces six characters with six, so the length does
    // not change.
    QByteArray line = QByteArray("word ").repeated(units / 5);
    if (needleAt >= 0) line.replace(needleAt, 6, "needle");
    return line;
}

// The values serve both as list rows and as indexes into the archive's records, so their order
// must match the order in which LoadLongConversations writes the conversations.
enum Row { kShort, kLines, kLine, kOtherLines };

// Adds to the window fixture a file of generated conversations and a second, independent load of
// it. The window shows the text bit by bit, while WholeText builds the full expected text from the
// test's own archive, so the two can be compared at any moment.
class LongTranscriptTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        list = Child<pd::EntryListView>("ListBox1");
        tree = Child<QTreeWidget>("TreeView1");
        memo = Child<pd::TranscriptEdit>("Memo1");
        ASSERT_TRUE(list && tree && memo);
        // The object that brings in the rest of a text is looked up as a child of the memo; its
        // idle() is what WaitUntilIdle polls.
        pending = memo->findChild<pd::PendingTranscript*>();
        ASSERT_NE(pending, nullptr);
    }

    void Load(const QByteArray& json) {
        path = dir.filePath(QStringLiteral("long.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        form->LoadConversationFile(path);
        // Loaded separately from the form's copy, so the expected texts do not depend on what the
        // window has done with its own data.
        archive = pd::ConversationArchive::load(path);
        WaitUntilIdle();
    }

    // The four conversations of Row; `needle` puts the word far down in the long ones.
    void LoadLongConversations(bool needle) {
        Load("[" + Conversation("short", "hello") + "," + Conversation("lines", Log(30'000, needle ? 3'000 : -1)) +
             "," + Conversation("line", OneLine(600'000, needle ? 150'000 : -1)) + "," +
             Conversation("other lines", Log(31'000, -1)) + "]");
    }

    QString WholeText(int row) const {
        // A list row is not a conversation index: the record's Index is what the view is built
        // from. The lines are joined with '\n' because toPlainText() parts its blocks that way.
        return pd::BuildConversationView(archive.get(), archive->records()[static_cast<std::size_t>(row)].Index)
            .paneLines()
            .join(u'\n');
    }

    void ClickEntry(int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // Lets the event loop run until no text is to come and no worker runs.
    void WaitUntilIdle() {
        // After 30 seconds the loop gives up and the assertion below reports it, so a text that
        // never finishes fails the test instead of hanging it.
        const QDeadlineTimer deadline(30'000);
        while (!pending->idle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(pending->idle());
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<pd::ConversationArchive> archive;
    pd::EntryListView* list = nullptr;
    QTreeWidget* tree = nullptr;
    pd::TranscriptEdit* memo = nullptr;
    pd::PendingTranscript* pending = nullptr;
};

TEST_F(LongTranscriptTest, TheFirstInputActsOnTheWholeText) {
    LoadLongConversations(false);
    // Each `act` runs while only the beginning is in the pane, and must by itself bring in the
    // rest before it takes effect. `check` then looks at its result: after Ctrl+End, for example,
    // the caret must be at the end of the whole text, not at the end of the beginning.
    const struct {
        const char* name;
        std::function<void(pd::TranscriptEdit&, const QString& whole)> act;
        std::function<void(pd::TranscriptEdit&, const QString& whole)> check;
    } actions[] = {
        {"Ctrl+End",
         [](pd::TranscriptEdit& edit, const QString&) { QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier); },
         [](pd::TranscriptEdit& edit, const QString& whole) {
             EXPECT_EQ(edit.textCursor().position(), whole.size());
             EXPECT_TRUE(edit.viewport()->rect().intersects(edit.cursorRect()));
         }},
        {"Ctrl+A, Ctrl+C",
         [](pd::TranscriptEdit& edit, const QString&) {
             QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
         },
         [](pd::TranscriptEdit&, const QString& whole) { EXPECT_EQ(QGuiApplication::clipboard()->text(), whole); }},
        {"a click",
         [](pd::TranscriptEdit& edit, const QString&) {
             QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(30, 40));
         },
         [](pd::TranscriptEdit& edit, const QString&) {
             EXPECT_EQ(edit.textCursor().position(), edit.cursorForPosition(QPoint(30, 40)).position());
         }},
        {"the wheel",
         [](pd::TranscriptEdit& edit, const QString&) {
             const QPoint at(30, 40);
             // An angle delta of -120 is one notch of an ordinary wheel turned towards the user,
             // which scrolls down, so the scroll bar must leave 0.
             QWheelEvent wheel(at, edit.viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(edit.viewport(), &wheel);
         },
         [](pd::TranscriptEdit& edit, const QString&) { EXPECT_GT(edit.verticalScrollBar()->value(), 0); }},
        {"typing, then undoing it",
         [](pd::TranscriptEdit& edit, const QString& whole) {
             // The caret is still at the start, so the letter goes before the whole text. One undo
             // must then empty the undo stack: had the arrival of the rest been recorded as an
             // edit, a further undo would remove it.
             QTest::keyClick(&edit, Qt::Key_X);
             EXPECT_EQ(edit.toPlainText(), QStringLiteral("x") + whole);
             QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
         },
         [](pd::TranscriptEdit& edit, const QString&) { EXPECT_FALSE(edit.document()->isUndoAvailable()); }},
    };
    // The short conversation comes in at one go, so its wrap mode and tab stop serve as the
    // standard for the long ones.
    ClickEntry(kShort);
    const QTextOption::WrapMode wrapMode = memo->document()->defaultTextOption().wrapMode();
    const qreal tabStop = memo->document()->defaultTextOption().tabStopDistance();
    for (const int row : {kLines, kLine}) {
        const QString whole = WholeText(row);
        for (const auto& action : actions) {
            SCOPED_TRACE(testing::Message() << (row == kLines ? "many lines, " : "one line, ") << action.name);
            // Going through the short conversation makes the next click a fresh display of the
            // long one. Without it, the pane would still hold the whole text from the previous
            // action.
            ClickEntry(kShort);
            ClickEntry(row);
            // The beginning of the text, filling the pane, and no more yet.
            const QString shown = memo->toPlainText();
            // If the whole text were already here, the action would prove nothing about a pending
            // rest, so the pass stops.
            ASSERT_LT(shown.size(), whole.size());
            EXPECT_TRUE(whole.startsWith(shown));
            // lineCount() counts wrapped lines, so the text that is one single line can also be
            // seen to fill the pane.
            EXPECT_GT(memo->document()->lineCount(), memo->viewport()->height() / memo->fontMetrics().lineSpacing());

            memo->setFocus();
            action.act(*memo, whole);
            // Compared straight after the action, with no wait in between. The second comparison,
            // after WaitUntilIdle, shows that nothing still under way adds the rest again.
            EXPECT_EQ(memo->toPlainText(), whole);
            action.check(*memo, whole);
            WaitUntilIdle();
            EXPECT_EQ(memo->toPlainText(), whole);
            // Drawn and wrapped as any text in the pane.
            EXPECT_EQ(memo->document()->defaultFont(), memo->font());
            EXPECT_EQ(memo->document()->defaultTextOption().wrapMode(), wrapMode);
            EXPECT_EQ(memo->document()->defaultTextOption().tabStopDistance(), tabStop);
        }
    }
}

TEST_F(LongTranscriptTest, WhatIsChosenLastStaysShown) {
    LoadLongConversations(false);
    const struct {
        const char* name;
        std::vector<int> clicks;
    } cases[] = {
        {"a long one, then a short one", {kLines, kShort}},
        {"a long line, then a short one", {kLine, kShort}},
        {"a long one, then another", {kLines, kOtherLines}},
        {"one long one, then another, then the first", {kLines, kOtherLines, kLines}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickEntry(kShort);
        // No wait separates the clicks, so a later one can come while the rest of an earlier text
        // is still being prepared. That rest has to be dropped, even when the same conversation is
        // chosen again at the end.
        for (const int row : c.clicks) ClickEntry(row);
        WaitUntilIdle();
        EXPECT_EQ(memo->toPlainText(), WholeText(c.clicks.back()));
    }
    // The long message's node, then the conversation's top node's sibling
    // entry: the details do not land over the conversation chosen after.
    ClickEntry(kLines);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Down);
    ClickEntry(kShort);
    WaitUntilIdle();
    EXPECT_EQ(memo->toPlainText(), WholeText(kShort));
}

// The beginning shows without the wait cursor; the rest comes in under it,
// as taking it in holds the window for a moment, or, for a long line, longer.
TEST_F(LongTranscriptTest, TheRestComesInUnderTheWaitCursor) {
    LoadLongConversations(false);
    std::vector<int> cursors;  // the override cursor each time the pane's text changes, or -1
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [&] {
        cursors.push_back(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1);
    });
    // The list of cursors also fixes the number of changes: a long text changes the pane exactly
    // twice, first without an override cursor and then under the wait cursor, and a short one
    // changes it once.
    const struct {
        int row;
        std::vector<int> cursors;
    } cases[] = {
        {kLines, {-1, Qt::WaitCursor}},
        {kLine, {-1, Qt::WaitCursor}},
        {kShort, {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        cursors.clear();
        ClickEntry(c.row);
        WaitUntilIdle();
        EXPECT_EQ(memo->toPlainText(), WholeText(c.row));
        EXPECT_EQ(cursors, c.cursors);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The long message's details, its node selected with the keyboard.
    ClickEntry(kLines);
    // The conversation's own text must be complete before the list is emptied below; otherwise its
    // late arrival would be counted among the changes made by the node's details.
    WaitUntilIdle();
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    cursors.clear();
    QTest::keyClick(tree, Qt::Key_Down);
    WaitUntilIdle();
    const pd::ConversationView view = pd::BuildConversationView(archive.get(), archive->records()[kLines].Index);
    ASSERT_EQ(view.nodes.size(), 1u);
    EXPECT_EQ(memo->toPlainText(), pd::SplitPaneLines(pd::NodeDetails(view.nodes[0].data)).join(u'\n'));
    EXPECT_EQ(cursors, (std::vector<int>{-1, Qt::WaitCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LongTranscriptTest, AFarSearchHitGetsTheCaretAndTheMark) {
    LoadLongConversations(true);
    auto* edit = Child<QLineEdit>("Edit1");
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("needle"));
    QTest::mouseClick(Child<QPushButton>("Button3"), Qt::LeftButton);
    ASSERT_EQ(list->model()->rowCount(), 2);  // "lines" and "line"
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row == 0 ? "many lines" : "one line");
        // The other hit is opened first, so that the row under test is newly displayed and its
        // text starts out incomplete again.
        ClickEntry(1 - row);
        ClickEntry(row);
        // After the search the list holds two rows, so Row no longer fits it; the index comes from
        // the list's own record instead.
        const pd::ConversationView view = pd::BuildConversationView(archive.get(), list->items().record(row)->Index);
        const std::vector<pd::TextSpan> hits = pd::TranscriptHits(view, u"needle");
        ASSERT_EQ(hits.size(), 1u);
        // Read before the wait, to be compared with the caret's place once all the text is in. The
        // needle is thousands of lines or characters down, so the text before it has to be
        // accounted for from the outset.
        const QRect caretShown = memo->cursorRect();
        WaitUntilIdle();
        EXPECT_EQ(memo->toPlainText(), view.paneLines().join(u'\n'));
        EXPECT_EQ(memo->textCursor().position(), hits[0].start);
        EXPECT_EQ(memo->cursorRect(), caretShown);  // the view did not move as the rest came in
        // In the middle of the pane, give or take a line.
        EXPECT_LE(std::abs(memo->cursorRect().center().y() - memo->viewport()->rect().center().y()),
                  memo->fontMetrics().lineSpacing());
        EXPECT_EQ(memo->marks(), hits);
        EXPECT_EQ(PaintedMarks(*memo), 1);
    }
}

}  // namespace
