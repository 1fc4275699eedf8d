/*
 * Holds a report's result as rows of variants and serves it to a grid. Each grid column finds its
 * value through two maps: m_fieldIndex gives a field's position in a row, and m_columnField gives
 * each column's field position. placeFields rebuilds both whenever the row layout changes. setRows
 * stores rows in fields() order, while setRowSet either keeps a statement's rows with their own
 * column positions or rebuilds them in fields() order. value, total, toRowSet and exportSource all
 * read through fieldIndex, so they follow whichever layout is held.
 */
#include "reports/ResultTable.h"

namespace reports {

ResultTable::ResultTable(QStringList fields, QList<core::GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_fields(std::move(fields)), m_columns(std::move(columns))
{
    // Before any rows arrive, each field sits at its own place in fields().
    QList<int> inOrder;
    for (int i = 0; i < m_fields.size(); ++i)
        inOrder << i;
    placeFields(inOrder);
}

// place[i] is the row position of m_fields[i], so place needs one entry per field. For example,
// fields {A,B} with place {3,0} puts A at row[3] and B at row[0]; a column naming B then reads
// row[0]. A duplicate field name keeps its last position, and a column naming no field maps to -1.
void ResultTable::placeFields(const QList<int>& place)
{
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i], place[i]);
    m_columnField.clear();
    for (const core::GridColumn& c : m_columns)
        m_columnField.append(m_fieldIndex.value(c.name(), -1));
}

int ResultTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // A column past the end maps to -1, like a column with no field.
    const int field = m_columnField.value(index.column(), -1);
    if (field < 0)
        return {};
    // QList::value yields an invalid QVariant when the row is shorter than the field's place.
    const QVariant v = m_rows[index.row()].value(field);
    const core::Format format = m_columns[index.column()].format;
    // The display role shows the formatted text, while the edit role gives the raw value for
    // sorting and totals.
    if (role == Qt::DisplayRole)
        return core::formatValue(v, format);
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::TextAlignmentRole && core::isNumeric(format))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].heading();
    return QAbstractTableModel::headerData(section, orientation, role);
}

int ResultTable::columnOf(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].name() == field)
            return c;
    return -1;
}

// The placement goes back to identity because these rows follow fields() order; this drops any
// statement layout a previous setRowSet kept.
void ResultTable::setRows(QList<QVariantList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    QList<int> inOrder;
    for (int i = 0; i < m_fields.size(); ++i)
        inOrder << i;
    placeFields(inOrder);
    endResetModel();
}

void ResultTable::setRowSet(const db::RowSet& set)
{
    // source[i] is the row set's column of field i, or -1 when the statement lacks it.
    QList<int> source;
    for (const QString& f : m_fields)
        source << set.columnIndex(f);
    QList<QVariantList> rows;
    rows.reserve(set.rowCount());
    // Take statement columns {X,B,A} with fields {A,B}: source is {2,1}, each row keeps its three
    // values, and A is read from position 2.
    if (!source.contains(-1)) {
        // Every field is there: the statement's rows as they are (each shares its values).
        for (int r = 0; r < set.rowCount(); ++r)
            rows.append(set.row(r));
        beginResetModel();
        m_rows = std::move(rows);
        placeFields(source);
        endResetModel();
        return;
    }
    // When a field is missing, every row is rebuilt in fields() order, with an invalid QVariant in
    // the missing field's place.
    for (int r = 0; r < set.rowCount(); ++r) {
        QVariantList row;
        row.reserve(source.size());
        for (int c : source)
            row << (c >= 0 ? set.value(r, c) : QVariant());
        rows.append(std::move(row));
    }
    setRows(std::move(rows));
}

QVariant ResultTable::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    // An unknown field, a negative row or a row past the end all give an invalid QVariant.
    return f < 0 || row < 0 || row >= m_rows.size() ? QVariant() : m_rows[row].value(f);
}

double ResultTable::total(const QString& field) const
{
    // An unknown field gives f = -1, and row.value(-1) is invalid, so the total is 0. A
    // non-numeric value likewise adds 0.
    const int f = fieldIndex(field);
    double sum = 0;
    for (const QVariantList& row : m_rows)
        sum += row.value(f).toDouble();
    return sum;
}

db::RowSet ResultTable::toRowSet() const
{
    db::RowSet set(m_fields);
    // The values are reordered back into fields() order, whatever layout the rows are held in.
    QList<int> place;
    for (const QString& f : m_fields)
        place << fieldIndex(f);
    for (const QVariantList& row : m_rows) {
        QVariantList out;
        out.reserve(place.size());
        for (int f : place)
            out << row.value(f);
        set.appendRow(std::move(out));
    }
    return set;
}

namespace {

// Reads the table by reference, so the ResultTable must outlive the source. Each row is narrowed
// to the chosen field positions.
class FieldsSource : public print::ExportSource
{
public:
    FieldsSource(const ResultTable& table, QList<int> fields, QStringList headings)
        : m_table(table), m_fields(std::move(fields)), m_headings(std::move(headings))
    {
    }
    int rowCount(QString*) override { return int(m_table.rows().size()); }
    int columnCount() const override { return int(m_fields.size()); }
    QString heading(int column) const override { return m_headings.value(column); }
    bool forEachRow(const std::function<bool(const QVariantList&)>& each, QString*) override
    {
        for (const QVariantList& row : m_table.rows()) {
            QVariantList out;
            for (int f : m_fields)
                out << row.value(f);
            if (!each(out))
                break;
        }
        // Stopping because the callback returned false still counts as success, and no error is
        // ever set.
        return true;
    }

private:
    const ResultTable& m_table;
    QList<int> m_fields;
    QStringList m_headings;
};

} // namespace

std::unique_ptr<print::ExportSource> ResultTable::exportSource(QStringList fields, QStringList headings) const
{
    QList<int> indexes;
    // A field the result lacks gives -1 and exports as an empty column.
    for (const QString& f : fields)
        indexes << fieldIndex(f);
    return std::make_unique<FieldsSource>(*this, indexes, std::move(headings));
}

} // namespace reports
