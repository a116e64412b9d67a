#pragma once

#include "search/term_occurrences.h"

#include <QPlainTextEdit>
#include <QRectF>

#include <memory>
#include <vector>

class QTextDocument;

namespace pd {

// The transcript pane: a plain-text editor that marks spans of its text (a
// search's hits). A mark is painted, not a format of the text: a tint under
// the glyphs and a frame around them, so every glyph keeps its own colour
// (a yellow emoji on a yellow mark would vanish) and marking costs nothing
// to lay out, however long the line. Marks follow the text when it is edited.
class TranscriptEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TranscriptEdit(QWidget* parent = nullptr);

    // Marks `spans` of the text, in order and not overlapping; empty: none.
    void setMarks(std::vector<TextSpan> spans);
    const std::vector<TextSpan>& marks() const { return marks_; }

    // The viewport rectangles the marks in sight cover, one per line a mark
    // runs on.
    std::vector<QRectF> visibleMarkRects();

    // Puts `document`, a plain-text document whose text begins with the text
    // shown, in place of the one shown; the caret, the selection, the lines
    // in sight and the marks stay where they are in the text.
    void adoptDocument(std::unique_ptr<QTextDocument> document);
    // Puts `text`, which begins with the text shown, in place of it; the rest
    // stays as adoptDocument keeps it.
    void replaceText(const QString& text);

    // Lays out the lines in sight now rather than in the next paint.
    void layOutTextInSight();

    static QColor markTint();
    static QColor markFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the caret, the selection and the lines in sight are in the text.
    struct Place {
        int position = 0;
        int anchor = 0;
        int topBlock = 0;
        int lineInTop = 0;  // the first line in sight within topBlock
    };
    Place place();
    void restorePlace(const Place& place);
    void followEdit(int position, int removed, int added);

    std::vector<TextSpan> marks_;
};

}  // namespace pd
