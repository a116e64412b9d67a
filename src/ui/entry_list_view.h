#pragma once

#include "ui/entry_list_model.h"

#include <QListView>
#include <QPersistentModelIndex>

namespace pd {

// The conversation list: single selection, no editing, its own entry model.
// entryChosen fires whenever the user picks an entry: by a click (also on the
// entry already selected), when the mouse is let go on another entry after a
// press and drag, or by a key that moves the selection; never when the program
// selects. So once the user lets go, the entry chosen last is the highlighted
// one. A click on empty space or a Ctrl+click on the selected entry keeps the
// selection, as a single-selection list box does.
class EntryListView final : public QListView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

    EntryListModel& items() const { return *items_; }

signals:
    void entryChosen();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EntryListModel* items_;
    // The mouse gesture under way: whether a press started it, the entry that
    // was current then, and whether the press landed on an entry.
    bool pressed_ = false;
    QPersistentModelIndex currentAtPress_;
    bool pressedOnEntry_ = false;
};

}  // namespace pd
