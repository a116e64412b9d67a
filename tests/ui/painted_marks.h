#pragma once

#include "ui/transcript_edit.h"

#include <QImage>
#include <QRect>

// How many marks in sight `edit` paints: their frame is drawn within the
// place of each on the pane.
inline int PaintedMarks(pd::TranscriptEdit& edit) {
    const QImage shown = edit.viewport()->grab().toImage();
    int painted = 0;
    for (const QRectF& place : edit.visibleMarkRects()) {
        const QRect pixels = place.toAlignedRect().intersected(shown.rect());
        bool framed = false;
        for (int y = pixels.top(); y <= pixels.bottom() && !framed; ++y)
            for (int x = pixels.left(); x <= pixels.right() && !framed; ++x)
                framed = shown.pixelColor(x, y) == pd::TranscriptEdit::markFrame();
        painted += framed ? 1 : 0;
    }
    return painted;
}
