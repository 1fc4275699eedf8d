/*
 * Field turns one stored QVariant into the string, number, flag, date or bytes a caller asks for,
 * and a null value gives an empty or zero result. RowSet keeps its column names with a lower-case
 * index. It holds rows in memory, or passes each appended row to a RowReader until the reader
 * refuses one. field looks the name up through columnIndex, throws for an unknown column and gives
 * a null Field for a row out of range.
 */
#include "db/RowSet.h"

#include "db/Error.h"

namespace db {

QString Field::asString() const
{
    if (isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = m_value.toDateTime();
        // A value at exactly 00:00:00 prints as the date alone; any other time adds HH:mm:ss.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return m_value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits, so a double 0.1 prints as 0.1, not with the binary tail that
        // 17 digits would show.
        return QString::number(m_value.toDouble(), 'g', 15);
    default:
        return m_value.toString();
    }
}

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

double Field::asFloat() const
{
    if (isNull())
        return 0.0;
    bool ok = false;
    const double d = m_value.toDouble(&ok);
    return ok ? d : 0.0;
}

int Field::asInteger() const
{
    if (isNull())
        return 0;
    // The int cast truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    if (m_value.typeId() == QMetaType::Double)
        return int(m_value.toDouble());
    return m_value.toInt();
}

bool Field::asBoolean() const
{
    if (isNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        const QString s = m_value.toString().trimmed().toLower();
        // Text counts as true only when it is 1 or true in any case, with surrounding blanks
        // ignored, so yes or 2 give false.
        return s == u"1" || s == u"true";
    }
    return m_value.toInt() != 0 || m_value.toBool();
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime();
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate().startOfDay();
    const QString s = m_value.toString().trimmed();
    // The formats are tried in order and the first valid parse wins; date-only text falls through
    // to the plain date below and becomes the start of that day.
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::QByteArray)
        return m_value.toByteArray();
    return m_value.toString().toUtf8();
}

RowSet::RowSet(QStringList columns) : m_columns(std::move(columns))
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toLower();
        if (!m_index.contains(key)) // the first of two equal names wins, as in the grids
            m_index.insert(key, i);
    }
}

void RowSet::startFrom(const RowSet& prototype)
{
    m_columns = prototype.m_columns;
    m_index = prototype.m_index;
    m_rows.clear();
    m_stopped = false;
    // The reader is told the new columns before any row of the next statement reaches it.
    if (m_reader)
        m_reader->columns(m_columns);
}

void RowSet::appendRow(QVariantList values)
{
    // Rows are stored only without a reader. Once the reader's row returns false, later rows are
    // dropped and accepting reports false.
    if (!m_reader)
        m_rows.push_back(std::move(values));
    else if (!m_stopped && !m_reader->row(values))
        m_stopped = true;
}

int RowSet::columnIndex(const QString& name) const
{
    // The names are kept in lower case; a name asked for as kept (every Chinese name) is found
    // without a lower-case copy, which a read of many rows would make for every field.
    if (auto it = m_index.constFind(name); it != m_index.constEnd())
        return *it;
    auto it = m_index.constFind(name.toLower());
    if (it != m_index.constEnd())
        return *it;
    // "表.列" asks for the column whatever table it came from
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Looks up the part after the last dot, so a.b.c finds c.
    if (dot >= 0)
        return columnIndex(name.mid(dot + 1));
    return -1;
}

Field RowSet::field(int row, const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw Error(Error::Kind::Statement, QString(), QStringLiteral("字段 %1 不存在").arg(name));
    // The column check comes first, so an unknown name throws even for a row out of range.
    if (row < 0 || row >= rowCount())
        return Field();
    return Field(m_rows[size_t(row)][c]);
}

} // namespace db
