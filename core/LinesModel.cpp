/*
 * Holds a document's lines as a table model whose columns come from a fixed span of LineColumn
 * descriptions. Every write goes through setValueAt. It types the value for the column's kind,
 * marks a stored line modified, fills other columns from a pick table, recomputes the formulas
 * that use the column and signals totals. Loading, clearing and markSaved reset the whole model.
 * removeLine keeps the keys of read lines in a deleted list until the next load, clear or
 * markSaved. Without a connection nothing is filled, and without rules nothing is coloured.
 */
#include "core/LinesModel.h"

#include "core/MessageService.h"
#include "core/services/Refusal.h"
#include "core/services/Rounding.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "db/Schema.h"

#include <QColor>
#include <QLocale>
#include <cmath>
#include <limits>

namespace core {

// Each comma item is "target" or "target=source", trimmed, and empty items are skipped. Example:
// "A, B=C" gives the pairs (A, A) and (B, C). With no list at all, the one pair is own taken from
// own.
QList<QPair<QString, QString>> fillPairs(const char* fills, const char* own)
{
    QList<QPair<QString, QString>> pairs;
    if (!fills || !*fills) {
        pairs.append({QString::fromUtf8(own), QString::fromUtf8(own)});
        return pairs;
    }
    for (const QString& pair : QString::fromUtf8(fills).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString target = pair.section(QLatin1Char('='), 0, 0).trimmed();
        pairs.append(
            {target, pair.contains(QLatin1Char('=')) ? pair.section(QLatin1Char('='), 1).trimmed() : target});
    }
    return pairs;
}

// Maps each column name to its place; if a name is declared twice, the later place wins. m_factors
// marks every column named on either side of some formula, so recompute can skip all other columns
// at once. A factor name that is no column is ignored.
LinesModel::LinesModel(std::span<const LineColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
    for (size_t c = 0; c < columns.size(); ++c)
        m_columnIndex.insert(columns[c].name(), int(c));
    m_factors.fill(false, int(columns.size()));
    for (const LineColumn& column : columns)
        if (column.formula.isSet())
            for (const char* factor : {column.formula.left, column.formula.right})
                if (const int c = columnOf(QString::fromUtf8(factor)); c >= 0)
                    m_factors[c] = true;
}

int LinesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int LinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int LinesModel::columnOf(const QString& column) const
{
    return m_columnIndex.value(column, -1);
}

namespace {

// A number typed into a cell: the program's own form (a decimal point) first, then the
// workstation's (1,5 where the locale writes a decimal comma); text neither reads is 0, as it
// always was. A form that is no amount at all (NaN, infinity, more than the column holds) is
// no value: the cell stays empty rather than carrying it into the totals and the database.
QVariant typedNumber(const QVariant& value, bool single)
{
    // A string is read in the C form first, then in the workstation locale's form. Text that
    // neither form reads becomes 0, not empty.
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        d = text.toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(text, &ok);
        if (!ok)
            d = 0;
    } else {
        d = value.toDouble();
    }
    // For single-precision columns, 1e39 is beyond the float range and gives an empty cell. 0.1
    // passes through float and is kept as 0.100000001490116.
    if (!std::isfinite(d) || (single && std::fabs(d) > double(std::numeric_limits<float>::max())))
        return QVariant();
    // The column is single precision: 0.1 is kept as the database will hold it.
    return single ? double(float(d)) : d;
}

} // namespace

