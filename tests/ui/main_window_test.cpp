/*
 * Checks the main window from the outside: its controls are looked up by object name, driven with
 * synthetic mouse and key events, and measured in the coordinates of a named container. Expected
 * sizes are worked out from the starting size of 962 by 633, the 8 pixel bar between the columns
 * and the 6 pixel bar between list and tree, so a change to one of these touches several tests.
 * Splitter drags go on from where the last one left the bar. After a resize, waiting events are
 * processed before anything is measured, as layouts may settle through them.
 */
#include "ui/main_window.h"
#include "ui/entry_list_view.h"
#include "ui/search_strip.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class MainWindowTest : public WindowFixture {
protected:
    // A control's place relative to the client area of `reference`.
    QRect PlaceIn(const char* name, const char* reference) const {
        const QWidget* widget = Child(name);
        const QWidget* within = Child(reference);
        // A name that is not found gives an empty rectangle, which equals none of the expected
        // places, so the comparison fails under the control's name instead of crashing.
        if (!widget || !within) return {};
        return QRect(widget->mapTo(within, QPoint(0, 0)), widget->size());
    }

    // A splitter's bar, relative to the splitter's parent panel or the form.
    QRect SplitterBar(const char* name, const char* reference) const {
        const auto* splitter = Child<QSplitter>(name);
        const QWidget* within = Child(reference);
        if (!splitter || !within) return {};
        // Qt keeps a hidden handle 0 before the first pane; handle 1 is the bar between the first
        // two.
        const QWidget* bar = splitter->handle(1);
        return QRect(bar->mapTo(within, QPoint(0, 0)), bar->size());
    }

    // Drags a splitter's bar with the mouse from its centre by `by` pixels,
    // in small steps as a hand does. Each step is aimed in the form's
    // coordinates, as the bar moves under the mouse.
    void DragBar(const char* name, QPoint by) const {
        const auto* splitter = Child<QSplitter>(name);
        ASSERT_NE(splitter, nullptr);
        QWidget* bar = splitter->handle(1);
        const QPoint from = bar->mapTo(form.get(), bar->rect().center());
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->mapFrom(form.get(), from));
        constexpr int kSteps = 8;
        // Multiplying before dividing makes the last step land exactly on `by`. For 100 pixels the
        // steps are at 13, 25, 38 and so on to 100, as QPoint rounds each quotient.
        for (int step = 1; step <= kSteps; ++step)
            QTest::mouseMove(bar, bar->mapFrom(form.get(), from + by * step / kSteps));
        // Mapped afresh, because the bar has moved since the press and its own coordinates have
        // moved with it.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFrom(form.get(), from + by));
        QCoreApplication::processEvents();
    }

    // The first pane's length as the user sees it: where the splitter's bar starts.
    int BarAt(const char* name) const {
        const auto* splitter = Child<QSplitter>(name);
        if (!splitter) return -1;
        // The bar's position is read instead of the pane's size, so that a shut pane gives 0.
        const QWidget* bar = splitter->handle(1);
        return splitter->orientation() == Qt::Horizontal ? bar->x() : bar->y();
    }

    int Width(const char* name) const { return Child(name)->width(); }
    int Height(const char* name) const { return Child(name)->height(); }
};

TEST_F(MainWindowTest, ControlsCaptionsAndSettings) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Parleydeck"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_FALSE(form->windowIcon().isNull());

    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Button1", "終了"}, {"Button2", "開く"}, {"Button3", "検索"}, {"Button4", "クリア"}};
    for (const auto& b : buttons) {
        const auto* button = Child<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        // Refusing the focus keeps the buttons out of the Tab order, and being neither default nor
        // auto-default keeps Enter in the search box from pressing one. Two tests further down
        // check both effects with real keys.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << b.name;
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << b.name;
        EXPECT_TRUE(Child("Panel3")->isAncestorOf(button)) << b.name;
    }

    // Each control inside the container the layout puts it in.
    const struct {
        const char* name;
        const char* container;
    } nesting[] = {{"Panel1", "Form1"},    {"Splitter1", "Panel1"}, {"ListBox1", "Panel1"}, {"TreeView1", "Panel1"},
                   {"Panel2", "Form1"},    {"Panel3", "Panel2"},    {"Memo1", "Panel2"},    {"Edit1", "Panel3"},
                   {"Splitter2", "Form1"}, {"memoLog", "Form1"}};
    for (const auto& n : nesting) {
        const QWidget* container = Child(n.container);
        const QWidget* control = Child(n.name);
        ASSERT_TRUE(container && control);
        // isAncestorOf() accepts any depth, so a splitter or other widget standing between the two
        // does not matter.
        EXPECT_TRUE(container->isAncestorOf(control)) << n.name << " in " << n.container;
    }

    EXPECT_NE(Child<pd::EntryListView>("ListBox1"), nullptr);
    const auto* tree = Child<QTreeWidget>("TreeView1");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->indentation(), 19);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    const auto* memo = Child<QPlainTextEdit>("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(Child<QLineEdit>("Edit1")->text().isEmpty());
    EXPECT_FALSE(Child("memoLog")->isVisible());
}

