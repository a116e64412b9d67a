#pragma once

#include "app/message_presenter.h"

#include <QApplication>

#include <exception>

namespace pd {

// The application object. Every exception that leaves an event handler ends
// here and is shown in the error box; the event loop then goes on. The
// window's handlers hand theirs over as a HandlerFailureEvent; anything else
// is caught around the delivery of each event.
class GuardedApplication final : public QApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    bool event(QEvent* event) override;

    // The error box for `error`: caption kErrorBoxCaption ("Tessaline"), the
    // error icon, and the exception's message with the closing "." rule.
    void showException(const std::exception_ptr& error);

    MessagePresenter& presenter() const { return *presenter_; }
    // Replaces where boxes go; nullptr restores the modal message box.
    void setPresenter(MessagePresenter* presenter);

private:
    MessageBoxPresenter messageBox_;
    MessagePresenter* presenter_ = &messageBox_;
};

}  // namespace pd