QVariant LinesModel::typed(const LineColumn& column, const QVariant& value) const
{
    // Empty input gives empty text in a text column and null elsewhere. Blank text in any other
    // column is null too, not 0. A date reads only its first ten characters as ISO; unreadable
    // text gives an invalid date. A flag becomes a bool.
    if (!value.isValid() || value.isNull())
        return column.kind == LineKind::Text ? QVariant(QString()) : QVariant();
    if (column.kind != LineKind::Text && value.typeId() == QMetaType::QString &&
        value.toString().trimmed().isEmpty())
        return QVariant();
    switch (column.kind) {
    case LineKind::Text:
        return value.toString();
    case LineKind::Quantity:
    case LineKind::Price:
        return typedNumber(value, true);
    case LineKind::Money:
        return typedNumber(value, false);
    case LineKind::Date:
        return value.typeId() == QMetaType::QString
                   ? QVariant(QDate::fromString(value.toString().left(10), Qt::ISODate))
                   : QVariant(value.toDate());
    case LineKind::Flag:
        return value.toBool();
    }
    return value;
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const LineColumn& column = m_columns[index.column()];
    // The edit role hands the stored typed value to the editor. Display uses 2 decimals for money
    // and up to 7 significant digits for quantities and prices, so 0.100000001490116 shows as 0.1.
    // A flag shows no text, only its check state.
    const QVariant v = m_lines.at(index.row()).values.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (column.kind == LineKind::Flag || v.isNull())
            return QString();
        switch (column.kind) {
        case LineKind::Money:
            return QString::number(v.toDouble(), 'f', 2);
        case LineKind::Date:
            return v.toDate().toString(Qt::ISODate);
        case LineKind::Quantity:
        case LineKind::Price:
            return QString::number(v.toDouble(), 'g', 7);
        default:
            return v.toString();
        }
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (column.kind == LineKind::Flag)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (column.kind == LineKind::Quantity || column.kind == LineKind::Price ||
            column.kind == LineKind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (const std::optional<Qt::GlobalColor> colour = ruleColour(index.row(), index.column()))
            return QColor(*colour);
        return {};
    default:
        return {};
    }
}

// Rules are tried in order, and the first that holds for the cell gives its colour. A rule naming
// a cell applies to that column only. Without its own function, a rule compares two columns as
// doubles, a null counting as 0. A rule with neither a function nor both columns never holds.
std::optional<Qt::GlobalColor> LinesModel::ruleColour(int row, int column) const
{
    for (const LineRule& rule : m_rules) {
        if (rule.cell && columnOf(QString::fromUtf8(rule.cell)) != column)
            continue;
        const bool holds = rule.holds ? rule.holds(*this, row)
                                      : rule.column && rule.exceeds &&
                                            value(row, QString::fromUtf8(rule.column)).toDouble() >
                                                value(row, QString::fromUtf8(rule.exceeds)).toDouble();
        if (holds)
            return rule.colour;
    }
    return std::nullopt;
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const LineColumn& column = m_columns[index.column()];
    QVariant v = value;
    // A check box sends Qt::Checked as an int, stored as true; any other state is stored as false.
    // Roles other than the edit role are refused.
    if (role == Qt::CheckStateRole && column.kind == LineKind::Flag)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    return setValue(index.row(), column.name(), v);
}

bool LinesModel::setValue(int row, const QString& name, const QVariant& value)
{
    return setValueAt(row, columnOf(name), value);
}

bool LinesModel::setValueAt(int row, int c, const QVariant& value)
{
    // A row or column out of range, including a name columnOf does not know (-1), writes nothing
    // and returns false.
    if (c < 0 || c >= columnCount() || row < 0 || row >= m_lines.size())
        return false;
    Line& line = m_lines[row];
    const QVariant v = typed(m_columns[c], value);
    // A value equal to the one held, with the same nullness, returns true without signals, so the
    // fill and formula steps below do not run again.
    if (line.values[c] == v && line.values[c].isNull() == v.isNull())
        return true;
    line.values[c] = v;
    if (line.state == LineState::Stored)
        line.state = LineState::Modified;
    // A colour rule may compare this column with another: the whole line is drawn again.
    if (m_rules.empty())
        emit dataChanged(index(row, c), index(row, c));
    else
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // Only a pick column with non-empty text looks its row up. The columns it fills go through
    // setValue and recompute their own formulas.
    if (m_columns[c].fill.table && !v.toString().isEmpty()) {
        // Typed in a grid cell: a failure to read the row leaves the value as typed, unfilled,
        // and is said, rather than going on into the event loop.
        try {
            fillFromPick(row, m_columns[c]);
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("读取选中的资料"));
        }
    }
    // Recomputes the formulas that use this column.
    recompute(row, c);
    // A formula recomputed above has told of its own total.
    if (m_columns[c].has(Total))
        emit totalsChanged();
    return true;
}

