/*
 * Carries a caught exception to the application object inside a custom event.
 */
#include "ui/guarded_handler.h"

#include <QCoreApplication>

#include <cstdio>

namespace pd {

QEvent::Type HandlerFailureEvent::eventType() {
    // Registered on the first call; later calls return the same number, so a receiver can compare
    // against it.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

HandlerFailureEvent::HandlerFailureEvent(std::exception_ptr error) : QEvent(eventType()), error_(std::move(error)) {}

void ReportHandlerFailure(std::exception_ptr error) {
    HandlerFailureEvent event(std::move(error));
    QCoreApplication* app = QCoreApplication::instance();
    // sendEvent delivers before returning, so the event can live on the stack.
    if (!app || !QCoreApplication::sendEvent(app, &event))
        std::fputs("parleydeck: a handler failed and nothing showed the error\n", stderr);
}

}  // namespace pd
