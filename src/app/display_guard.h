#pragma once

namespace pd {

// While it lives (around making the application object): when Qt's platform
// cannot reach a display, Qt would print several lines and abort the process
// (exit code 134). Instead the program says so in one line on standard error
// and ends with exit code 0. Qt's other messages of that time are held back
// and passed on once the guard goes.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

// The line printed when no display can be reached.
const char* NoDisplayLine();

}  // namespace pd
