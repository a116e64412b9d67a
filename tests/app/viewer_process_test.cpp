/*
 * Runs copies of the real viewer as separate processes and checks how they behave towards each
 * other and their surroundings. Each copy sits in its own temporary directory, so the executable's
 * name is what two copies have in common. A test starts one copy, waits until it holds its claim,
 * and only then starts the next; without that wait the two would race for the name.
 */
#include "app/display_guard.h"
#include "viewer_copy.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// A refused start: it ends with code 0, at once, saying nothing.
void ExpectRefused(ViewerCopy& copy, const char* what) {
    QElapsedTimer clock;
    clock.start();
    copy.Start();
    // The wait is longer than the limit checked next, so a slow refusal is reported as slow and
    // not as a hang.
    ASSERT_TRUE(copy.WaitForEnd(15000)) << what << " did not end";
    EXPECT_LT(clock.elapsed(), 5000) << what;
    // A crash also ends the process, so the exit status is checked before the code is given
    // meaning.
    EXPECT_EQ(copy.process().exitStatus(), QProcess::NormalExit) << what;
    EXPECT_EQ(copy.process().exitCode(), 0) << what;
    EXPECT_TRUE(copy.process().readAllStandardOutput().isEmpty()) << what;
    EXPECT_TRUE(copy.process().readAllStandardError().isEmpty()) << what;
}

TEST(ViewerProcess, ASecondStartUnderTheSameNameIsRefused) {
    const QString tag = TestTag();
    ViewerCopy first(QStringLiteral("Viewer%1.exe").arg(tag));
    first.Start();
    ASSERT_TRUE(first.WaitUntilHoldingClaim());

    // Other directories, other letter case, another extension or none: the same name.
    for (const QString& name : {QStringLiteral("VIEWER%1.EXE").arg(tag), QStringLiteral("viewer%1").arg(tag),
                                QStringLiteral("viewer%1.bin").arg(tag)}) {
        ViewerCopy second(name);
        ExpectRefused(second, qPrintable(name));
    }
    EXPECT_TRUE(first.IsRunning()) << "the first copy is unaffected";
    // With a timeout of 0 the claim is looked up once, with no time allowed for it to appear.
    EXPECT_TRUE(first.WaitUntilHoldingClaim(0));
}

TEST(ViewerProcess, AnotherExecutableNameIsNotRefused) {
    const QString tag = TestTag();
    ViewerCopy first(QStringLiteral("viewer%1.exe").arg(tag));
    first.Start();
    ASSERT_TRUE(first.WaitUntilHoldingClaim());

    // The extra letter makes this name an extension of the first, so matching by prefix would
    // refuse it.
    ViewerCopy other(QStringLiteral("viewer%1x.exe").arg(tag));
    other.Start();
    EXPECT_TRUE(other.WaitUntilHoldingClaim()) << "a copy under another name runs";
    EXPECT_TRUE(other.IsRunning());
    EXPECT_TRUE(first.IsRunning());
}

TEST(ViewerProcess, AHiddenCopyRunsAndRefusesOthers) {
    const QString tag = TestTag();
    ViewerCopy hidden(QStringLiteral("hidden%1").arg(tag), QByteArray("[ui]\nstarthidden = 0x1\n"));
    hidden.Start();
    // A hidden copy has no window to look for, so the claim is the sign that it is up.
    ASSERT_TRUE(hidden.WaitUntilHoldingClaim());
    ViewerCopy second(QStringLiteral("hidden%1").arg(tag));
    ExpectRefused(second, "the start after a hidden copy");
    EXPECT_TRUE(hidden.IsRunning());
}

TEST(ViewerProcess, TheClaimGoesWithTheProcessHoweverItEnds) {
    const QString tag = TestTag();
    {
        ViewerCopy crashed(QStringLiteral("gone%1").arg(tag));
        crashed.Start();
        ASSERT_TRUE(crashed.WaitUntilHoldingClaim());
        // On Unix this sends SIGKILL, so the copy gets no chance to clean up after itself.
        crashed.process().kill();
        // The first process has to be gone before the next start, or its claim could still be in
        // force.
        ASSERT_TRUE(crashed.WaitForEnd(10000));
    }
    ViewerCopy next(QStringLiteral("gone%1").arg(tag));
    next.Start();
    EXPECT_TRUE(next.WaitUntilHoldingClaim()) << "a killed copy leaves no claim behind";
}

TEST(ViewerProcess, TheCommandLineIsNotRead) {
    // Qt would end the process at once if it took this option.
    ViewerCopy viewer(QStringLiteral("args%1").arg(TestTag()));
    viewer.Start("offscreen", {QStringLiteral("-platform"), QStringLiteral("no-such-platform")});
    EXPECT_TRUE(viewer.WaitUntilHoldingClaim());
    // Still running after half a second, so the option did not stop it. Here the full wait passes
    // when all is well.
    EXPECT_FALSE(viewer.WaitForEnd(500)) << viewer.process().readAllStandardError().toStdString();
}

TEST(ViewerProcess, WithoutADisplayItSaysSoInOneLineAndEndsWithZero) {
    // An empty string makes Start remove DISPLAY, so the rows cover a variable that is absent and
    // one that is set to a display expected not to answer.
    const struct {
        const char* display;  // empty: none set
    } cases[] = {{""}, {":4093"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + c.display);
        ViewerCopy viewer(QStringLiteral("nodisplay%1").arg(TestTag()));
        viewer.Start("xcb", {},
                     {{QStringLiteral("DISPLAY"), QString::fromLatin1(c.display)},
                      {QStringLiteral("WAYLAND_DISPLAY"), QString()}});
        ASSERT_TRUE(viewer.WaitForEnd(15000));
        EXPECT_EQ(viewer.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(viewer.process().exitCode(), 0);
        // The whole error output is compared, so an additional line from Qt would fail the test.
        EXPECT_EQ(viewer.process().readAllStandardError().toStdString(), std::string(pd::NoDisplayLine()) + "\n");
        EXPECT_TRUE(viewer.process().readAllStandardOutput().isEmpty());
    }
}

}  // namespace
