/*
 * Checks what the conversation tree tells assistive technology: which nodes it exposes, under
 * which numbers, and which events it sends as the current node moves. ConversationTreeTest fills
 * the tree by hand and takes the widget's own visible rows as the reference for the accessible
 * ones. For events, Listening installs Listen as Qt's update handler and turns the platform's
 * accessibility on; Listen then stores the chosen tree's events in the list that Heard returns.
 * That state is shared by the whole process, so only one Listening may exist at a time.
 */
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the tree told assistive technology: the event, the child it names and
// that child's caption, looked up through the tree's interface when it was sent.
struct TreeEvent {
    QAccessible::Event type;
    int number;
    QString child;
};

// Qt's update handler is a plain function pointer and can capture nothing, so the events it
// records and the tree it filters by live in function statics.
std::vector<TreeEvent>& Heard() {
    static std::vector<TreeEvent> events;
    return events;
}

// Returns a reference to the pointer, so that Listening can set and reset it by assignment.
const QObject*& Listened() {
    static const QObject* tree = nullptr;
    return tree;
}

void Listen(QAccessibleEvent* event) {
    // An event about the widget itself carries child -1 and is dropped, as are the events of other
    // widgets.
    if (event->object() != Listened() || event->child() < 0) return;
    // Stays in place when the number leads to no child, so a comparison of captions then fails
    // with the bad number in view.
    QString caption = QStringLiteral("<no child %1>").arg(event->child());
    if (QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(event->object()))
        if (QAccessibleInterface* child = tree->child(event->child())) caption = child->text(QAccessible::Name);
    Heard().push_back({event->type(), event->child(), caption});
}

// Qt sends accessibility events only while a platform listens; this stands in
// for one (as a screen reader starting would) and hears the tree's events.
class Listening {
public:
    explicit Listening(const QObject* tree) {
        // The target is set and old events dropped before the handler goes in and accessibility is
        // switched on, so the first event already meets the right state.
        Listened() = tree;
        Heard().clear();
        previous_ = QAccessible::installUpdateHandler(Listen);
        platform()->setActive(true);
    }
    ~Listening() {
        // Undone in reverse: accessibility goes off first, then the earlier handler returns, and
        // the tree is forgotten last.
        platform()->setActive(false);
        QAccessible::installUpdateHandler(previous_);
        Listened() = nullptr;
    }
    // A copy would switch accessibility off and put the handler back a second time.
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    // To be asserted before a Listening is made, since the constructor uses platform() without a
    // null check.
    static bool possible() { return platform() != nullptr; }

private:
    // Reached through Qt's private headers; the result is null on a platform plugin without
    // accessibility support.
    static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }
    QAccessible::UpdateHandler previous_ = nullptr;
};

class ConversationTreeTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        tree = Child<QTreeWidget>("TreeView1");
        ASSERT_NE(tree, nullptr);
        // A title over messages, one of them with a reply under it.
        title = new QTreeWidgetItem(tree, {QStringLiteral("会話のタイトル")});
        // Added in this order, so child(1) is the answer that gets the reply. The captions all
        // differ, because the event test finds a row by its caption.
        for (const char* caption : {"[user] 質問", "[assistant] 答え", "[user] 次の質問"})
            new QTreeWidgetItem(title, {QString::fromUtf8(caption)});
        new QTreeWidgetItem(title->child(1), {QStringLiteral("[assistant] 別の答え")});
        title->setExpanded(true);
        // Lets pending layout work run before a test asks for row positions.
        QCoreApplication::processEvents();
    }

    QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(tree); }

    // The captions of the rows the tree shows, top to bottom.
    QStringList ShownCaptions() const {
        QStringList captions;
        // itemBelow steps over the children of closed nodes, so the list follows the widget's view
        // of what is shown and owes nothing to the accessible interface.
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item))
            captions << item->text(0);
        return captions;
    }

    QPoint RowCentre(const QTreeWidgetItem* item) const { return tree->visualItemRect(item).center(); }

    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* title = nullptr;
};

