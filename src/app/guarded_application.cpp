/*
 * Brings exceptions from event handling to one error box. Those that escape a delivery are caught
 * in notify, while those handed over as events are unpacked in event; both end in showException,
 * which sends the text to the current presenter.
 */
#include "app/guarded_application.h"

#include "app/error_text.h"
#include "base/exception_message.h"
#include "base/version.h"
#include "ui/guarded_handler.h"

namespace pd {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The version record, from the project's one version number; the desktop
    // file name lets a desktop match the window to its menu entry.
    setApplicationName(QStringLiteral(PARLEYDECK_PRODUCT_NAME));
    setApplicationVersion(QStringLiteral(PARLEYDECK_VERSION));
    setDesktopFileName(QStringLiteral(PARLEYDECK_APP_ID));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
        // The event counts as not handled, and the loop goes on with the next one.
        return false;
    }
}

bool GuardedApplication::event(QEvent* event) {
    if (event->type() == HandlerFailureEvent::eventType()) {
        // The cast relies on this event type being used by HandlerFailureEvent alone.
        showException(static_cast<HandlerFailureEvent*>(event)->error());
        return true;
    }
    return QApplication::event(event);
}

void GuardedApplication::showException(const std::exception_ptr& error) {
    presenter_->show(MessagePresenter::Icon::Error, QString::fromUtf16(kErrorBoxCaption),
                     ErrorBoxText(ExceptionMessage(error)));
}

void GuardedApplication::setPresenter(MessagePresenter* presenter) {
    // The presenter is not owned: it must outlive its use here or be replaced first.
    presenter_ = presenter ? presenter : &messageBox_;
}

}  // namespace pd
