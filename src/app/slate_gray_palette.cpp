/*
 * Builds the palette from five shared colours and some shades used once. Roles are first set for
 * every colour group, then the disabled group's text is muted.
 */
#include "app/slate_gray_palette.h"

#include <QColor>

namespace pd {

QPalette SlateGrayPalette() {
    const QColor surface(0x4b, 0x57, 0x63);
    const QColor field(0x3a, 0x44, 0x4e);
    const QColor text(0xe8, 0xec, 0xf0);
    const QColor muted(0x98, 0xa4, 0xaf);
    const QColor selection(0x6c, 0x8c, 0xa8);

    QPalette p;
    // Without a group argument, setColor writes the active, inactive and disabled groups alike.
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, field);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Button, QColor(0x5a, 0x67, 0x74));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, selection);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, field);
    p.setColor(QPalette::ToolTipText, text);
    // The bevel shades run from light to dark around the button colour: red falls from 0x6e and
    // 0x60 through the button's 0x5a to 0x40, 0x33 and 0x22.
    p.setColor(QPalette::Light, QColor(0x6e, 0x7a, 0x86));
    p.setColor(QPalette::Midlight, QColor(0x60, 0x6c, 0x78));
    p.setColor(QPalette::Mid, QColor(0x40, 0x4a, 0x54));
    p.setColor(QPalette::Dark, QColor(0x33, 0x3b, 0x43));
    p.setColor(QPalette::Shadow, QColor(0x22, 0x28, 0x2e));
    p.setColor(QPalette::Link, QColor(0x9c, 0xc4, 0xe4));
    // Must follow the calls above, which would otherwise overwrite the disabled entries with the
    // normal text colour.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

}  // namespace pd
