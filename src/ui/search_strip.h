#pragma once

#include <QRect>
#include <QWidget>

namespace pd {

// Where the strip above the transcript puts the search box and the four
// buttons. From kFullWidth on they stand exactly where the form places them;
// below that the search box gives way, down to kSmallestSearchBox, and the
// buttons keep their order right of it, so that they stay whole.
struct StripPlaces {
    static constexpr int kFullWidth = 633;
    static constexpr int kSmallestSearchBox = 100;
    // The strip's narrowest width: the margins, the smallest search box and both button columns.
    static int minimumWidth();
    // The places at a strip `width` pixels wide.
    static StripPlaces at(int width);

    QRect edit1;
    QRect button1, button2, button3, button4;
};

// The strip itself: places its search box and buttons as above whenever its
// width changes.
class SearchStrip final : public QWidget {
    Q_OBJECT

public:
    explicit SearchStrip(QWidget* parent);
    void setControls(QWidget* edit1, QWidget* button1, QWidget* button2, QWidget* button3, QWidget* button4);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();

    QWidget* edit1_ = nullptr;
    QWidget* button1_ = nullptr;
    QWidget* button2_ = nullptr;
    QWidget* button3_ = nullptr;
    QWidget* button4_ = nullptr;
};

}  // namespace pd
