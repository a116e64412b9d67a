#pragma once

#include <QTreeWidget>

namespace pd {

// The tree of the conversation shown: a tree widget without a header that
// tells assistive technology about itself through AccessibleTree, so its rows
// are numbered from 0 with no header before them, in what it exposes and in
// the focus and selection events it sends.
class ConversationTree final : public QTreeWidget {
    Q_OBJECT

public:
    explicit ConversationTree(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

}  // namespace pd