TEST_F(ConversationTreeTest, ExposesTheShownNodesFromRowZeroAndNoHeader) {
    const struct {
        const char* name;
        bool titleOpen;
        bool answerOpen;
        // The title alone is 1 row, its three messages make 4 and the reply makes 5. An open
        // answer adds nothing while the title above it is closed.
        int rows;
    } cases[] = {
        {"all closed", false, false, 1},
        {"title open", true, false, 4},
        {"title and answer open", true, true, 5},
        {"answer open under a closed title", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        title->setExpanded(c.titleOpen);
        title->child(1)->setExpanded(c.answerOpen);
        const QStringList shown = ShownCaptions();
        ASSERT_EQ(shown.size(), c.rows);

        QAccessibleInterface* accessible = Accessible();
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Tree);
        // The count equals the shown rows exactly; a header counted as a child would make it
        // larger and shift the numbers of the nodes.
        ASSERT_EQ(accessible->childCount(), c.rows);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* node = accessible->child(i);
            ASSERT_NE(node, nullptr) << i;
            EXPECT_EQ(node->role(), QAccessible::TreeItem) << i;
            EXPECT_EQ(node->text(QAccessible::Name), shown[i]) << i;
            EXPECT_EQ(accessible->indexOfChild(node), i);
            EXPECT_EQ(node->parent(), accessible) << i;
            QAccessibleTableCellInterface* cell = node->tableCellInterface();
            ASSERT_NE(cell, nullptr) << i;
            EXPECT_EQ(cell->rowIndex(), i);
            EXPECT_TRUE(cell->columnHeaderCells().isEmpty()) << i;
            // The node under a point of it is the same node.
            EXPECT_EQ(accessible->childAt(node->rect().center().x(), node->rect().center().y()), node) << i;
        }
        // One past the last row gives null rather than a header or a hidden node.
        EXPECT_EQ(accessible->child(c.rows), nullptr);

        // The same rows are checked again through the table interface, which clients may use
        // instead of the child list.
        QAccessibleTableInterface* table = accessible->tableInterface();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), c.rows);
        EXPECT_EQ(table->columnCount(), 1);
        EXPECT_TRUE(table->columnDescription(0).isEmpty()) << table->columnDescription(0).toStdString();
        for (int row = 0; row < c.rows; ++row) {
            EXPECT_EQ(table->cellAt(row, 0)->text(QAccessible::Name), shown[row]) << row;
            // Assistive technology selecting a row selects the node shown there.
            EXPECT_TRUE(table->selectRow(row)) << row;
            // Exactly one selected item also shows that selecting this row dropped the one before
            // it.
            ASSERT_EQ(tree->selectedItems().size(), 1) << row;
            EXPECT_EQ(tree->selectedItems().front()->text(0), shown[row]) << row;
            EXPECT_TRUE(table->isRowSelected(row)) << row;
            EXPECT_EQ(table->selectedRows(), QList<int>{row});
        }
    }
}

TEST_F(ConversationTreeTest, HasNoHeaderChildEvenWhenEmpty) {
    // Deletes the nodes made in SetUp, so `title` must not be used after this.
    tree->clear();
    QAccessibleInterface* accessible = Accessible();
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_EQ(accessible->child(0), nullptr);
}

TEST_F(ConversationTreeTest, FocusAndSelectionEventsNameTheNodeMadeCurrent) {
    ASSERT_TRUE(Listening::possible());
    const Listening listening(tree);
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));

    const struct {
        const char* name;
        int key;  // 0: click the row of `clicked`
        QTreeWidgetItem* clicked;
    } steps[] = {
        {"click the title", 0, title},
        {"Down to the question", Qt::Key_Down, nullptr},
        {"Down to the answer", Qt::Key_Down, nullptr},
        {"Right opens the answer", Qt::Key_Right, nullptr},
        {"Right into the reply", Qt::Key_Right, nullptr},
        {"Down to the next question", Qt::Key_Down, nullptr},
        {"Left up to the title", Qt::Key_Left, nullptr},
        {"click the reply", 0, title->child(1)->child(0)},
        {"Up to the answer", Qt::Key_Up, nullptr},
    };
    int sent = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const QTreeWidgetItem* before = tree->currentItem();
        // Events from setting the focus or from the step before must not count towards this one.
        Heard().clear();
        if (s.key)
            QTest::keyClick(tree, static_cast<Qt::Key>(s.key));
        else
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowCentre(s.clicked));
        const QTreeWidgetItem* now = tree->currentItem();
        ASSERT_NE(now, nullptr);
        // A step that leaves the current node where it was, such as opening the answer, must not
        // announce a new focus.
        if (now == before) {
            for (const TreeEvent& e : Heard()) EXPECT_NE(e.type, QAccessible::Focus) << e.child.toStdString();
            continue;
        }
        std::vector<TreeEvent> focus, added, removed;
        for (const TreeEvent& e : Heard()) {
            if (e.type == QAccessible::Focus) focus.push_back(e);
            if (e.type == QAccessible::SelectionAdd) added.push_back(e);
            if (e.type == QAccessible::SelectionRemove) removed.push_back(e);
        }
        // The child is the node now current, numbered by the row it is shown in.
        const int row = static_cast<int>(ShownCaptions().indexOf(now->text(0)));
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_EQ(focus[0].child, now->text(0));
        // Numbers follow the rows shown at that moment: once the answer is open the reply is row
        // 3, and the next question moves from row 3 to row 4.
        EXPECT_EQ(focus[0].number, row);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].child, now->text(0));
        EXPECT_EQ(added[0].number, row);
        // With no current node before the step there is no earlier selection to name.
        if (before) {
            ASSERT_EQ(removed.size(), 1u);
            EXPECT_EQ(removed[0].child, before->text(0));
        }
        ++sent;
    }
    // Of the nine steps, the one that opens the answer is not counted, nor is the first click if
    // taking the focus already made the title current; that leaves seven.
    EXPECT_GE(sent, 7);  // every step but the one that only opens a node moved the current node
}

// A screen reader already listening when the window opens gets the same tree.
TEST(ConversationTreeOpenedListeningTest, ExposesNoHeader) {
    ASSERT_TRUE(Listening::possible());
    // No tree exists yet, so none is named; the object serves only to have accessibility active
    // while the form is built. The form is declared later and therefore destroyed first, with the
    // listener still in place.
    const Listening listening(nullptr);
    pd::TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    ASSERT_NE(tree, nullptr);
    new QTreeWidgetItem(tree, {QStringLiteral("会話のタイトル")});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(accessible, nullptr);
    // One node and a count of 1: a header would have made it more.
    ASSERT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), QStringLiteral("会話のタイトル"));
}

}  // namespace
