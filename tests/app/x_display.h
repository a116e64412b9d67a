#pragma once

#include <QByteArray>
#include <QRect>

#include <memory>
#include <optional>

// A client of the X server named by $DISPLAY, for looking at another
// process's windows from outside and asking one to close, as a window
// manager's close box does.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    QRect rootGeometry() const;

    struct Window {
        unsigned long id;
        QRect geometry;  // on the root window
        bool viewable;
    };
    // The first window titled `title` that belongs to process `pid`.
    std::optional<Window> FindWindow(const QByteArray& title, qint64 pid) const;
    // Waits until such a window is viewable; none when the time runs out.
    std::optional<Window> WaitForViewableWindow(const QByteArray& title, qint64 pid, int timeoutMs) const;
    // Sends the window the close request of the close box (WM_DELETE_WINDOW).
    void RequestClose(unsigned long window) const;

private:
    struct _XDisplay* display_ = nullptr;
};
