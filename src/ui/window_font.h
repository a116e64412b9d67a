#pragma once

#include <QFont>

namespace pd {

// The one face of the window and of Qt's own dialogs: it has Latin and
// Japanese glyphs alike, so that no text is drawn partly in a fallback face
// of another weight and height (a face without Japanese, Segoe UI among
// them, would mix two), and colour emoji come from the emoji face next in
// line. Characters 12 pixels high.
QFont WindowFont();

}  // namespace pd
