/*
 * Computes pixel rectangles for a search box and four buttons from the strip's width alone, then
 * applies them to the widgets. Both handing over the controls and each resize lead to the same
 * placement step, so the order in which they happen does not matter.
 */
#include "ui/search_strip.h"

#include <algorithm>

namespace pd {
namespace {

// The form's places at the full width: the search box on the first row, the
// buttons in two columns right of it, on two rows.
constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kButtonWidth = 129;
constexpr int kRowHeight = 23;
constexpr int kFirstRow = 8;
constexpr int kSecondRow = 37;
constexpr int kFullSearchBox = 351;

}  // namespace

int StripPlaces::minimumWidth() { return kMargin + kSmallestSearchBox + 2 * (kGap + kButtonWidth) + kMargin; }

StripPlaces StripPlaces::at(int width) {
    // All but the search box takes 382 - 100 = 282 pixels. At width 500 the box gets 218, the
    // columns start at 230 and 365, and the last button ends at 494, leaving the margin.
    const int searchBox = std::clamp(width - (minimumWidth() - kSmallestSearchBox), kSmallestSearchBox, kFullSearchBox);
    const int firstColumn = kMargin + searchBox + kGap;
    const int secondColumn = firstColumn + kButtonWidth + kGap;
    StripPlaces places;
    places.edit1 = QRect(kMargin, kFirstRow, searchBox, kRowHeight);
    places.button3 = QRect(firstColumn, kFirstRow, kButtonWidth, kRowHeight);
    places.button4 = QRect(secondColumn, kFirstRow, kButtonWidth, kRowHeight);
    places.button2 = QRect(firstColumn, kSecondRow, kButtonWidth, kRowHeight);
    places.button1 = QRect(secondColumn, kSecondRow, kButtonWidth, kRowHeight);
    return places;
}

SearchStrip::SearchStrip(QWidget* parent) : QWidget(parent) { setMinimumWidth(StripPlaces::minimumWidth()); }

// Parents are left unchanged, and the rectangles are relative to each control's parent.
void SearchStrip::setControls(QWidget* edit1, QWidget* button1, QWidget* button2, QWidget* button3, QWidget* button4) {
    edit1_ = edit1;
    button1_ = button1;
    button2_ = button2;
    button3_ = button3;
    button4_ = button4;
    placeControls();
}

void SearchStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void SearchStrip::placeControls() {
    // A resize can come before setControls; this one pointer stands for all five, so they must be
    // set together.
    if (!edit1_) return;
    const StripPlaces places = StripPlaces::at(width());
    edit1_->setGeometry(places.edit1);
    button1_->setGeometry(places.button1);
    button2_->setGeometry(places.button2);
    button3_->setGeometry(places.button3);
    button4_->setGeometry(places.button4);
}

}  // namespace pd
