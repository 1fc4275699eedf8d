/*
 * A find dialog bound to one item view. It reads the view's current model at every search, so it
 * follows whatever model the grid holds. The column combo box carries each column's number as item
 * data, with -1 meaning all columns; the list is filled in the constructor and again only when
 * refreshColumns is called. findNext walks the rows from the one after the current index, wrapping
 * round. On a hit it moves the current index, selects the whole row and scrolls to it.
 */
#include "core/GridFindDialog.h"

#include "core/MessageService.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace core {

GridFindDialog::GridFindDialog(QAbstractItemView* grid, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_text(new QLineEdit(this)), m_column(new QComboBox(this))
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("查找记录"));
    m_text->setObjectName(QStringLiteral("FindText"));
    m_column->setObjectName(QStringLiteral("FindColumn"));

    auto* form = new QFormLayout;
    auto* textLabel = new QLabel(QStringLiteral("查找内容(&T):"), this);
    textLabel->setBuddy(m_text);
    auto* columnLabel = new QLabel(QStringLiteral("查找字段(&C):"), this);
    columnLabel->setBuddy(m_column);
    form->addRow(textLabel, m_text);
    form->addRow(columnLabel, m_column);

    auto* next = new QPushButton(QStringLiteral("查找下一个(&F)"), this);
    next->setObjectName(QStringLiteral("FindNext"));
    next->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(next, &QPushButton::clicked, this, &GridFindDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    refreshColumns();
}

void GridFindDialog::refreshColumns()
{
    // The choice is kept by its heading text: after the refill the same heading is chosen again,
    // or 全部字段 when it is gone. Without a model only that entry remains.
    const QString current = m_column->currentText();
    m_column->clear();
    m_column->addItem(QStringLiteral("全部字段"), -1);
    const QAbstractItemModel* model = m_grid->model();
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c)
        m_column->addItem(model->headerData(c, Qt::Horizontal).toString(), c);
    const int again = m_column->findText(current);
    m_column->setCurrentIndex(again >= 0 ? again : 0);
}

// Matches when the text is a case-insensitive substring of the cell's display text.
bool GridFindDialog::matches(int row, int column) const
{
    const QAbstractItemModel* model = m_grid->model();
    return model->index(row, column).data().toString().contains(m_text->text(), Qt::CaseInsensitive);
}

bool GridFindDialog::findNext()
{
    const QAbstractItemModel* model = m_grid->model();
    const int rows = model ? model->rowCount() : 0;
    const int only = m_column->currentData().toInt();
    // An empty search text or an empty grid is reported as no match, without searching.
    if (m_text->text().isEmpty() || rows == 0) {
        showMessage(QStringLiteral("没有找到符合条件的记录!"));
        return false;
    }
    // With no current index, start is -1, so the search begins at row 0. Example: with 5 rows and
    // current row 3, the rows are checked in the order 4, 0, 1, 2, 3, so the current row comes
    // last.
    const int start = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step) % rows;
        for (int c = 0; c < model->columnCount(); ++c) {
            if ((only >= 0 && c != only) || !matches(row, c))
                continue;
            // The hit lands on the searched column, or on the first column when all columns are
            // searched, whichever column matched.
            const QModelIndex hit = model->index(row, only >= 0 ? only : 0);
            m_grid->setCurrentIndex(hit);
            m_grid->selectionModel()->select(hit,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_grid->scrollTo(hit);
            return true;
        }
    }
    showMessage(QStringLiteral("没有找到符合条件的记录!"));
    return false;
}

} // namespace core
