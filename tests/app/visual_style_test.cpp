/*
 * Checks that a visual style is found by name whatever its letter case, and that applying one
 * changes the application's palette and style sheet. An unknown name must change neither and must
 * put one box in the recorder. The look belongs to the one QApplication all the tests share, so
 * the fixture clears it after each.
 */
#include "app/visual_style.h"

#include "recording_presenter.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class VisualStyleTest : public testing::Test {
protected:
    // Without this reset, the look applied by one test would still be there when another expects
    // an empty style sheet.
    ~VisualStyleTest() override {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    RecordingPresenter recorder;
};

TEST_F(VisualStyleTest, FoundByNameWithoutRegardToCase) {
    for (const char16_t* name : {u"Windows10 SlateGray", u"windows10 slategray", u"WINDOWS10 SLATEGRAY"}) {
        const pd::VisualStyle* style = pd::FindVisualStyle(name);
        ASSERT_NE(style, nullptr) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(style->name, QStringLiteral("Windows10 SlateGray"));
    }
    // Only case is forgiven: another spelling, a missing space, an empty name and a trailing space
    // all find nothing.
    for (const char16_t* name : {u"Windows10 SlateGrey", u"Windows10SlateGray", u"", u"Windows10 SlateGray "})
        EXPECT_EQ(pd::FindVisualStyle(name), nullptr) << QString::fromUtf16(name).toStdString();
}

TEST_F(VisualStyleTest, AppliesTheCompiledInLook) {
    ASSERT_TRUE(pd::TrySetStyle(*qApp, u"windows10 SLATEGRAY", recorder));
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), pd::SlateGrayPalette().color(QPalette::Window));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QPushButton"))) << "the style sheet resource was read";
}

TEST_F(VisualStyleTest, AMissingStyleIsNamedInABoxAndTheLookStays) {
    const QPalette before = QApplication::palette();
    EXPECT_FALSE(pd::TrySetStyle(*qApp, u"Nordic Frost", recorder));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_TRUE(recorder.boxes[0].text.contains(QStringLiteral("「Nordic Frost」")))
        << recorder.boxes[0].text.toStdString();
    EXPECT_EQ(QApplication::palette(), before);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

}  // namespace
