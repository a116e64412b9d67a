#pragma once

#include <QString>

namespace pd {

// The caption of every error box.
inline constexpr char16_t kErrorBoxCaption[] = u"Tessaline";

// The text of the error box: the message, with "." added when its last
// UTF-16 code unit sorts above ".".
QString ErrorBoxText(const QString& message);

}  // namespace pd
