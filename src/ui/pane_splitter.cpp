#include "ui/pane_splitter.h"

#include <algorithm>

namespace pd {

PaneSplitter::PaneSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    connect(this, &QSplitter::splitterMoved, this, [this](int position, int) { barMoved(position); });
}

void PaneSplitter::setPanes(QWidget* first, QWidget* second, int handle, int firstSize) {
    setHandleWidth(handle);
    addWidget(first);
    addWidget(second);
    // Qt would hold the first pane at its minimum and shut it only below half
    // of that; the pane is let down to one pixel and snapped shut below
    // kPaneMinimum here instead.
    if (orientation() == Qt::Horizontal)
        first->setMinimumWidth(1);
    else
        first->setMinimumHeight(1);
    setCollapsible(0, true);
    setCollapsible(1, false);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    firstSize_ = firstSize;
    placeBar(firstSize);
}

int PaneSplitter::secondMinimum() const {
    const QWidget* second = widget(1);
    if (!second) return 0;
    // As Qt's layouts read it: the minimum size that was set, else the hint.
    const int set = along(second->minimumSize());
    return set > 0 ? set : along(second->minimumSizeHint());
}

QSize PaneSplitter::minimumSizeHint() const {
    QSize across;
    for (int i = 0; i < count(); ++i) across = across.expandedTo(widget(i)->minimumSizeHint());
    const int length = (keptAtMinimum_ ? firstSize_ : 0) + handleWidth() + secondMinimum();
    return orientation() == Qt::Horizontal ? QSize(length, across.height()) : QSize(across.width(), length);
}

void PaneSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    // Qt shares a change of size between the panes; the first one keeps its own.
    placeBar(firstSize_);
}

void PaneSplitter::barMoved(int position) {
    if (position < kPaneMinimum) position = 0;
    firstSize_ = position;
    placeBar(position);
    if (keptAtMinimum_) updateGeometry();  // the window's minimum follows
}

void PaneSplitter::placeBar(int first) {
    if (count() != 2) return;
    const int room = std::max(0, along(size()) - handleWidth());
    first = std::clamp(first, 0, std::max(0, room - secondMinimum()));
    // Too little room left for a readable first pane: it shuts.
    if (first < kPaneMinimum) first = 0;
    setSizes({first, room - first});
}

}  // namespace pd