// Recomputes each formula that uses the changed column as either factor: the product is rounded to
// formula.decimals and written through setValue. A product that is itself a factor of another
// formula therefore recomputes that one in turn. Null factors count as 0. Example: quantity 3
// times price 2.5, with 2 decimals, writes 7.5.
void LinesModel::recompute(int row, int c)
{
    // Only columns that are some formula's factor have anything to recompute.
    if (!m_factors[c])
        return;
    const QString changed = m_columns[c].name();
    for (const LineColumn& column : m_columns) {
        if (!column.formula.isSet() || (changed != QString::fromUtf8(column.formula.left) &&
                                        changed != QString::fromUtf8(column.formula.right)))
            continue;
        const double product = value(row, QString::fromUtf8(column.formula.left)).toDouble() *
                               value(row, QString::fromUtf8(column.formula.right)).toDouble();
        setValue(row, column.name(), roundTo(product, column.formula.decimals));
    }
}

// Does nothing without a connection or a fill list. It selects from fill.table the rows whose
// fill.key equals the cell's value, bound as a parameter. The first row fills each target from its
// source, and sources that table lacks are skipped. When no row is found the line stays as typed.
// A db::Error propagates to setValueAt.
void LinesModel::fillFromPick(int row, const LineColumn& column)
{
    if (!m_connection || !column.fill.columns || !*column.fill.columns)
        return;
    const db::RowSet found = m_connection->query(
        QStringLiteral("Select * From %1 Where (%2=?)")
            .arg(QString::fromUtf8(column.fill.table), QString::fromUtf8(column.fill.key)),
        {value(row, column.name())});
    if (found.isEmpty())
        return;
    for (const auto& [target, source] : fillPairs(column.fill.columns, column.column))
        if (found.hasColumn(source))
            setValue(row, target, found.field(0, source).value());
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A cell is editable only while the model is editable, the column is marked Editable and the
    // column has no formula, so computed columns are never typed over. Flag cells become checkable
    // instead of editable.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const LineColumn& column = m_columns[index.column()];
    if (m_editable && column.has(Editable) && !column.formula.isSet())
        f |= column.kind == LineKind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
        const LineColumn& column = m_columns[section];
        return QString::fromUtf8(column.title ? column.title : column.column);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// An unknown column or row gives a null value, which reads as 0 in sums and comparisons.
QVariant LinesModel::value(int row, const QString& column) const
{
    const int c = columnOf(column);
    return c < 0 || row < 0 || row >= m_lines.size() ? QVariant() : m_lines.at(row).values.at(c);
}

// An unknown column totals 0, and null cells add 0. Money totals are rounded to 2 decimals; other
// kinds are summed as they stand.
double LinesModel::total(const QString& column) const
{
    const int c = columnOf(column);
    if (c < 0)
        return 0;
    double sum = 0;
    for (const Line& line : m_lines)
        sum += line.values.at(c).toDouble();
    return m_columns[c].kind == LineKind::Money ? roundTo(sum, 2) : sum;
}

int LinesModel::undescribedColumn(int row) const
{
    // Blank text after trimming is empty. A figure marked Positive must be above 0; any other
    // figure must only be non-zero. Example: a quantity of -1 leaves a Positive column undescribed
    // but describes one without Positive. Only the first failing column is returned.
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const LineColumn& column = m_columns[c];
        if (!column.has(Describes))
            continue;
        const QVariant& v = m_lines.at(row).values.at(qsizetype(c));
        if (v.isNull() || (column.kind == LineKind::Text ? v.toString().trimmed().isEmpty()
                           : column.has(Positive)        ? v.toDouble() <= 0
                                                         : v.toDouble() == 0))
            return int(c);
    }
    return -1;
}

int LinesModel::appendLine()
{
    // A new line holds empty text in text columns and nulls elsewhere. Its state is New and it has
    // no key. No totals signal is sent, since its values add 0 to every total.
    const int row = int(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    Line line;
    for (const LineColumn& column : m_columns)
        line.values.append(typed(column, QVariant()));
    m_lines.append(line);
    endInsertRows();
    return row;
}

void LinesModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    const Line line = m_lines.takeAt(row);
    endRemoveRows();
    // Only a line read from the database, stored or modified, leaves its key for the save to
    // delete.
    if (line.state != LineState::New)
        m_deleted.append(line.key);
    emit totalsChanged();
}

void LinesModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_deleted.clear();
    endResetModel();
    emit totalsChanged();
}

