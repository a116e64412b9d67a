/*
 * Filters mouse events at an item view's viewport, where returning true swallows the event before
 * the view handles it.
 */
#include "ui/left_button_only.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace pd {

void LeftButtonOnly::install(QAbstractItemView& view) {
    // The view is the filter's parent and deletes it.
    view.viewport()->installEventFilter(new LeftButtonOnly(&view));
}

bool LeftButtonOnly::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
        case QEvent::MouseMove: {
            // A move with another button held would drag a selection.
            const Qt::MouseButtons held = static_cast<QMouseEvent*>(event)->buttons();
            // Right alone held gives true and drops the move; left with right, or no button,
            // passes.
            return held != Qt::NoButton && !held.testFlag(Qt::LeftButton);
        }
        default:
            return false;
    }
}

}  // namespace pd
