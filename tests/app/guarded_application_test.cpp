/*
 * Throws exceptions out of Qt event handlers and button slots and checks that each ends as one
 * recorded error box while the program carries on. The fixture puts a recording presenter into the
 * running application, so a box raised during a test lands in a vector that the test reads back.
 * This needs qApp to be a pd::GuardedApplication, which the test program's main creates.
 */
#include "app/guarded_application.h"

#include "base/failure.h"
#include "base/version.h"
#include "recording_presenter.h"
#include "ui/guarded_handler.h"

#include <QEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// An object whose event handler throws what it is given.
class ThrowingObject : public QObject {
public:
    explicit ThrowingObject(std::function<void()> raise) : raise_(std::move(raise)) {}
    bool event(QEvent* e) override {
        // Only QEvent::User throws, so other events Qt may deliver to the object do not add boxes.
        if (e->type() == QEvent::User) raise_();
        return QObject::event(e);
    }

private:
    std::function<void()> raise_;
};

class EventLoopErrors : public testing::Test {
protected:
    EventLoopErrors() { app()->setPresenter(&recorder); }
    // The application outlives each test, so its pointer to the recorder is withdrawn here, before
    // the member is destroyed.
    ~EventLoopErrors() override { app()->setPresenter(nullptr); }
    static pd::GuardedApplication* app() { return qobject_cast<pd::GuardedApplication*>(qApp); }

    RecordingPresenter recorder;
};

TEST_F(EventLoopErrors, AnExceptionLeavingAHandlerIsShownAndTheLoopGoesOn) {
    const struct {
        const char* name;
        std::function<void()> raise;
        const char16_t* text;
    } cases[] = {
        {"Failure", [] { throw pd::Failure(QStringLiteral("ルートが配列ではありません")); },
         u"ルートが配列ではありません."},
        {"FailureEndingInFullStop", [] { throw pd::Failure(QStringLiteral("Stop.")); }, u"Stop."},
        {"StandardException", [] { throw std::runtime_error("disk gone"); }, u"disk gone."},
        {"AnythingElse", [] { throw 7; }, u""},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that the count below speaks of this case alone.
        recorder.boxes.clear();
        ThrowingObject object(c.raise);
        QEvent posted(QEvent::User);
        // sendEvent delivers before it returns, so the box is already recorded when the next line
        // looks.
        EXPECT_FALSE(QCoreApplication::sendEvent(&object, &posted)) << c.name;
        // ASSERT rather than EXPECT, because the checks below index the first box.
        ASSERT_EQ(recorder.boxes.size(), 1u) << c.name;
        EXPECT_EQ(recorder.boxes[0].icon, pd::MessagePresenter::Icon::Error) << c.name;
        EXPECT_EQ(recorder.boxes[0].caption, QStringLiteral("Tessaline")) << c.name;
        EXPECT_EQ(recorder.boxes[0].text, QString::fromUtf16(c.text)) << c.name;
    }
}

// The way the window connects its handlers.
TEST_F(EventLoopErrors, AClickWhoseHandlerThrowsLeavesTheWindowOpen) {
    QPushButton button(QStringLiteral("go"));
    int clicks = 0;
    // Qt does not support exceptions passing through its signal code, so the wrapper has to deal
    // with the throw inside the slot.
    QObject::connect(&button, &QPushButton::clicked, &button, pd::Guarded([&clicks] {
        ++clicks;
        throw pd::Failure(QStringLiteral("JSON parse error"));
    }));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(clicks, 2) << "the second click still reaches its handler";
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[1].caption, QStringLiteral("Tessaline"));
    EXPECT_EQ(recorder.boxes[1].text, QStringLiteral("JSON parse error."));
    EXPECT_TRUE(button.isVisible());
}

}  // namespace

// The window's version record comes from the project's one version number.
TEST(ApplicationRecord, VersionAndProductNameComeFromTheBuild) {
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    // The literal above pins the number itself; this line ties it to the build's macro.
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(PARLEYDECK_VERSION));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Parleydeck"));
}
