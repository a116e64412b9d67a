#pragma once

#include <QString>

namespace pd {

// A text as a control that draws one line shows it: each line break (CR LF,
// a lone CR or LF, a line or paragraph separator) becomes one space. The
// list and the tree draw titles this way; the text itself stays as it is.
QString OneLine(const QString& text);

}  // namespace pd
