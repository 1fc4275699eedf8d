/*
 * Serves a read-only table model over one statement. setQuery clears the model, reads the first
 * page and the footer figures, and only then shows the rows. fetchMore then appends pages whose
 * offset is the count of rows already held. m_source maps each grid column to its row-set column
 * and is rebuilt whenever the columns or the rows change, so data() reads through it. Exports go
 * through StatementRows, which either re-reads the whole statement in the grid's order or walks
 * the held rows, handing each row over in the statement's column order.
 */
#include "core/RowSetModel.h"

#include "core/MessageService.h"
#include "core/services/DiagnosticsLog.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QRegularExpression>
#include <functional>

namespace core {

namespace {

// The statement's result as an export's rows: every column the statement selects, in its
// order, also those the grid does not show, under the grid's heading where it shows one. The
// rows are read from the database while the workbook is written, so that the grid never
// holds a long result; a model given its rows exports the rows it holds.
class StatementRows : public print::ExportSource, private db::RowReader
{
public:
    // The export's columns are fixed here from the held row set; a later re-read is matched
    // against them in columns().
    StatementRows(const RowSetModel& model, bool fromStatement)
        : m_model(model), m_fromStatement(fromStatement), m_names(model.rows().columns())
    {
    }

    int rowCount(QString* error) override
    {
        try {
            // Without a connection this is the count of held rows; otherwise it is a count query,
            // and a db::Error becomes message text with -1 returned.
            return m_model.statementRowCount();
        } catch (const db::Error& e) {
            *error = core::databaseErrorMessage(e, QStringLiteral("导出"));
            return -1;
        }
    }
    int columnCount() const override { return int(m_names.size()); }
    QString heading(int column) const override
    {
        // A column the grid shows takes the grid's heading, and one it hides keeps its row-set
        // name.
        const int shown = m_model.columnOf(m_names.at(column));
        return shown >= 0 ? m_model.columns().at(shown).heading() : m_names.at(column);
    }
    bool forEachRow(const std::function<bool(const QVariantList&)>& each, QString* error) override
    {
        // The callback is kept by address and used only while this call runs, through row().
        m_each = &each;
        const db::RowSet& held = m_model.rows();
        try {
            if (m_fromStatement) {
                m_model.readStatement(*this);
            } else {
                // Held rows take the same path as a re-read: columns() builds the mapping, and the
                // loop stops as soon as the callback returns false.
                columns(held.columns());
                for (int r = 0; r < held.rowCount() && row(held.row(r)); ++r) {
                }
            }
        } catch (const db::Error& e) {
            *error = core::databaseErrorMessage(e, QStringLiteral("导出"));
            return false;
        }
        return true;
    }

private:
    void columns(const QStringList& names) override
    {
        // The same statement again: its columns by place, so that two of one name (a join)
        // each keep their own values.
        const db::RowSet named(names);
        m_source.clear();
        for (int i = 0; i < m_names.size(); ++i)
            m_source << (names.size() == m_names.size() ? i : named.columnIndex(m_names.at(i)));
    }
    bool row(const QVariantList& values) override
    {
        m_values.clear();
        for (int source : std::as_const(m_source))
            m_values << (source >= 0 ? values.at(source) : QVariant());
        return (*m_each)(m_values);
    }

    const RowSetModel& m_model;
    const bool m_fromStatement;
    const QStringList m_names; // the statement's columns, in its order
    const std::function<bool(const QVariantList&)>* m_each = nullptr;
    QList<int> m_source; // where each of them is in the rows read
    QVariantList m_values;
};

} // namespace

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The mapping is rebuilt by name against the rows now held, and the totals drop to zero. A column
// change after setQuery therefore shows zero totals until the next query.
void RowSetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    m_source.clear();
    for (const GridColumn& c : m_columns)
        m_source << m_rows.columnIndex(c.name());
    m_totals = QList<double>(m_columns.size(), 0.0);
    endResetModel();
}

