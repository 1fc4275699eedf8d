#pragma once

#include "core/GridColumn.h"
#include "core/print/GridExport.h"
#include "db/RowSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

namespace reports {

// A report's result kept in memory: rows of named fields (the order of the fields is the
// result's own, an export may follow it), shown through grid columns that each name a field.
// Rows taken from a statement that returns every field keep the statement's own rows and
// layout: a field's place in a row is fieldIndex(), not its place in fields().
class ResultTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    ResultTable(QStringList fields, QList<core::GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QStringList& fields() const { return m_fields; }
    const QList<core::GridColumn>& columns() const { return m_columns; }
    // The grid column showing a field; -1 when none does.
    int columnOf(const QString& field) const;
    // The place of a field in each row of rows(); -1 when the result has no such field.
    int fieldIndex(const QString& field) const { return m_fieldIndex.value(field, -1); }

    // Rows holding the fields in the order of fields().
    void setRows(QList<QVariantList> rows);
    // The rows of a statement, each field from the row set's column of its name. Where the
    // statement returns every field its rows are shared, not copied value by value.
    void setRowSet(const db::RowSet& rows);
    const QList<QVariantList>& rows() const { return m_rows; }
    QVariant value(int row, const QString& field) const;
    double total(const QString& field) const;

    // The rows as a dataset a printed report reads (every field).
    db::RowSet toRowSet() const;
    // The rows for an export: the fields named, under their headings.
    std::unique_ptr<print::ExportSource> exportSource(QStringList fields, QStringList headings) const;

private:
    // Where each field, and each grid column's field, sits in a row.
    void placeFields(const QList<int>& place);

    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<core::GridColumn> m_columns;
    QList<int> m_columnField;
    QList<QVariantList> m_rows;
};

} // namespace reports
