#include "ui/one_line_delegate.h"

#include "view/one_line.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

namespace pd {

OneLineDelegate::OneLineDelegate(Width width, QObject* parent) : QStyledItemDelegate(parent), width_(width) {}

QString OneLineDelegate::displayText(const QVariant& value, const QLocale& /*locale*/) const {
    return OneLine(value.toString());
}

QSize OneLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A row asks for no width of its own, so the view makes every row as wide
    // as itself and never scrolls sideways; the text is cut to fit.
    if (width_ == Width::View) size.setWidth(0);
    return size;
}

bool OneLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    const QRect textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    // The style's own text margin on either side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    if (item.fontMetrics.horizontalAdvance(item.text) + 2 * margin > textArea.width()) {
        QToolTip::showText(event->globalPos(), item.text, view, view->visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace pd