// The faces a control really draws `text` in, one per run of glyphs.
std::set<QString> FacesDrawing(const QWidget& control, const QString& text) {
    // Laying the text out is what makes Qt choose a fallback face for characters the font lacks.
    // Each glyph run then tells the face it really uses, and the set merges runs that share one,
    // so a size of 1 means that no fallback took part.
    QTextLayout layout(text, control.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::set<QString> faces;
    for (const QGlyphRun& run : layout.glyphRuns()) faces.insert(run.rawFont().familyName());
    return faces;
}

// Whether `text` drawn in the control's font shows colour, not just the pen's grey.
bool DrawsInColour(const QWidget& control, const QString& text) {
    QImage image(64, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and leftovers could pass for colour.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setFont(control.font());
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // In any grey the three channels are equal, so black text smoothed on white has a
            // spread near 0, while a yellow such as (255, 200, 60) has 195. The threshold of 60
            // leaves room for a slight tint.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) return true;
        }
    return false;
}

TEST_F(MainWindowTest, EveryControlDrawsLatinAndJapaneseInOneFaceAndEmojiInColour) {
    for (const char* name : {"ListBox1", "TreeView1", "Memo1", "Edit1"}) {
        const QWidget* control = Child(name);
        ASSERT_NE(control, nullptr);
        // The face asked for first has both scripts itself, so no fallback
        // face of another weight or height ever draws part of a row.
        const QString face = control->font().families().value(0);
        const QList<QFontDatabase::WritingSystem> scripts = QFontDatabase::writingSystems(face);
        EXPECT_TRUE(scripts.contains(QFontDatabase::Latin) && scripts.contains(QFontDatabase::Japanese))
            << name << ": " << face.toStdString();
        // The sample mixes digits, Latin letters, kanji and kana, so a face that lacks one of them
        // shows up as a second name. The emoji is judged apart, by its colour, and may come from
        // another face.
        const std::set<QString> faces =
            FacesDrawing(*control, QStringLiteral("2023/11/14 22:13:20  東京の天気 Weather"));
        EXPECT_EQ(faces.size(), 1u) << name << ": "
                                    << QStringList(faces.begin(), faces.end()).join(u", ").toStdString();
        EXPECT_TRUE(DrawsInColour(*control, QStringLiteral("\U0001F600")))
            << name << ": the emoji is not drawn in colour";
    }

    // Rows of Latin and of Japanese text stand at one height.
    auto* tree = Child<QTreeWidget>("TreeView1");
    // The items belong to the tree as soon as they are constructed, and clear() below deletes
    // them; neither pointer may be used after it.
    auto* latin = new QTreeWidgetItem(tree, {QStringLiteral("[user] Weather in Tokyo")});
    auto* japanese = new QTreeWidgetItem(tree, {QStringLiteral("[user] 東京の天気")});
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->visualItemRect(latin).height(), tree->visualItemRect(japanese).height());
    tree->clear();
}

TEST_F(MainWindowTest, AssistiveTechnologyAnnouncesEveryControlByName) {
    const struct {
        const char* name;
        const char* announced;
    } controls[] = {
        {"ListBox1", "会話一覧"}, {"TreeView1", "メッセージツリー"},
        {"Memo1", "会話の内容"},  {"Edit1", "検索語"},
        {"Button1", "終了"},      {"Button2", "開く"},
        {"Button3", "検索"},      {"Button4", "クリア"},
    };
    for (const auto& c : controls) {
        QWidget* control = Child(c.name);
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << c.name;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.announced)) << c.name;
        // A button is announced by its caption alone. The other four controls have no caption, so
        // they must offer a description as well as a name.
        if (!std::string_view(c.name).starts_with("Button")) {
            EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty()) << c.name;
        }
    }
}

