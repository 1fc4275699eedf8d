#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

// One value of a row set, read the way the windows need it.
class Field
{
public:
    Field() = default;
    explicit Field(QVariant value) : m_value(std::move(value)) {}

    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_value.isNull() || !m_value.isValid(); }
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    QByteArray asBytes() const;

private:
    QVariant m_value;
};

// A whole number of any width or sign (not a flag): what binds and is written as a 64-bit
// integer.
bool isWholeNumber(const QVariant& value);

// Takes the rows of a statement one at a time as they are read, where keeping them all
// would cost too much memory (an export of a long result).
class RowReader
{
public:
    virtual ~RowReader() = default;
    // The statement's columns, before its first row.
    virtual void columns(const QStringList& names) = 0;
    // One row; false: no more rows are read.
    virtual bool row(const QVariantList& values) = 0;
};

// The rows a statement returned, held in memory, with its columns found by (Chinese) name
// whatever the case of their ASCII part. With a reader the rows pass through to it instead.
class RowSet
{
public:
    RowSet() = default;
    explicit RowSet(QStringList columns);
    explicit RowSet(RowReader* reader) : m_reader(reader) {}
    // Takes the columns of prototype and no rows (the reader and the limit, if any, stay; the
    // reader is told).
    void startFrom(const RowSet& prototype);
    // At most this many rows are kept; the statement's other rows are never read.
    void setLimit(int rows) { m_limit = rows; }
    // False once the limit is reached or the reader wants no more rows.
    bool accepting() const { return !m_stopped && (m_limit < 0 || rowCount() < m_limit); }
    bool hasReader() const { return m_reader; }

    void appendRow(QVariantList values);

    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // -1 when absent
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    const QVariant& value(int row, int column) const { return m_rows[size_t(row)][column]; }
    Field field(int row, const QString& name) const;
    const QVariantList& row(int row) const { return m_rows[size_t(row)]; }

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<QVariantList> m_rows;
    RowReader* m_reader = nullptr;
    bool m_stopped = false;
    int m_limit = -1;
};

} // namespace db
