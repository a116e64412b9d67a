/*
 * Runs the preparation of the main window inside the test process and checks its result: whether
 * the window is to be shown, how it looks, and how a bad config.ini ends it. Each test points the
 * preparation at its own temporary directory, while a recording presenter collects any error box.
 * Style sheet, palette and font are set on the shared application object, so the fixture resets
 * them after each test.
 */
#include "app/startup.h"

#include "app/guarded_application.h"
#include "base/failure.h"
#include "recording_presenter.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The start-up steps between the application object and the event loop, run
// in this process against a config.ini in a temporary directory.
class PrepareMainWindowTest : public testing::Test {
protected:
    PrepareMainWindowTest() { app()->setPresenter(&recorder); }
    ~PrepareMainWindowTest() override {
        // The recorder is a member of this fixture, so the application must let go of it before it
        // is destroyed.
        app()->setPresenter(nullptr);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
    }
    static pd::GuardedApplication* app() { return qobject_cast<pd::GuardedApplication*>(qApp); }

    // Replaces any earlier config.ini, and closes it on return so that the preparation reads the
    // full content.
    void WriteConfig(const QByteArray& content) {
        QFile file(dir.filePath(QStringLiteral("config.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
    RecordingPresenter recorder;
};

TEST_F(PrepareMainWindowTest, StartHiddenDecidesWhetherTheWindowIsShown) {
    const struct {
        const char* name;
        // nullopt means that no file is written at all, which differs from an empty one.
        std::optional<QByteArray> config;
        bool show;
    } cases[] = {
        {"NoConfigIni", std::nullopt, true},
        {"Hidden", QByteArray("[ui]\nstarthidden = 0x1\n"), false},
        {"ExplicitlyShown", QByteArray("[UI]\nStartHidden=0\n"), true},
        {"NotAnInteger", QByteArray("[UI]\nStartHidden=true\n"), true},
    };
    for (const auto& c : cases) {
        // All rows share one directory, so a file left by the row before would decide this one.
        QFile::remove(dir.filePath(QStringLiteral("config.ini")));
        if (c.config) WriteConfig(*c.config);
        pd::PreparedWindow prepared = pd::PrepareMainWindow(*app(), dir.path());
        ASSERT_NE(prepared.form, nullptr) << c.name;
        EXPECT_EQ(prepared.show, c.show) << c.name;
        // The preparation only reports the decision in `show`; making the window visible is left
        // to its caller.
        EXPECT_FALSE(prepared.form->isVisible()) << c.name << ": start-up shows the window only afterwards";
        EXPECT_TRUE(recorder.boxes.empty()) << c.name << ": the style is found, nothing is reported";
        EXPECT_FALSE(qApp->styleSheet().isEmpty()) << c.name << ": the look is applied";
    }
}

TEST_F(PrepareMainWindowTest, UnderTheLookEveryControlKeepsTheWindowsFont) {
    pd::PreparedWindow prepared = pd::PrepareMainWindow(*app(), dir.path());
    ASSERT_NE(prepared.form, nullptr);
    // Style sheet rules reach a widget when it is polished, at the latest on being shown, so the
    // fonts are read after this.
    prepared.form->show();
    const QStringList families = prepared.form->font().families();
    ASSERT_FALSE(families.isEmpty());
    for (const char* name : {"Panel1", "Splitter1", "Splitter2", "ListBox1", "TreeView1", "Panel2", "Panel3", "Memo1",
                             "Edit1", "Button1", "Button2", "Button3", "Button4"}) {
        const auto* control = prepared.form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        // Compared as joined lists, so a control that keeps the first family but loses a fallback
        // also fails.
        EXPECT_EQ(control->font().families().join(u", ").toStdString(), families.join(u", ").toStdString()) << name;
        EXPECT_EQ(control->font().pixelSize(), 12) << name;
    }
    // Qt's own dialogs too.
    const QFileDialog dialog;
    // Neither has a parent to inherit from, so they show whether the font was set for the
    // application and not just for the window.
    const QMessageBox box;
    EXPECT_EQ(dialog.font().families().join(u", ").toStdString(), families.join(u", ").toStdString());
    EXPECT_EQ(box.font().families().join(u", ").toStdString(), families.join(u", ").toStdString());
}

TEST_F(PrepareMainWindowTest, AConfigIniThatIsNotUtf8EndsStartUpBeforeTheWindow) {
    // The byte 0xFE cannot occur in UTF-8, so decoding fails before any value is judged.
    WriteConfig("[UI]\nStartHidden=\xFE\n");
    try {
        pd::PrepareMainWindow(*app(), dir.path());
        FAIL() << "expected a failure";
    } catch (...) {
        // What start-up does with it: the error box captioned with the title.
        app()->showException(std::current_exception());
    }
    // Exactly one box: the preparation must throw without also reporting the error itself.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].caption, QStringLiteral("Tessaline"));
    EXPECT_EQ(recorder.boxes[0].icon, pd::MessagePresenter::Icon::Error);
    EXPECT_TRUE(recorder.boxes[0].text.contains(QStringLiteral("config.ini"))) << recorder.boxes[0].text.toStdString();
    // topLevelWidgets lists hidden windows too, so this also rules out one that was created but
    // not shown.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no window was created";
}

}  // namespace
