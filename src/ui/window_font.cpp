/*
 * Lists the text face before the emoji face and sizes both in pixels.
 */
#include "ui/window_font.h"

#include <QStringList>

namespace pd {

QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(12);
    return font;
}

}  // namespace pd
