#pragma once

#include <QStringView>

namespace pd {

// Spaces (U+0020 only), optional sign, digits with an optional fraction (one
// of the two digit groups may be empty, not both), optional exponent, spaces.
// After leading spaces, NAN, INF, +INF or -INF in any case give NaN or an
// infinity. Anything else gives `def`. Independent of the locale.
double StrToFloatDef(QStringView text, double def);

}  // namespace pd
