#pragma once

#include "core/GridColumn.h"
#include "core/print/GridExport.h"
#include "db/RowSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariantList>

namespace db {
class Connection;
class RowReader;
} // namespace db

namespace core {

// A read-only grid model over the rows of one statement. It reads a page of rows when the
// statement is set and the next page whenever the view scrolls near the end, so that a
// statement over a long table opens at once and never reads rows nobody looks at. Values are
// shown through the columns' formats; there is no item per cell.
//
// Pages after the first are read with LIMIT/OFFSET (OFFSET/FETCH on SQL Server) over the
// statement and its order, each page a statement of its own: no cursor stays open between
// pages, so the model holds no lock and never competes with the window's other statements on
// the shared connection. Rows another workstation adds meanwhile may shift a later page by a
// row; a new 查询 shows them in place. An order with ties (many rows of one date) lets the
// server return the tied rows in another order for every page, which repeats some rows and
// skips others: the rows' key closes the order, so that the order is total.
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // The grid column showing a row-set column, -1 when none does.
    int columnOf(const QString& name) const;

    // The statement in the system's form, without ORDER BY (orderBy is the list after it, for
    // example "序号 DESC"). rowKey names the columns that tell the statement's rows apart; they
    // close the order where it does not name them yet. Reads the first page and the footer
    // figures; throws db::Error, and the model is empty then.
    void setQuery(db::Connection& connection, const QString& statement, const QVariantList& params,
                  const QString& orderBy, const QStringList& rowKey = {});
    // The order the pages are read in: orderBy closed by the row key.
    static QString totalOrder(const QString& orderBy, const QStringList& rowKey);
    void clear();

    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }
    // Rows read so far.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;
    // The export of the rows: with a statement set, every row of it, read from the database
    // while the workbook is written (the grid keeps only what it showed); else the rows held.
    print::ExportOutcome exportRows(const print::ExportLayout& layout, QWidget* parent) const;
    // How many rows the statement has now, read or not. Throws db::Error.
    int statementRowCount() const;
    // Every row of the statement in its order, handed to reader as it is read and not kept:
    // an export of a long result, which the grid need not hold. Throws db::Error.
    void readStatement(db::RowReader& reader) const;

    bool isEmpty() const { return m_rows.isEmpty(); }
    // Any value of a read row by the row set's column name (also columns not shown).
    QVariant value(int row, const QString& column) const;
    const db::RowSet& rows() const { return m_rows; }

    // The footer: the sum over every row of the statement (read or not) of a total column;
    // empty text for the other columns. The sums of further columns, and the count of rows,
    // are read beside them when asked for.
    bool hasTotals() const;
    double total(int column) const;
    QString footerText(int column) const;
    void setFooterSums(const QStringList& columns) { m_footerSums = columns; }
    void setCountsRows(bool counts) { m_countsRows = counts; }
    double sum(const QString& column) const { return m_sums.value(column); }
    // The statement's rows when the query ran (read or not); -1 unless counted.
    int countedRows() const { return m_counted; }

signals:
    // A page after the first failed to read (the error has been shown); the grid keeps the
    // rows it has.
    void fetchFailed();

private:
    db::RowSet readFirstPage();
    // The statement's rows from offset on, rows of them.
    QString pageStatement(int offset, int rows) const;
    void appendRest(int rows);
    void readTotals();

    QList<GridColumn> m_columns;
    QList<int> m_source; // row-set column of each grid column
    db::Connection* m_connection = nullptr;
    QString m_statement;
    QVariantList m_params;
    QString m_orderBy;
    db::RowSet m_rows;
    QList<double> m_totals;
    QStringList m_footerSums;
    QHash<QString, double> m_sums;
    bool m_countsRows = false;
    int m_counted = -1;
    int m_pageSize = 100;
    bool m_atEnd = true;
};

} // namespace core
