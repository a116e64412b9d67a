#pragma once

#include <QObject>

class QAbstractItemView;

namespace pd {

// Lets only the left button reach the entries of an item view: a right or
// middle click (or drag) selects nothing and shows nothing, so a stray click
// never changes the conversation shown. Keys are not affected.
class LeftButtonOnly final : public QObject {
    Q_OBJECT

public:
    // Watches `view`'s viewport for as long as the view lives.
    static void install(QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace pd
