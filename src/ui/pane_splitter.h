#pragma once

#include <QSplitter>

namespace pd {

// Two panes with a bar between them, sized as the window's splitters are:
// the first pane keeps the size the user gave it when the splitter itself is
// resized, the second takes the difference and never goes below its own
// minimum size. Dragged below kPaneMinimum, the first pane snaps shut; dragged
// back out, it opens again.
class PaneSplitter final : public QSplitter {
    Q_OBJECT

public:
    static constexpr int kPaneMinimum = 30;

    PaneSplitter(Qt::Orientation orientation, QWidget* parent);

    // Puts `first` and `second` in place, with the bar `handle` pixels thick and
    // the first pane `firstSize` pixels long.
    void setPanes(QWidget* first, QWidget* second, int handle, int firstSize);
    // Whether the first pane's size counts in the splitter's minimum size, so
    // that a window holding it keeps that pane whole at its smallest.
    void setFirstPaneKeptAtMinimum(bool kept) { keptAtMinimum_ = kept; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void barMoved(int position);
    int along(const QSize& size) const { return orientation() == Qt::Horizontal ? size.width() : size.height(); }
    int secondMinimum() const;
    // Places the bar after a first pane of `first` pixels, as far as the second pane allows.
    void placeBar(int first);

    int firstSize_ = 0;
    bool keptAtMinimum_ = false;
};

}  // namespace pd
