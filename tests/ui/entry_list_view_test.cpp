/*
 * Shows a real pd::EntryListView holding three records and sends it mouse clicks, a drag and key
 * presses, checking the row texts, the current row and how many times entryChosen fired. The
 * fixture fills the list through items() before showing it, then waits until the window is active
 * and gives the list the focus, so that key events act on it. The spy is attached when the fixture
 * is constructed and is not cleared, so counts within one test add up.
 */
#include "ui/entry_list_view.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EntryListViewTest : public testing::Test {
protected:
    void SetUp() override {
        list.resize(300, 200);
        std::vector<pd::TConversationData> records(3);
        // 1672628645 is 1672617600, the start of that day in UTC, plus 11045 seconds, which is 3 h
        // 4 min 5 s.
        records[0].CreateTime = 1672628645;  // 2023/01/02 03:04:05
        records[0].Title = QStringLiteral(" first ");
        records[1].Title = QStringLiteral("second");
        records[2].Index = 7;
        list.items().setRecords(std::move(records));
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.setFocus();
    }

    QPoint CentreOf(int row) const { return list.visualRect(list.model()->index(row, 0)).center(); }

    pd::EntryListView list;
    QSignalSpy chosen{&list, &pd::EntryListView::entryChosen};
};

TEST_F(EntryListViewTest, HoldsTheEntryTexts) {
    EXPECT_EQ(list.model()->rowCount(), 3);
    // Two spaces part the time from the trimmed title. A record with no time set leaves that part
    // empty, so its row begins with the two spaces.
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), QStringLiteral("2023/01/02 03:04:05  first"));
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), QStringLiteral("  second"));
    EXPECT_EQ(list.model()->index(2, 0).data().toString(), QStringLiteral("  (no title)"));
    EXPECT_EQ(list.items().record(2)->Index, 7);
    EXPECT_EQ(list.items().record(3), nullptr);
    list.items().clear();
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST_F(EntryListViewTest, AClickChoosesAnEntryEvenWhenItIsAlreadySelected) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(1));
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_EQ(chosen.count(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(1));
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(EntryListViewTest, AKeyThatMovesTheSelectionChoosesOneThatDoesNotDoesNot) {
    list.setCurrentIndex(list.model()->index(0, 0));
    EXPECT_EQ(chosen.count(), 0) << "the program's own selection is not the user's choice";

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_EQ(chosen.count(), 1);

    // End goes from row 1 to row 2 and counts once; Down changes nothing there, so the total stops
    // at 2, not 3.
    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_Down);  // already on the last entry
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(EntryListViewTest, LettingGoOnAnotherEntryAfterADragChoosesThatEntry) {
    list.setCurrentIndex(list.model()->index(0, 0));
    // Press, moves and release together count as one choice, made for the row under the release,
    // not one for each row crossed.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, CentreOf(0));
    QTest::mouseMove(list.viewport(), CentreOf(1));
    QTest::mouseMove(list.viewport(), CentreOf(2));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, CentreOf(2));
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_TRUE(list.selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(chosen.count(), 1);
}

// A single-selection list keeps its selection whatever the mouse does.
TEST_F(EntryListViewTest, TheSelectionNeverVanishes) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        bool onEmptySpace;
    };
    const Case cases[] = {
        {"a click below the entries", {}, true},
        {"a Ctrl+click below the entries", Qt::ControlModifier, true},
        {"a Ctrl+click on the selected entry", Qt::ControlModifier, false},
    };
    const QPoint below(CentreOf(2).x(), list.viewport()->height() - 5);
    ASSERT_FALSE(list.indexAt(below).isValid());
    for (const Case& c : cases) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(1));
        // Taken after the first click, which puts the selection back on row 1 and is itself
        // counted as a choice.
        const int before = static_cast<int>(chosen.count());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, c.modifiers, c.onEmptySpace ? below : CentreOf(1));
        EXPECT_EQ(list.currentIndex().row(), 1) << c.what;
        EXPECT_EQ(list.selectionModel()->selectedRows(), QModelIndexList{list.model()->index(1, 0)}) << c.what;
        if (c.onEmptySpace) {
            EXPECT_EQ(chosen.count(), before) << c.what;
        }
    }
}

}  // namespace
