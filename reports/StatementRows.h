#pragma once

#include "core/print/GridExport.h"
#include "db/RowSet.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace core {
class RowSetModel;
}

namespace reports {

// The rows of a statement as they are read, each reduced to the fields asked for (in their
// order): the print's dataset and the export's rows of a result the grid reads as it scrolls.
class FieldRows : public db::RowReader
{
public:
    explicit FieldRows(QStringList fields) : m_fields(std::move(fields)) {}
    std::function<bool(const QVariantList&)> each;

private:
    void columns(const QStringList& names) override;
    bool row(const QVariantList& values) override;

    QStringList m_fields;
    QList<int> m_source;
    QVariantList m_values;
};

// Every row of a result read as the grid scrolls, read again from the database for the print,
// reduced to the fields asked for.
db::RowSet readFields(const core::RowSetModel& model, const QStringList& fields);

// The export of a result read as the grid scrolls: the given fields under the given
// headings, every row read from the database while the workbook is written.
class StatementExport : public print::ExportSource
{
public:
    StatementExport(const core::RowSetModel& model, const QStringList& fields, const QStringList& headings);
    int rowCount(QString* error) override;
    int columnCount() const override { return int(m_headings.size()); }
    QString heading(int column) const override { return m_headings.value(column); }
    bool forEachRow(const std::function<bool(const QVariantList&)>& each, QString* error) override;

private:
    const core::RowSetModel& m_model;
    QStringList m_headings;
    FieldRows m_rows;
};

} // namespace reports
