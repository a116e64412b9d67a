#include "app/startup.h"

#include "app/executable_path.h"
#include "app/guarded_application.h"
#include "app/instance_guard.h"
#include "app/instance_name.h"
#include "app/startup_config.h"
#include "app/visual_style.h"
#include "ui/main_window.h"

namespace pd {

PreparedWindow PrepareMainWindow(GuardedApplication& app, const QString& appDir) {
    PreparedWindow prepared;
    prepared.show = !ReadStartHiddenFile(appDir + QStringLiteral("/config.ini"));
    TrySetStyle(app, u"Windows10 SlateGray", app.presenter());
    prepared.form = std::make_unique<TForm1>();
    return prepared;
}

int RunViewer(char* programName) {
    const QString executable = ExecutablePath();
    auto instance = InstanceGuard::Acquire(InstanceName(executable));
    if (!instance) return 0;  // another copy runs: leave at once, in silence

    // Only the program name reaches Qt: the command line is not read, so no
    // Qt option on it can change how the program starts.
    static char fallbackName[] = "parleydeck";
    static int argc = 1;
    static char* argv[] = {programName ? programName : fallbackName, nullptr};
    GuardedApplication app(argc, argv);
    {
        std::unique_ptr<TForm1> form;
        try {
            PreparedWindow prepared = PrepareMainWindow(app, DirectoryOf(executable));
            form = std::move(prepared.form);
            if (prepared.show) form->show();
            GuardedApplication::exec();
        } catch (...) {
            app.ShowException(std::current_exception());
        }
        // The claim goes before the window's clean-up.
        instance.reset();
    }
    return 0;
}

}  // namespace pd
