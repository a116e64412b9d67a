/*
 * While it lives, filters the events of the application object, rethrows the exception carried by
 * a HandlerFailureEvent to learn its type, and keeps the message for a test to read.
 */
#pragma once

#include "base/failure.h"
#include "ui/guarded_handler.h"

#include <QApplication>
#include <QObject>
#include <QStringList>

#include <exception>

// Catches what a handler hands to the application object for the error box.
class ErrorBoxRecorder final : public QObject {
public:
    ErrorBoxRecorder() { qApp->installEventFilter(this); }
    ~ErrorBoxRecorder() override { qApp->removeEventFilter(this); }
    QStringList messages;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == pd::HandlerFailureEvent::eventType()) {
            try {
                std::rethrow_exception(static_cast<pd::HandlerFailureEvent*>(event)->error());
            } catch (const pd::Failure& e) {
                messages << e.message();
            } catch (...) {
                messages << QStringLiteral("<not a Failure>");
            }
            // Returning true ends delivery here, so the application object does not handle the
            // event too.
            return true;
        }
        return false;
    }
};
