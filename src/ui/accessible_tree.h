#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTreeView;

namespace pd {

// What assistive technology sees of a tree view without a header: a tree whose
// children are the cells of the rows it shows, numbered from 0 at the top row
// (row times columns, plus column), with no header child before them. The
// tree's focus and selection events must count the same way (see
// AccessibleCellNumber).
class AccessibleTree final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleTree(QTreeView* view);
    ~AccessibleTree() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* cellAt(int row, int column) const override;
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // There is no header, so no column or row has a description.
    QString columnDescription(int /*column*/) const override { return {}; }
    QString rowDescription(int /*row*/) const override { return {}; }
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int /*column*/) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    // A tree's columns are not selected as a whole.
    bool selectColumn(int /*column*/) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int /*column*/) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    QTreeView* view() const;
    // Forgets the node interfaces handed out, which tells the platform they are gone.
    void dropNodes() const;

    // The node interfaces handed out, by child number. An entry whose node has
    // since moved to another row is replaced when that number is asked for.
    mutable QHash<int, QAccessible::Id> nodes_;
};

}  // namespace pd