// Earlier deleted keys are dropped with the lines they belonged to. Every line starts Stored with
// its key, and columns the row set lacks load empty.
void LinesModel::load(const db::RowSet& rows, const QString& keyColumn)
{
    beginResetModel();
    m_lines.clear();
    m_deleted.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        Line line;
        line.key = rows.field(r, keyColumn).value();
        line.state = LineState::Stored;
        for (const LineColumn& column : m_columns)
            line.values.append(typed(
                column, rows.hasColumn(column.name()) ? rows.field(r, column.name()).value() : QVariant()));
        m_lines.append(line);
    }
    endResetModel();
    emit totalsChanged();
}

// Without fills, every column pairs with its namesake. The lines start New with no key, so a save
// inserts them. The values are typed directly, not through setValue, so no pick fills, formulas or
// modified marks happen; formula columns are taken as the source holds them.
void LinesModel::loadAsNew(const db::RowSet& rows, const char* fills)
{
    QList<QPair<QString, QString>> pairs;
    if (fills && *fills)
        pairs = fillPairs(fills, "");
    else
        for (const LineColumn& column : m_columns)
            pairs.append({column.name(), column.name()});
    beginResetModel();
    m_lines.clear();
    m_deleted.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        Line line;
        for (const LineColumn& column : m_columns)
            line.values.append(typed(column, QVariant()));
        for (const auto& [target, source] : pairs) {
            const int c = columnOf(target);
            if (c >= 0 && rows.hasColumn(source))
                line.values[c] = typed(m_columns[size_t(c)], rows.field(r, source).value());
        }
        m_lines.append(line);
    }
    endResetModel();
    emit totalsChanged();
}

int LinesModel::appendFromSource(const LineSource& source, const db::RowSet& rows, int row, int current)
{
    const QList<QPair<QString, QString>> pairs = fillPairs(source.fills, "");
    // The duplicate check runs before any line changes. The row's value for the unique column is
    // compared as text with every line's value, and a match throws Refusal naming that line and
    // column. An empty value is never a duplicate.
    if (source.uniqueColumn) {
        const QString unique = QString::fromUtf8(source.uniqueColumn);
        for (const auto& [target, from] : pairs) {
            if (target != unique || !rows.hasColumn(from))
                continue;
            const QString chosen = rows.field(row, from).asString();
            if (chosen.isEmpty())
                continue;
            for (int r = 0; r < rowCount(); ++r)
                if (value(r, unique).toString() == chosen)
                    throw Refusal(QString::fromUtf8(source.duplicateMessage), r, unique);
        }
    }
    // Read before the line is touched: a refused row leaves the lines as they were.
    const QHash<QString, QVariant> looked =
        source.lookup ? source.lookup(rows, row) : QHash<QString, QVariant>();
    int line = -1;
    if (source.fillsEmptyCurrent && current >= 0 && current < rowCount()) {
        const QVariant held = value(current, QString::fromUtf8(source.fillsEmptyCurrent));
        if (held.isNull() || held.toString().trimmed().isEmpty())
            line = current;
    }
    if (line < 0)
        line = appendLine();
    // Values go through setValue, so a pick fills, recomputes and signals totals as typing would.
    // Looked-up values are written last and override the same targets.
    for (const auto& [target, from] : pairs)
        if (rows.hasColumn(from))
            setValue(line, target, rows.field(row, from).value());
    for (auto it = looked.begin(); it != looked.end(); ++it)
        setValue(line, it.key(), it.value());
    return line;
}

// Lines that are not described are dropped, since a save skips them. New lines take their keys by
// their row numbers before the drop. Example: with rows 0 new, 1 undescribed and 2 new, keys 0 and
// 2 are used, and old row 2 becomes row 1.
void LinesModel::markSaved(const QHash<int, QVariant>& newKeys)
{
    beginResetModel();
    QList<Line> kept;
    kept.reserve(m_lines.size());
    for (int r = 0; r < m_lines.size(); ++r) {
        if (!isDescribed(r))
            continue;
        Line line = std::move(m_lines[r]);
        if (line.state == LineState::New)
            line.key = newKeys.value(r);
        line.state = LineState::Stored;
        kept.append(std::move(line));
    }
    m_lines = std::move(kept);
    m_deleted.clear();
    endResetModel();
    emit totalsChanged();
}

// Non-text columns, columns the standard schema does not know and widths that are not positive all
// give 0.
int textCellWidth(const QString& table, const LineColumn& column)
{
    if (column.kind != LineKind::Text)
        return 0;
    const db::SchemaColumn* c = db::Schema::standard().column(table, column.name());
    return c && c->width > 0 ? c->width : 0;
}

} // namespace core
