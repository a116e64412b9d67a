#pragma once

#include <QPalette>

namespace pd {

// The colours of the "Windows10 SlateGray" look: blue-grey surfaces, light
// text, a muted steel-blue selection.
QPalette SlateGrayPalette();

}  // namespace pd