TEST_F(MainWindowTest, AtItsSmallestTheSearchBoxAndButtonsStayWholeAndClickable) {
    form->resize(400, 100);  // below the minimum: the window stops at its minimum
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), form->minimumSize());
    // 962 is the starting width. Without this check, a minimum equal to it would let the test pass
    // without the window ever having shrunk.
    EXPECT_LT(form->width(), 962);

    const QRect client = form->rect();
    for (const char* name : {"Edit1", "Button1", "Button2", "Button3", "Button4"}) {
        const QWidget* control = Child(name);
        ASSERT_NE(control, nullptr);
        const QRect place(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(client.contains(place)) << name << " is cut by the window's edge";
        // Two different faults are told apart here: the rectangle test finds a control that sticks
        // out of the window, and the visible region finds one covered by a sibling or clipped by
        // its parent.
        EXPECT_EQ(control->visibleRegion(), QRegion(control->rect())) << name << " is partly hidden";
    }

    // A click at the centre of the clear button, the right-most of the strip,
    // reaches it.
    auto* clear = Child<QPushButton>("Button4");
    // QTest sends a click straight to the widget it is given, even to a covered one. Asking the
    // form which child lies at that point first shows that a user's click would reach the button.
    QWidget* atCentre = form->childAt(clear->mapTo(form.get(), clear->rect().center()));
    ASSERT_EQ(atCentre, clear);
    auto* edit = Child<QLineEdit>("Edit1");
    edit->setText(QStringLiteral("term"));
    QTest::mouseClick(atCentre, Qt::LeftButton);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(MainWindowTest, GeometryAndWhatKeepsItsSizeOnResize) {
    // The left column stays 321 wide, the list 297 high and the strip 72 high, and the rest takes
    // up the change. At 962 the right column gets 962 - 321 - 8 = 633, at 1200 it gets 871; the
    // tree gets 633 - 303 = 330, then 800 - 303 = 497.
    const struct {
        const char* name;
        const char* reference;
        QRect at962x633;
        QRect at1200x800;
    } places[] = {
        {"Panel1", "Form1", {0, 0, 321, 633}, {0, 0, 321, 800}},
        {"Panel2", "Form1", {329, 0, 633, 633}, {329, 0, 871, 800}},
        {"ListBox1", "Panel1", {0, 0, 321, 297}, {0, 0, 321, 297}},
        {"TreeView1", "Panel1", {0, 303, 321, 330}, {0, 303, 321, 497}},
        {"Panel3", "Panel2", {0, 0, 633, 72}, {0, 0, 871, 72}},
        {"Memo1", "Panel2", {0, 72, 633, 561}, {0, 72, 871, 728}},
        {"Edit1", "Panel3", {6, 8, 351, 23}, {6, 8, 351, 23}},
        {"Button1", "Panel3", {498, 37, 129, 23}, {498, 37, 129, 23}},
        {"Button2", "Panel3", {363, 37, 129, 23}, {363, 37, 129, 23}},
        {"Button3", "Panel3", {363, 8, 129, 23}, {363, 8, 129, 23}},
        {"Button4", "Panel3", {498, 8, 129, 23}, {498, 8, 129, 23}},
    };
    const struct {
        const char* name;
        const char* reference;
        QRect at962x633;
        QRect at1200x800;
    } bars[] = {
        {"Splitter2", "Form1", {321, 0, 8, 633}, {321, 0, 8, 800}},
        {"Splitter1", "Panel1", {0, 297, 321, 6}, {0, 297, 321, 6}},
    };

    EXPECT_EQ(form->size(), QSize(962, 633));
    for (const auto& p : places) EXPECT_EQ(PlaceIn(p.name, p.reference), p.at962x633) << p.name;
    for (const auto& b : bars) EXPECT_EQ(SplitterBar(b.name, b.reference), b.at962x633) << b.name;

    form->resize(1200, 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(1200, 800));
    for (const auto& p : places) EXPECT_EQ(PlaceIn(p.name, p.reference), p.at1200x800) << p.name;
    for (const auto& b : bars) EXPECT_EQ(SplitterBar(b.name, b.reference), b.at1200x800) << b.name;
}

TEST_F(MainWindowTest, Splitter2MovesBothWaysAndTheLeftColumnSnapsShutBelowThirtyPixels) {
    ASSERT_EQ(form->size(), QSize(962, 633));
    // The rows build on one another: 321 + 100 = 421, then 121, then 31. Another 5 would leave 26,
    // less than the smallest pane of 30, so the column shuts. From 0 the bar comes out to 200, and
    // the last drag stops at 572, since 962 - 8 - 572 leaves the right column 382.
    const struct {
        int by;         // pixels the bar is dragged to the right of where it stands
        int leftWidth;  // Panel1's width afterwards
    } drags[] = {
        {100, 421},   // wider, at the default size of the window
        {-300, 121},  // and narrower
        {-90, 31},    // down to the smallest pane
        {-5, 0},      // below it: shut
        {200, 200},   // dragged out again: open
        {900, 572},   // as far as the right column's minimum allows
    };
    for (const auto& d : drags) {
        DragBar("Splitter2", QPoint(d.by, 0));
        EXPECT_EQ(BarAt("Splitter2"), d.leftWidth) << "dragged by " << d.by;
        // A shut column is recognised by having nothing visible, together with the bar standing at
        // 0; its width is compared only while it is open.
        EXPECT_EQ(Child("Panel1")->visibleRegion().isEmpty(), d.leftWidth == 0) << "dragged by " << d.by;
        if (d.leftWidth > 0) {
            EXPECT_EQ(Width("Panel1"), d.leftWidth);
        }
        EXPECT_EQ(Width("Panel2"), 962 - 8 - d.leftWidth);
    }
    EXPECT_EQ(Width("Panel2"), pd::StripPlaces::minimumWidth());
}

TEST_F(MainWindowTest, Splitter1LeavesTheTreeThirtyPixelsAndShutsTheListBelowThirty) {
    DragBar("Splitter1", QPoint(0, 2000));  // to the bottom edge and beyond
    EXPECT_EQ(Height("TreeView1"), 30);
    EXPECT_EQ(Height("ListBox1"), 633 - 6 - 30);

    // The list is 597 high at this point, so the drag is -597 + 40 = -557 and leaves 40. The next
    // 15 pixels take it to 25, under the limit of 30, and it shuts.
    DragBar("Splitter1", QPoint(0, -(633 - 6 - 30) + 40));  // the list 40 high
    EXPECT_EQ(Height("ListBox1"), 40);
    DragBar("Splitter1", QPoint(0, -15));  // 25 high: below the smallest pane
    EXPECT_EQ(BarAt("Splitter1"), 0);
    EXPECT_TRUE(Child("ListBox1")->visibleRegion().isEmpty());
    EXPECT_EQ(Height("TreeView1"), 633 - 6);

    // A window resized after the drag keeps the list's height.
    DragBar("Splitter1", QPoint(0, 150));
    const int list = Height("ListBox1");
    // The list must be open again, or the comparison after the resize would merely show that a
    // shut list stays shut.
    ASSERT_GE(list, 30);
    form->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(Height("ListBox1"), list);
}

TEST_F(MainWindowTest, TheSmallestWindowKeepsTheLeftColumnAsTheUserLeftIt) {
    for (int leftWidth : {321, 200, 0}) {
        // The pass before left the window at its minimum; going back to the starting size gives
        // the splitter room again.
        form->resize(962, 633);
        QCoreApplication::processEvents();
        // The distance is counted from where the bar now stands: 0 in the first pass, then 200 -
        // 321 = -121, then -200.
        DragBar("Splitter2", QPoint(leftWidth - BarAt("Splitter2"), 0));
        ASSERT_EQ(BarAt("Splitter2"), leftWidth);

        form->resize(100, 100);  // below the minimum: the window stops at it
        QCoreApplication::processEvents();
        // The minimum width follows the left column as the user left it. With 382 for the right
        // column it is 321 + 8 + 382 = 711, then 590, and 390 when the column is shut.
        EXPECT_EQ(form->width(), leftWidth + 8 + pd::StripPlaces::minimumWidth()) << leftWidth;
        EXPECT_EQ(BarAt("Splitter2"), leftWidth);
        if (leftWidth > 0) {
            EXPECT_EQ(Width("ListBox1"), leftWidth);
        }
        EXPECT_EQ(Width("Panel2"), pd::StripPlaces::minimumWidth());
    }
}

TEST_F(MainWindowTest, BelowItsFullWidthTheStripNarrowsTheSearchBoxAndKeepsTheButtonsWhole) {
    // Everything beside the search box takes 282 pixels: two buttons of 129 and four spaces of 6.
    // The box gets what is left, up to 351, so 633 still gives 351, 632 gives 350, 500 gives 218
    // and 382 gives 100.
    const struct {
        int strip;      // the right column's width
        int searchBox;  // Edit1's width there
    } widths[] = {{871, 351}, {633, 351}, {632, 350}, {500, 218}, {382, 100}};
    for (const auto& w : widths) {
        form->resize(321 + 8 + w.strip, 633);
        QCoreApplication::processEvents();
        ASSERT_EQ(Width("Panel3"), w.strip);
        EXPECT_EQ(PlaceIn("Edit1", "Panel3"), QRect(6, 8, w.searchBox, 23)) << w.strip;
        // The buttons in their two columns right of the box, whole and in order.
        const int first = 6 + w.searchBox + 6;
        // With the full box the first column of buttons starts at 6 + 351 + 6 = 363 and the second
        // 135 further on, a button's 129 plus a gap of 6, at 498.
        EXPECT_EQ(PlaceIn("Button3", "Panel3"), QRect(first, 8, 129, 23)) << w.strip;
        EXPECT_EQ(PlaceIn("Button4", "Panel3"), QRect(first + 135, 8, 129, 23)) << w.strip;
        EXPECT_EQ(PlaceIn("Button2", "Panel3"), QRect(first, 37, 129, 23)) << w.strip;
        EXPECT_EQ(PlaceIn("Button1", "Panel3"), QRect(first + 135, 37, 129, 23)) << w.strip;
        EXPECT_LE(first + 135 + 129, w.strip) << w.strip;
    }
}

TEST_F(MainWindowTest, TabVisitsListTreeMemoAndSearchBoxOnly) {
    QWidget* list = Child("ListBox1");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    list->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(list->hasFocus());

    // The walk starts at the list, and the last two names show that Tab goes from the search box
    // back to the list and round again.
    const char* expected[] = {"TreeView1", "Memo1", "Edit1", "ListBox1", "TreeView1"};
    for (const char* name : expected) {
        // The key goes to whichever widget has the focus now, so each press carries on from where
        // the previous one led.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    EXPECT_TRUE(Child<QPlainTextEdit>("Memo1")->toPlainText().isEmpty()) << "Tab is not typed into the memo";
}

TEST_F(MainWindowTest, EnterInTheSearchBoxDoesNothing) {
    auto* edit = Child<QLineEdit>("Edit1");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(edit, QStringLiteral("term"));

    // A QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers to the
    // spies.
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (const char* name : {"Button1", "Button2", "Button3", "Button4"})
        clicks.push_back(std::make_unique<QSignalSpy>(Child<QPushButton>(name), &QPushButton::clicked));
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys,
    // so both are tried.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);

    for (const auto& spy : clicks) EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("term"));
    // Button1 closes the window, so a window still visible is a second sign that it was not
    // pressed.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Child<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, ExitButtonAndCloseBoxEndTheEventLoopWithoutAsking) {
    const struct {
        const char* how;
        void (*close)(pd::TForm1&, QPushButton&);
    } ways[] = {
        {"Button1", [](pd::TForm1&, QPushButton& exit) { QTest::mouseClick(&exit, Qt::LeftButton); }},
        {"close box", [](pd::TForm1& window, QPushButton&) { window.close(); }},
    };
    for (const auto& way : ways) {
        // Set up again for each way, so that the second one does not start with the window that
        // the first has closed.
        SetUp();
        QPushButton* exit = Child<QPushButton>("Button1");
        ASSERT_NE(exit, nullptr);
        // The zero timer puts the closing off until exec() is running. Done directly, it would
        // come before there was a loop to end.
        QTimer::singleShot(0, form.get(), [&] { way.close(*form, *exit); });
        // Should the loop not end, or a question wait for an answer, this ends it with 1.
        QTimer safetyNet;
        // The timer is local to the pass and is destroyed with it, so it cannot end the next
        // pass's loop. An exit code of 1 makes its work distinguishable from a normal end, which
        // gives 0.
        safetyNet.setSingleShot(true);
        QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        safetyNet.start(10000);

        EXPECT_EQ(QApplication::exec(), 0) << way.how;
        EXPECT_FALSE(form->isVisible()) << way.how;
    }
}

}  // namespace
