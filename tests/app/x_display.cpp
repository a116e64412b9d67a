/*
 * Finds another process's window by walking the X server's window tree and comparing title and
 * process id, then reports its place on the root window or sends it a close request. The
 * constructor opens the connection the other methods use and the destructor closes it. Those
 * methods pass the connection to Xlib unchecked, so call isOpen() first.
 */
#include "x_display.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// XQueryTree gives only direct children, so this recurses. Each window comes before those below
// it, and a failed query leaves just the window itself.
std::vector<::Window> AllWindows(Display* display, ::Window from) {
    std::vector<::Window> found{from};
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            const std::vector<::Window> below = AllWindows(display, children[i]);
            found.insert(found.end(), below.begin(), below.end());
        }
        if (children) XFree(children);
    }
    return found;
}

QByteArray Title(Display* display, ::Window window) {
    XTextProperty property{};
    if (XGetWMName(display, window, &property) == 0 || !property.value) return {};
    QByteArray title(reinterpret_cast<const char*>(property.value), static_cast<qsizetype>(property.nitems));
    XFree(property.value);
    return title;
}

qint64 ProcessId(Display* display, ::Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    qint64 pid = -1;
    // Asks for one 32-bit item. Xlib hands format 32 data back as an array of longs, even where a
    // long has 64 bits, hence the unsigned long read below. A window without the property gives
    // -1.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (format == 32 && count == 1) pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

}  // namespace

XDisplay::XDisplay() : display_(XOpenDisplay(nullptr)) {}

XDisplay::~XDisplay() {
    if (display_) XCloseDisplay(display_);
}

QRect XDisplay::rootGeometry() const {
    const int screen = XDefaultScreen(display_);
    return {0, 0, XDisplayWidth(display_, screen), XDisplayHeight(display_, screen)};
}

std::optional<XDisplay::Window> XDisplay::FindWindow(const QByteArray& title, qint64 pid) const {
    const ::Window root = XDefaultRootWindow(display_);
    for (::Window window : AllWindows(display_, root)) {
        if (Title(display_, window) != title || ProcessId(display_, window) != pid) continue;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) == 0) continue;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        // The attributes place a window relative to its parent, which may be a window manager's
        // frame, so its origin is translated to the root window instead.
        XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child);
        return Window{window, QRect(x, y, attributes.width, attributes.height), attributes.map_state == IsViewable};
    }
    return std::nullopt;
}

std::optional<XDisplay::Window> XDisplay::WaitForViewableWindow(const QByteArray& title, qint64 pid,
                                                                int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    // Looks once before testing the deadline, so a timeout of 0 still finds a window that is
    // already viewable.
    do {
        if (auto window = FindWindow(title, pid); window && window->viewable) return window;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

void XDisplay::RequestClose(unsigned long window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    // Nothing here waits for a reply, so without the flush the request could stay in Xlib's output
    // buffer.
    XFlush(display_);
}
