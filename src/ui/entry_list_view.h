#pragma once

#include "ui/entry_list_model.h"

#include <QListView>

namespace pd {

// The conversation list: single selection, no editing, its own entry model.
// entryChosen fires when the user picks an entry, by a click (also on the
// entry already selected) or by a key that moves the selection; never when
// the program selects.
class EntryListView final : public QListView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

    EntryListModel& items() const { return *items_; }

signals:
    void entryChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    EntryListModel* items_;
};

}  // namespace pd
