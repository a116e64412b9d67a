#pragma once

#include <QStyledItemDelegate>

namespace pd {

// Draws each entry of a list or tree on one line: a line break in the text
// shows as a space (the text itself stays as it is, for the accessible name
// too). With `cutToWidth`, every row is as wide as the view and a longer
// text is cut with "…", whatever its row; a cut row tells its whole text as
// a tooltip.
class OneLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Width { Text, View };
    OneLineDelegate(Width width, QObject* parent);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    Width width_;
};

}  // namespace pd