// The match ignores case, and the first match wins.
int RowSetModel::columnOf(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The columns, page size, footer settings and order are kept. With m_atEnd true and no connection,
// canFetchMore turns false.
void RowSetModel::clear()
{
    beginResetModel();
    m_rows = db::RowSet();
    m_statement.clear();
    m_params.clear();
    m_connection = nullptr;
    m_atEnd = true;
    m_totals = QList<double>(m_columns.size(), 0.0);
    m_sums.clear();
    m_counted = -1;
    // The entries are set to -1 rather than removed, so m_source keeps one entry per grid column
    // for data().
    for (int& s : m_source)
        s = -1;
    endResetModel();
}

// Needs m_connection set. For example, offset 100, rows 100 and order "序号 DESC" give "… ORDER BY
// 序号 DESC OFFSET 100 ROWS FETCH NEXT 100 ROWS ONLY" on SQL Server, and "… LIMIT 100 OFFSET 100"
// elsewhere.
QString RowSetModel::pageStatement(int offset, int rows) const
{
    // SQL Server only pages an ordered statement.
    const db::Backend backend = m_connection->backend();
    const QString order = m_orderBy.isEmpty() && backend == db::Backend::SqlServer
                              ? QStringLiteral("(SELECT NULL)")
                              : m_orderBy;
    QString sql = m_statement;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    if (backend == db::Backend::SqlServer)
        sql += QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset).arg(rows);
    else
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(rows).arg(offset);
    return sql;
}

db::RowSet RowSetModel::readFirstPage()
{
    // SQLite steps a statement as its rows are read, and a LIMIT over an order it has to sort
    // costs more than reading the first rows of the sorted statement: the first page, the one
    // a window opens with, is read that way.
    if (m_connection->backend() == db::Backend::SQLite) {
        QString sql = m_statement;
        if (!m_orderBy.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + m_orderBy;
        // The page size goes to queryFirst instead of a LIMIT clause.
        return m_connection->queryFirst(sql, m_params, m_pageSize);
    }
    return m_connection->query(pageStatement(0, m_pageSize), m_params);
}

namespace {

// A column of an order list without its direction and without its table.
QString orderedColumn(QString term)
{
    // For example, " t.序号 DESC " becomes "t.序号 DESC", then "t.序号", then "序号". Without a dot,
    // lastIndexOf gives -1 and the whole term is kept.
    term = term.trimmed();
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    term.remove(direction);
    return term.mid(term.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

} // namespace

// For example, orderBy "日期 DESC" with key ["单号","日期"] gives "日期 DESC, 单号", because 日期 is already
// named (case-insensitively). An empty orderBy yields the key alone.
QString RowSetModel::totalOrder(const QString& orderBy, const QStringList& rowKey)
{
    QStringList terms;
    QStringList named;
    for (const QString& term : orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        terms << term.trimmed();
        named << orderedColumn(term);
    }
    for (const QString& key : rowKey)
        if (!named.contains(orderedColumn(key), Qt::CaseInsensitive))
            terms << key;
    return terms.join(QStringLiteral(", "));
}

void RowSetModel::setQuery(db::Connection& connection, const QString& statement, const QVariantList& params,
                           const QString& orderBy, const QStringList& rowKey)
{
    // Clearing first means the rows of an earlier statement never outlive a new one.
    clear();
    m_connection = &connection;
    m_statement = statement;
    m_params = params;
    m_orderBy = totalOrder(orderBy, rowKey);
    // The page is read into a local, so the view sees a single reset and only after both reads
    // succeed.
    db::RowSet first;
    try {
        first = readFirstPage();
        readTotals();
    } catch (...) {
        clear();
        throw;
    }
    beginResetModel();
    m_rows = std::move(first);
    for (int i = 0; i < m_columns.size(); ++i)
        m_source[i] = m_rows.columnIndex(m_columns[i].name());
    // With 100 as page size, 37 rows end the statement. Exactly 100 leaves it open, and the next
    // fetch reads an empty page and ends it.
    m_atEnd = m_rows.rowCount() < m_pageSize;
    endResetModel();
}

// For example, total column 2 and footer sum 金额 give "Select Sum(数量) As t2, Sum(金额) As s0 From (…)
// As erp_page"; the aliases are read back by index.
void RowSetModel::readTotals()
{
    // One pass over the statement for every figure of the footer.
    QStringList sums;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].total)
            sums << QStringLiteral("Sum(%1) As t%2").arg(m_columns[i].name()).arg(i);
    for (int i = 0; i < m_footerSums.size(); ++i)
        sums << QStringLiteral("Sum(%1) As s%2").arg(m_footerSums[i]).arg(i);
    if (m_countsRows)
        sums << QStringLiteral("Count(*) As n");
    // When no figure is asked for, no query runs, the totals stay zero and the count stays -1.
    if (sums.isEmpty())
        return;
    const db::RowSet r =
        m_connection->query(QStringLiteral("Select ") + sums.join(QStringLiteral(", ")) +
                                QStringLiteral(" From (") + m_statement + QStringLiteral(") As erp_page"),
                            m_params);
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].total)
            m_totals[i] = r.isEmpty() ? 0.0 : r.field(0, QStringLiteral("t%1").arg(i)).asFloat();
    for (int i = 0; i < m_footerSums.size(); ++i)
        m_sums.insert(m_footerSums[i],
                      r.isEmpty() ? 0.0 : r.field(0, QStringLiteral("s%1").arg(i)).asFloat());
    if (m_countsRows)
        m_counted = r.isEmpty() ? 0 : r.field(0, QStringLiteral("n")).asInteger();
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount() || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn& c = m_columns[index.column()];
    const int source = m_source[index.column()];
    // A grid column absent from the rows shows an empty value through its format.
    const QVariant v = source >= 0 ? m_rows.value(index.row(), source) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return formatValue(v, c.format);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (c.format == Format::Flag)
            return db::Field(v).asBoolean() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (isNumeric(c.format))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c.format == Format::Flag)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].heading();
        return QVariant();
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

