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
    int fieldIndex(const QString& field) const { return m_fieldIndex.value(field, -1); }

    void setRows(QList<QVariantList> rows);
    // The rows of a statement, each field from the row set's column of its name.
    void setRowSet(const db::RowSet& rows);
    const QList<QVariantList>& rows() const { return m_rows; }
    QVariant value(int row, const QString& field) const;
    double total(const QString& field) const;

    // The rows as a dataset a printed report reads (every field).
    db::RowSet toRowSet() const;
    // The rows for an export: the fields named, under their headings.
    std::unique_ptr<print::ExportSource> exportSource(QStringList fields, QStringList headings) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<core::GridColumn> m_columns;
    QList<int> m_columnField;
    QList<QVariantList> m_rows;
};

} // namespace reports
