/*
 * Shows messages in a modal box, whose exec blocks until the user closes it.
 */
#include "app/message_presenter.h"

#include <QMessageBox>

namespace pd {

void MessageBoxPresenter::show(Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::Warning, caption, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace pd
