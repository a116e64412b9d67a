// Tests that need an X server: the ctest entry app_display_tests runs them
// under Xvfb. They look at the viewer's windows from outside, as a user would.
#include "viewer_copy.h"
#include "x_display.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAppearMs = 30000;  // generous: the sanitizer build starts slowly

class DisplayViewer : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server; ctest runs these under Xvfb";
        ASSERT_TRUE(x.isOpen());
    }

    // The copy ended by itself, with code 0, and gave its claim back.
    static void ExpectEndedCleanly(ViewerCopy& copy) {
        ASSERT_TRUE(copy.WaitForEnd(15000));
        const std::string errors = copy.process().readAllStandardError().toStdString();
        EXPECT_EQ(copy.process().exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(copy.process().exitCode(), 0) << errors;
    }

    XDisplay x;
};

TEST_F(DisplayViewer, OpensItsWindowCentredAndEndsByTheCloseBox) {
    ViewerCopy viewer(QStringLiteral("shown%1").arg(TestTag()));
    viewer.Start("xcb");
    const auto window = x.WaitForViewableWindow("Parleydeck", viewer.process().processId(), kAppearMs);
    ASSERT_TRUE(window) << viewer.process().readAllStandardError().toStdString();

    EXPECT_EQ(window->geometry.size(), QSize(962, 633));
    const QPoint offCentre = window->geometry.center() - x.rootGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the screen";

    x.RequestClose(window->id);
    ExpectEndedCleanly(viewer);
}

TEST_F(DisplayViewer, StartHiddenShowsNoWindow) {
    ViewerCopy hidden(QStringLiteral("hidden%1").arg(TestTag()), QByteArray("[ui]\nstarthidden = 0x1\n"));
    hidden.Start("xcb");
    ASSERT_TRUE(hidden.WaitUntilHoldingClaim());
    // A shown copy started later shows its window; by then the hidden one
    // has had at least as long to show one.
    ViewerCopy shown(QStringLiteral("shown%1b").arg(TestTag()));
    shown.Start("xcb");
    ASSERT_TRUE(x.WaitForViewableWindow("Parleydeck", shown.process().processId(), kAppearMs));

    EXPECT_FALSE(x.FindWindow("Parleydeck", hidden.process().processId()));
    EXPECT_TRUE(hidden.IsRunning());
}

TEST_F(DisplayViewer, AConfigIniThatIsNotUtf8ShowsTheErrorBoxThenEnds) {
    ViewerCopy viewer(QStringLiteral("broken%1").arg(TestTag()), QByteArray("[UI]\nStartHidden=\xC3\x28\n"));
    viewer.Start("xcb");
    const auto box = x.WaitForViewableWindow("Tessaline", viewer.process().processId(), kAppearMs);
    ASSERT_TRUE(box) << viewer.process().readAllStandardError().toStdString();
    EXPECT_FALSE(x.FindWindow("Parleydeck", viewer.process().processId()));

    // The claim is still held while the box is open.
    ViewerCopy second(QStringLiteral("broken%1").arg(TestTag()));
    second.Start("xcb");
    ASSERT_TRUE(second.WaitForEnd(15000));
    EXPECT_EQ(second.process().exitCode(), 0);

    x.RequestClose(box->id);
    ExpectEndedCleanly(viewer);
}

}  // namespace
