// Statements kept prepared on the server through libpq itself. The Qt driver sends a prepared
// statement's values as the text of an EXECUTE, which the server parses again every time and
// the driver formats and escapes first; libpq hands the values over apart from the statement.
#include "db/LibPq.h"
#include "db/StatementCache.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <charconv>
#include <cmath>
#include <limits>

namespace db {

namespace {

// Type oids of the server's built-in types the schema and its statements give; any other
// type reads as text.
enum : Oid
{
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
    kDate = 1082,
    kTimestamp = 1114,
};

// The value type the Qt driver gives a column of this type, so that a row reads the same
// whichever way it came.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType(QMetaType::Bool);
    case kInt8:
        return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
        return QMetaType(QMetaType::Int);
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QMetaType(QMetaType::Double);
    case kDate:
        return QMetaType(QMetaType::QDate);
    case kTimestamp:
        return QMetaType(QMetaType::QDateTime);
    case kBytea:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// A number as the server writes it; a statistic reads tens of thousands of them.
template <typename T> T numberValue(const char* text, int length)
{
    T value{};
    std::from_chars(text, text + length, value);
    return value;
}

double floatValue(const char* text, int length)
{
    if (qstrcmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstrcmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstrcmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return numberValue<double>(text, length);
}

QVariant valueOf(const LibPq& pq, const PGresult* result, int row, int column, Oid type)
{
    if (pq.getisnull(result, row, column))
        return QVariant(metaTypeOf(type));
    const char* text = pq.getvalue(result, row, column);
    const int length = pq.getlength(result, row, column);
    switch (type) {
    case kBool:
        return text[0] == 't';
    case kInt8:
        return numberValue<qlonglong>(text, length);
    case kInt2:
    case kInt4:
        return numberValue<int>(text, length);
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return floatValue(text, length);
    case kDate:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case kBytea: {
        size_t size = 0;
        unsigned char* bytes = pq.unescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        pq.freemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

// A value as the server reads it in text form.
QByteArray parameterText(const QVariant& v)
{
    if (isWholeNumber(v) || v.typeId() == QMetaType::Bool)
        return QByteArray::number(v.toLongLong());
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return "NaN";
        if (std::isinf(d))
            return d > 0 ? "Infinity" : "-Infinity";
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->toUtf8();
    default:
        // dates and times in their ISO form, which the server reads
        return v.toString().toUtf8();
    }
}

// '?' markers outside quotes and comments become the server's $1, $2, ...
QByteArray withNumberedParameters(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // a quoted text or name, doubled quotes inside it included
            const qsizetype start = i++;
            while (i < size && !(sql[i] == c && (i + 1 >= size || sql[i + 1] != c)))
                i += sql[i] == c ? 2 : 1;
            out += QStringView(sql).mid(start, i - start + 1);
            continue;
        }
        if (c == u'-' && i + 1 < size && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? size : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'/' && i + 1 < size && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'?') {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

class PostgresCache final : public StatementCache
{
public:
    PostgresCache(const LibPq& pq, PGconn* connection)
        : m_pq(pq), m_connection(connection), m_released(std::make_shared<std::vector<QByteArray>>())
    {
    }

    bool run(const CompiledStatement& statement, const QVariantList& binds, const SchemaHints&, RowSet* rows,
             int* affected, QSqlError* error) override
    {
        releaseDropped();
        const std::shared_ptr<Kept> kept = find(statement.sql, error);
        if (!kept)
            return false;

        // Values as text, bytes as they are; each buffer lives until the statement has run.
        const int n = int(binds.size());
        std::vector<QByteArray> buffers(static_cast<size_t>(n));
        std::vector<const char*> values(size_t(n), nullptr);
        std::vector<int> lengths(size_t(n), 0), formats(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = binds[i];
            if (!v.isValid() || v.isNull())
                continue;
            QByteArray& b = buffers[size_t(i)];
            if (v.typeId() == QMetaType::QByteArray) {
                b = v.toByteArray();
                formats[size_t(i)] = 1;
            } else {
                b = parameterText(v);
            }
            values[size_t(i)] = b.constData();
            lengths[size_t(i)] = int(b.size());
        }
        PGresult* result = m_pq.execPrepared(m_connection, kept->name.constData(), n, values.data(),
                                             lengths.data(), formats.data(), 0);
        const Result guard{m_pq, result};
        const ExecStatusType status = result ? m_pq.resultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            *error = errorOf(result, "Unable to execute statement");
            return false;
        }
        if (affected)
            *affected = QByteArray(m_pq.cmdTuples(result)).toInt();
        if (rows && status == PGRES_TUPLES_OK)
            readInto(*kept, result, *rows);
        return true;
    }

    void forget(const QString& sql) override { m_kept.remove(sql); }

private:
    struct Result
    {
        const LibPq& pq;
        PGresult* result;
        ~Result() { pq.clear(result); }
    };

    struct Kept
    {
        Kept(QByteArray name, std::shared_ptr<std::vector<QByteArray>> released)
            : name(std::move(name)), released(std::move(released))
        {
        }
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;
        // The server's statement goes at the cache's next run, when the connection is free:
        // a cache that goes with its connection sends nothing.
        ~Kept() { released->push_back(name); }
        QByteArray name;
        std::shared_ptr<std::vector<QByteArray>> released;
        bool described = false;
        RowSet prototype;
        std::vector<Oid> types;
        std::vector<ColumnConversion> conversions;
        quint64 lastUse = 0;
    };

    void readInto(Kept& kept, const PGresult* result, RowSet& rows)
    {
        const int n = m_pq.nfields(result);
        if (!kept.described || kept.prototype.columnCount() != n) {
            QStringList columns;
            columns.reserve(n);
            kept.types.assign(size_t(n), 0);
            kept.conversions.assign(size_t(n), ColumnConversion::None);
            for (int i = 0; i < n; ++i) {
                columns << QString::fromUtf8(m_pq.fname(result, i));
                kept.types[size_t(i)] = m_pq.ftype(result, i);
                // single-precision figures read as the single-precision value they are; a
                // date-time's text becomes one as the embedded database's does
                if (kept.types[size_t(i)] == kFloat4)
                    kept.conversions[size_t(i)] = ColumnConversion::Single;
                else if (kept.types[size_t(i)] == kTimestamp)
                    kept.conversions[size_t(i)] = ColumnConversion::DateTimeText;
            }
            kept.prototype = RowSet(columns);
            kept.described = true;
        }
        rows.startFrom(kept.prototype);
        const int count = m_pq.ntuples(result);
        for (int r = 0; r < count && rows.accepting(); ++r) {
            // filled in place: appending value by value costs a growth check for each
            QVariantList row(n);
            QVariant* out = row.data();
            for (int i = 0; i < n; ++i) {
                out[i] = valueOf(m_pq, result, r, i, kept.types[size_t(i)]);
                convertValue(out[i], kept.conversions[size_t(i)]);
            }
            rows.appendRow(std::move(row));
        }
    }

    // As the Qt driver reports a server's refusal: the server's words and its SQLSTATE. A
    // connection that has gone says so by the class of connection failures.
    QSqlError errorOf(const PGresult* result, const char* what) const
    {
        QString state =
            result ? QString::fromLatin1(m_pq.resultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
        QString text =
            QString::fromUtf8(result && *m_pq.resultErrorMessage(result) ? m_pq.resultErrorMessage(result)
                                                                         : m_pq.errorMessage(m_connection));
        if (state.isEmpty() && m_pq.status(m_connection) == CONNECTION_BAD)
            state = QStringLiteral("08006");
        if (!state.isEmpty())
            text += QStringLiteral("(%1)").arg(state);
        return QSqlError(QStringLiteral("QPSQL: ") + QLatin1String(what), text, QSqlError::StatementError,
                         state);
    }

    std::shared_ptr<Kept> find(const QString& sql, QSqlError* error)
    {
        return keep(m_kept, sql, [&]() -> std::shared_ptr<Kept> {
            QByteArray name = "erp_" + QByteArray::number(++m_prepared);
            PGresult* result = m_pq.prepare(m_connection, name.constData(),
                                            withNumberedParameters(sql).constData(), 0, nullptr);
            const Result guard{m_pq, result};
            if (!result || m_pq.resultStatus(result) != PGRES_COMMAND_OK) {
                *error = errorOf(result, "Unable to prepare statement");
                return nullptr;
            }
            return std::make_shared<Kept>(std::move(name), m_released);
        });
    }

    // Statements that left the cache go on the server too; inside a transaction the server
    // has given up, they wait until it has ended.
    void releaseDropped()
    {
        if (m_released->empty() || m_pq.transactionStatus(m_connection) == PQTRANS_INERROR)
            return;
        for (const QByteArray& name : *m_released)
            m_pq.clear(m_pq.exec(m_connection, ("DEALLOCATE " + name).constData()));
        m_released->clear();
    }

    const LibPq& m_pq;
    PGconn* m_connection;
    std::shared_ptr<std::vector<QByteArray>> m_released;
    QHash<QString, std::shared_ptr<Kept>> m_kept;
    int m_prepared = 0;
};

} // namespace

std::unique_ptr<StatementCache> postgresCache(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // the driver's handle names the struct behind the PGconn typedef
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    PGconn* connection = *static_cast<PGconn* const*>(h.data());
    return connection ? std::make_unique<PostgresCache>(LibPq::get(), connection) : nullptr;
}

} // namespace db
