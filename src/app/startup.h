#pragma once

#include <QString>

#include <memory>

namespace pd {

class GuardedApplication;
class TForm1;

// What start-up prepares once the application object exists.
struct PreparedWindow {
    std::unique_ptr<TForm1> form;
    bool show = true;  // the negation of StartHidden
};

// Reads config.ini in `appDir`, applies the visual style and creates the main
// window (not shown yet). Throws what reading config.ini throws.
PreparedWindow PrepareMainWindow(GuardedApplication& app, const QString& appDir);

// The whole start-up: the single-instance claim, the application object, the
// window and the event loop. Returns the process exit code, 0 on every path.
// `programName` is argv[0], handed to Qt as the only argument.
int RunViewer(char* programName);

}  // namespace pd
