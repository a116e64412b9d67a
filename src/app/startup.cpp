#include "app/startup.h"

#include "app/display_guard.h"
#include "app/executable_path.h"
#include "app/guarded_application.h"
#include "app/instance_guard.h"
#include "app/instance_name.h"
#include "app/no_saved_settings.h"
#include "app/qt_translations.h"
#include "app/startup_config.h"
#include "app/visual_style.h"
#include "ui/main_window.h"
#include "ui/window_font.h"

#include <QApplication>

namespace pd {

PreparedWindow PrepareMainWindow(GuardedApplication& app, const QString& appDir) {
    PreparedWindow prepared;
    prepared.show = !ReadStartHiddenFile(appDir + QStringLiteral("/config.ini"));
    // Qt's own dialogs and boxes draw in the window's face too.
    QApplication::setFont(WindowFont());
    TrySetStyle(app, u"Windows10 SlateGray", app.presenter());
    prepared.form = std::make_unique<TForm1>();
    return prepared;
}

int RunViewer(char* programName) {
    // Only the program name reaches Qt: the command line is not read, so no
    // Qt option on it can change how the program starts.
    static char fallbackName[] = "parleydeck";
    static int argc = 1;
    static char* argv[] = {programName ? programName : fallbackName, nullptr};

    std::unique_ptr<InstanceGuard> instance;
    std::unique_ptr<GuardedApplication> app;
    std::unique_ptr<TForm1> form;
    try {
        const QString executable = ExecutablePath();
        instance = InstanceGuard::acquire(InstanceName(executable));
        if (!instance) return 0;  // another copy runs: leave at once, in silence

        {
            const DisplayGuard display;
            app = std::make_unique<GuardedApplication>(argc, argv);
        }
        KeepNoSavedSettings();
        // Before any window or box exists, so every one of them has the texts.
        UseJapaneseFormats();
        InstallQtTranslations(*app);
        PreparedWindow prepared = PrepareMainWindow(*app, DirectoryOf(executable));
        form = std::move(prepared.form);
        if (prepared.show) form->show();
        GuardedApplication::exec();
    } catch (...) {
        if (!app) {
            const DisplayGuard display;
            app = std::make_unique<GuardedApplication>(argc, argv);
            InstallQtTranslations(*app);
        }
        app->showException(std::current_exception());
    }
    // The claim goes before the window's clean-up; the window before the application object.
    instance.reset();
    form.reset();
    return 0;
}

}  // namespace pd
