#pragma once

#include <QEvent>

#include <exception>
#include <utility>

namespace pd {

// An exception raised by one of the window's handlers, on its way to the
// application object, which shows it in the error box.
class HandlerFailureEvent final : public QEvent {
public:
    static QEvent::Type eventType();

    explicit HandlerFailureEvent(std::exception_ptr error);
    const std::exception_ptr& error() const { return error_; }

private:
    std::exception_ptr error_;
};

// Hands `error` to the application object (a HandlerFailureEvent, sent at
// once); warns on standard error when nothing there takes it.
void ReportHandlerFailure(std::exception_ptr error);

// Wraps a handler for QObject::connect. Qt's widget code is built without
// exceptions, so an exception must not unwind through it (its clean-up would
// be skipped); the wrapper stops it at the handler's edge and reports it.
template <class Handler>
auto Guarded(Handler handler) {
    return [handler = std::move(handler)]() {
        try {
            handler();
        } catch (...) {
            ReportHandlerFailure(std::current_exception());
        }
    };
}

}  // namespace pd