bool RowSetModel::canFetchMore(const QModelIndex& parent) const
{
    // Needs a connection and rows still unread; the table has no child rows.
    return !parent.isValid() && !m_atEnd && m_connection;
}

void RowSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        appendRest(m_pageSize);
}

int RowSetModel::statementRowCount() const
{
    if (!m_connection)
        return m_rows.rowCount();
    const db::RowSet r = m_connection->query(QStringLiteral("Select Count(*) As n From (") + m_statement +
                                                 QStringLiteral(") As erp_count"),
                                             m_params);
    return r.isEmpty() ? 0 : r.field(0, QStringLiteral("n")).asInteger();
}

void RowSetModel::readStatement(db::RowReader& reader) const
{
    // Without a connection the reader receives nothing, not even columns().
    if (!m_connection)
        return;
    QString sql = m_statement;
    if (!m_orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_orderBy;
    // The same order as the pages, so an export lists rows as the grid does.
    m_connection->queryEach(sql, m_params, reader);
}

print::ExportOutcome RowSetModel::exportRows(const print::ExportLayout& layout, QWidget* parent) const
{
    StatementRows rows(*this, m_connection != nullptr);
    return print::exportGrid(rows, layout, parent);
}

void RowSetModel::appendRest(int rows)
{
    db::RowSet page;
    try {
        // Each page starts after the rows held.
        page = m_connection->query(pageStatement(m_rows.rowCount(), rows), m_params);
    } catch (const db::Error& e) {
        // A failed read ends fetching so the view stops asking, shows the error and signals it.
        m_atEnd = true;
        core::showDatabaseError(e, QStringLiteral("读取更多的行"));
        emit fetchFailed();
        return;
    }
    m_atEnd = page.rowCount() < rows;
    if (page.isEmpty())
        return;
    const int first = m_rows.rowCount();
    // For example, 100 rows held and a page of 40 insert rows 100 to 139.
    beginInsertRows(QModelIndex(), first, first + page.rowCount() - 1);
    for (int r = 0; r < page.rowCount(); ++r)
        m_rows.appendRow(page.row(r));
    endInsertRows();
}

QVariant RowSetModel::value(int row, const QString& column) const
{
    // Reads any row-set column, shown or not; a bad row or name gives an empty value.
    const int c = m_rows.columnIndex(column);
    if (row < 0 || row >= m_rows.rowCount() || c < 0)
        return QVariant();
    return m_rows.value(row, c);
}

bool RowSetModel::hasTotals() const
{
    for (const GridColumn& c : m_columns)
        if (c.total)
            return true;
    return false;
}

double RowSetModel::total(int column) const
{
    return column >= 0 && column < m_totals.size() ? m_totals[column] : 0.0;
}

QString RowSetModel::footerText(int column) const
{
    // Columns that are not totals, or out of range, give empty text.
    if (column < 0 || column >= m_columns.size() || !m_columns[column].total)
        return QString();
    return formatValue(m_totals[column], m_columns[column].format);
}

} // namespace core
