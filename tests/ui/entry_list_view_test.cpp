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
        records[0].CreateTime = 1672628645;  // 2023/01/02 03:04:05
        records[0].Title = QStringLiteral(" first ");
        records[1].Title = QStringLiteral("second");
        records[2].Index = 7;
        list.items().SetRecords(std::move(records));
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
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), QStringLiteral("2023/01/02 03:04:05  first"));
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), QStringLiteral("  second"));
    EXPECT_EQ(list.model()->index(2, 0).data().toString(), QStringLiteral("  (no title)"));
    EXPECT_EQ(list.items().record(2)->Index, 7);
    EXPECT_EQ(list.items().record(3), nullptr);
    list.items().Clear();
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

    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_Down);  // already on the last entry
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_EQ(chosen.count(), 2);
}

}  // namespace
