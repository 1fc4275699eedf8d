#pragma once

#include <QDialog>

class QAbstractItemView;
class QComboBox;
class QLineEdit;

namespace core {

// The find dialog of a record grid (Ctrl+F): looks for a text in one column or in all,
// from the row after the current one, wrapping round, and selects the row it finds.
class GridFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridFindDialog(QAbstractItemView* grid, QWidget* parent = nullptr);

    QLineEdit* textBox() const { return m_text; }
    QComboBox* columnBox() const { return m_column; }

    // Refreshes the column list from the grid's headers.
    void refreshColumns();
    // Finds the next row holding the text; says so when there is none.
    bool findNext();

private:
    bool matches(int row, int column) const;

    QAbstractItemView* m_grid;
    QLineEdit* m_text;
    QComboBox* m_column;
};

} // namespace core
