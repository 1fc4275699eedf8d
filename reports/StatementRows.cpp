/*
 * Reads a scrolling result's statement row by row through FieldRows, which matches the statement's
 * columns to the fields asked for once in columns() and then narrows every row. readFields gathers
 * those rows into a RowSet for the print. StatementExport instead passes them straight to the
 * export's callback and turns database errors into an export message.
 */
#include "reports/StatementRows.h"

#include "core/RowSetModel.h"
#include "core/services/DiagnosticsLog.h"
#include "db/Error.h"

namespace reports {

void FieldRows::columns(const QStringList& names)
{
    // A RowSet built from the names alone resolves the positions; a field the statement doesn't
    // return maps to -1 and reads as an invalid QVariant.
    const db::RowSet named(names);
    m_source.clear();
    for (const QString& f : std::as_const(m_fields))
        m_source << named.columnIndex(f);
}

bool FieldRows::row(const QVariantList& values)
{
    // m_values is reused for every row, so a callback that keeps a row must copy it.
    m_values.clear();
    for (int source : std::as_const(m_source))
        m_values << (source >= 0 ? values.at(source) : QVariant());
    return each(m_values);
}

db::RowSet readFields(const core::RowSetModel& model, const QStringList& fields)
{
    db::RowSet rows(fields);
    FieldRows reader(fields);
    reader.each = [&rows](const QVariantList& values) {
        rows.appendRow(values);
        return true;
    };
    model.readStatement(reader);
    return rows;
}

StatementExport::StatementExport(const core::RowSetModel& model, const QStringList& fields,
                                 const QStringList& headings)
    : m_model(model), m_headings(headings), m_rows(fields)
{
}

int StatementExport::rowCount(QString* error)
{
    try {
        return m_model.statementRowCount();
    } catch (const db::Error& e) {
        *error = core::databaseErrorMessage(e, QStringLiteral("导出"));
        return -1;
    }
}

bool StatementExport::forEachRow(const std::function<bool(const QVariantList&)>& each, QString* error)
{
    m_rows.each = each;
    try {
        m_model.readStatement(m_rows);
    } catch (const db::Error& e) {
        *error = core::databaseErrorMessage(e, QStringLiteral("导出"));
        return false;
    }
    return true;
}

} // namespace reports
