#include "ui/transcript_edit.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace pd {

TranscriptEdit::TranscriptEdit(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, &TranscriptEdit::followEdit);
}

void TranscriptEdit::setMarks(std::vector<TextSpan> spans) {
    marks_ = std::move(spans);
    viewport()->update();
}

// Amber: a tint light text and colour glyphs both stand out on, under a
// frame that shows the mark's edges whatever the glyphs' colours.
QColor TranscriptEdit::markTint() { return QColor(0xFF, 0xC1, 0x07, 0x59); }
QColor TranscriptEdit::markFrame() { return QColor(0xFF, 0xD5, 0x4F); }

void TranscriptEdit::followEdit(int position, int removed, int added) {
    if (marks_.empty()) return;
    // A mark the edit touches goes; those after it move with the text.
    const qsizetype editEnd = position + removed;
    std::vector<TextSpan> kept;
    kept.reserve(marks_.size());
    for (const TextSpan& mark : marks_) {
        if (mark.start + mark.length <= position) {
            kept.push_back(mark);
        } else if (mark.start >= editEnd) {
            kept.push_back({mark.start + added - removed, mark.length});
        }
    }
    marks_ = std::move(kept);
}

TranscriptEdit::Place TranscriptEdit::place() {
    const QTextCursor caret = textCursor();
    const QTextBlock top = firstVisibleBlock();
    return {caret.position(), caret.anchor(), top.blockNumber(), verticalScrollBar()->value() - top.firstLineNumber()};
}

void TranscriptEdit::restorePlace(const Place& place) {
    if (place.position != 0 || place.anchor != 0) {
        QTextCursor same(document());
        same.setPosition(place.anchor);
        same.setPosition(place.position, QTextCursor::KeepAnchor);
        setTextCursor(same);
    }
    if (place.topBlock != 0 || place.lineInTop != 0) {
        const QTextBlock block = document()->findBlockByNumber(place.topBlock);
        // A line within the block counts once the block is laid out.
        if (place.lineInTop != 0) (void)blockBoundingRect(block);
        verticalScrollBar()->setValue(block.firstLineNumber() + place.lineInTop);
    }
}

void TranscriptEdit::adoptDocument(std::unique_ptr<QTextDocument> document) {
    const Place kept = place();
    QTextDocument* previous = this->document();
    // The first document is the editor's own, which setDocument deletes.
    const bool ours = previous->parent() == this;
    disconnect(previous, &QTextDocument::contentsChange, this, &TranscriptEdit::followEdit);
    document->setParent(this);
    QTextDocument* adopted = document.release();
    setDocument(adopted);
    if (ours) delete previous;
    connect(adopted, &QTextDocument::contentsChange, this, &TranscriptEdit::followEdit);
    restorePlace(kept);
}

void TranscriptEdit::replaceText(const QString& text) {
    const Place kept = place();
    std::vector<TextSpan> marks = std::move(marks_);  // the marks are of the same text
    marks_.clear();
    setPlainText(text);
    marks_ = std::move(marks);
    restorePlace(kept);
}

void TranscriptEdit::layOutTextInSight() {
    const QPointF offset = contentOffset();
    const qreal bottom = viewport()->rect().bottom();
    // Finding where a block lies lays it out.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next())
        if (blockBoundingGeometry(block).translated(offset).top() > bottom) break;
}

std::vector<QRectF> TranscriptEdit::visibleMarkRects() {
    std::vector<QRectF> rects;
    if (marks_.empty()) return rects;
    const QPointF offset = contentOffset();
    const qreal bottom = viewport()->rect().bottom();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        // Lays the block out when it is not yet.
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > bottom) break;
        if (!block.isVisible()) continue;
        const qsizetype blockStart = block.position();
        const QTextLayout* layout = block.layout();
        // Line by line, only those in sight: one long line of text wraps into
        // thousands, each mark into one or two of them.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = box.top() + line.y();
            if (top > bottom) break;
            if (top + line.height() < 0) continue;
            const qsizetype lineStart = blockStart + line.textStart();
            const qsizetype lineEnd = lineStart + line.textLength();
            auto mark = std::lower_bound(marks_.begin(), marks_.end(), lineStart,
                                         [](const TextSpan& m, qsizetype at) { return m.start + m.length <= at; });
            for (; mark != marks_.end() && mark->start < lineEnd; ++mark) {
                const qreal left = line.cursorToX(static_cast<int>(std::max(mark->start, lineStart) - blockStart));
                const qreal right =
                    line.cursorToX(static_cast<int>(std::min(mark->start + mark->length, lineEnd) - blockStart));
                rects.emplace_back(QPointF(box.left() + std::min(left, right), top),
                                   QPointF(box.left() + std::max(left, right), top + line.height()));
            }
        }
    }
    return rects;
}

void TranscriptEdit::paintEvent(QPaintEvent* event) {
    const std::vector<QRectF> rects = visibleMarkRects();
    if (!rects.empty()) {
        // The tint first, under the glyphs.
        QPainter painter(viewport());
        for (const QRectF& rect : rects) painter.fillRect(rect, markTint());
    }
    QPlainTextEdit::paintEvent(event);
    if (!rects.empty()) {
        QPainter painter(viewport());
        painter.setPen(QPen(markFrame(), 1));
        for (const QRectF& rect : rects) painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace pd
