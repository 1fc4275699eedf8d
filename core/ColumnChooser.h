#pragma once

#include "core/Condition.h"
#include "core/GridColumn.h"

#include <QComboBox>
#include <QList>
#include <QStringList>

namespace db {
class Connection;
}

namespace core {

// 条件类别: the drop-down of the columns a search text is looked for in, as record windows,
// query windows and pick lists offer it. Each entry shows a column's name (or the grid's title
// of it) and holds the column as a statement names it: a column of a joined table qualified
// with its table, so that the condition never reads an ambiguous name.
class ColumnChooser : public QComboBox
{
    Q_OBJECT
public:
    explicit ColumnChooser(QWidget* parent = nullptr);

    // Every text column of the table, in the table's order.
    void offerTableColumns(const QString& table);
    // Every text column of the statement's rows, in their order, learned from the statement
    // itself (it runs without rows). tables are what the statement reads, the main one first;
    // a column none of them holds (a computed one) cannot be searched and is left out.
    // Throws db::Error.
    void offerStatementColumns(db::Connection& connection, const QString& select, const QStringList& tables);
    // These columns, each under the grid's title where the grid shows it.
    void offerColumns(const QStringList& columns, const QList<GridColumn>& grid = {});

    // The chosen column as statements name it; empty when nothing is offered.
    QString column() const;
    // Chooses the entry of that column (as statements name it, or by its shown name).
    bool choose(const QString& column);
    // The condition of a search text on the chosen column: none for an empty text.
    QList<Condition> conditions(const QString& text) const;
};

} // namespace core
