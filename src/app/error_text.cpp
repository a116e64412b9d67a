/*
 * Closes an error message with "."; "Done!" stays as it is, since "!" sorts below ".".
 */
#include "app/error_text.h"

namespace pd {

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') return message + u'.';
    return message;
}

}  // namespace pd
