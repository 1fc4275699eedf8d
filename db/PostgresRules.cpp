// The shared server: statements rewritten for PostgreSQL, an open that refuses a server
// reading backslashes as escapes, and a connection that may drop while the program stays up.
#include "db/BackendRules.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/LibPq.h"
#include "db/Schema.h"
#include "db/StatementCache.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {

constexpr int kFloat4 = 700; // the type oid of real
// Seconds a workstation waits for the server to answer the connection.
constexpr int kConnectTimeout = 10;

// The client library's connection under the driver's; null when there is none.
PGconn* handleOf(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // the driver's handle names the struct behind the PGconn typedef
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.data());
}

class PostgresRules final : public BackendRules
{
public:
    Backend backend() const override { return Backend::PostgreSQL; }

    QString functionForm(QStringView name, int argc) const override
    {
        if (name == u"getdate" && argc == 0)
            return QStringLiteral("CAST(clock_timestamp() AS timestamp(0))");
        if (name == u"right" && argc == 2)
            return QStringLiteral("right(%1,%2)");
        return BackendRules::functionForm(name, argc);
    }

    QString caseBlindLike() const override { return QStringLiteral("ILIKE"); }

    // Unquoted names are folded to lower case, and the tables were created unquoted.
    QString quotedName(QStringView name) const override
    {
        QString lower = name.toString();
        for (QChar& c : lower)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return BackendRules::quotedName(lower);
    }

    // A parameter of unknown type in a select list or a CASE becomes text; the number keeps
    // the type its literal had.
    QString numberParameter(NumberKind kind) const override
    {
        switch (kind) {
        case NumberKind::Integer:
            return QStringLiteral("CAST(? AS integer)");
        case NumberKind::BigInteger:
            return QStringLiteral("CAST(? AS bigint)");
        case NumberKind::Decimal:
            break;
        }
        return QStringLiteral("CAST(? AS numeric)");
    }

    // After a failed statement the server refuses every statement of the transaction until
    // the savepoint around the failure is rolled back (and answers COMMIT with a rollback).
    bool transactionLost(QSqlDatabase&, Error::Kind kind) const override
    {
        return kind == Error::Kind::Connection;
    }

    // txid_current() gives the transaction its number at once; every save writes anyway.
    QString transactionIdQuery() const override { return QStringLiteral("SELECT txid_current()"); }
    // Through the client library: the driver would keep the first of the two results.
    bool beginNamed(QSqlDatabase& db, const QString& sql, qint64* id, QSqlError* error) const override
    {
        *id = 0;
        PGconn* connection = handleOf(db);
        if (!connection) {
            *error = QSqlError(QStringLiteral("BEGIN"), QStringLiteral("数据库没有连接"),
                               QSqlError::ConnectionError);
            return false;
        }
        const LibPq& pq = LibPq::get();
        PGresult* result = pq.exec(connection, sql.toUtf8().constData());
        const ExecStatusType status = result ? pq.resultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK && pq.ntuples(result) > 0 && !pq.getisnull(result, 0, 0)) {
            *id = QByteArray(pq.getvalue(result, 0, 0)).toLongLong();
            pq.clear(result);
            return true;
        }
        QString state =
            result ? QString::fromLatin1(pq.resultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
        const QString text =
            QString::fromUtf8(result && *pq.resultErrorMessage(result) ? pq.resultErrorMessage(result)
                                                                       : pq.errorMessage(connection));
        pq.clear(result);
        if (state.isEmpty() && pq.status(connection) == CONNECTION_BAD)
            state = QStringLiteral("08006");
        *error = QSqlError(QStringLiteral("QPSQL: Unable to begin transaction"), text,
                           QSqlError::StatementError, state);
        return false;
    }

    QString transactionStatusQuery(qint64 id) const override
    {
        return QStringLiteral("SELECT txid_status(%1)").arg(id);
    }

    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
    QString lastIdentityStatement() const override { return QStringLiteral("SELECT lastval()"); }

    QString columnDefinition(const SchemaColumn& c) const override
    {
        static const TypeNames names = {"varchar(%1)",
                                        "smallint",
                                        "real",
                                        "double precision",
                                        "timestamp",
                                        "bytea",
                                        "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"};
        return typedColumn(c, names);
    }

    QString driverName() const override { return QStringLiteral("QPSQL"); }

    std::unique_ptr<StatementCache> statementCache(QSqlDatabase& db) const override
    {
        if (std::unique_ptr<StatementCache> cache = postgresCache(db))
            return cache;
        return BackendRules::statementCache(db);
    }

    void configure(QSqlDatabase& db, const ConnectionSettings& settings) const override
    {
        QString host = settings.server.trimmed();
        if (host == u"(local)")
            host.clear();
        // host:port, or a socket folder with its port after a colon
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            db.setPort(host.mid(colon + 1).toInt());
            host.truncate(colon);
        }
        db.setHostName(host);
        db.setUserName(settings.login);
        db.setPassword(settings.password);
        db.setDatabaseName(settings.database);
        // A backslash must never end a quoted value: the server reads literals as the
        // standard says from the first statement on. An unreachable server is reported after
        // kConnectTimeout seconds instead of hanging the workstation.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;options='-c standard_conforming_strings=on "
                                            "-c client_min_messages=warning'")
                                 .arg(kConnectTimeout));
    }

    void opened(Connection& connection, QSqlDatabase&) const override
    {
        const RowSet rs = connection.queryNative(QStringLiteral("SHOW standard_conforming_strings"));
        if (rs.isEmpty() || rs.value(0, 0).toString() != u"on")
            throw Error(Error::Kind::Connection, QString(),
                        QStringLiteral("数据库服务器不接受 standard_conforming_strings=on, "
                                       "文字中的反斜杠会改变语句, 不能使用此服务器"));
    }

    // The server says it ends the session (shut down, or the session ended by an administrator)
    // before the driver has always seen the socket close.
    bool connectionLost(const QSqlDatabase& db, const QSqlError& e) const override
    {
        if (!db.isOpen() || classify(e) == Error::Kind::Connection)
            return true;
        // A line cut without a word from the server: the driver reports a plain statement
        // error, but the client library knows its connection is gone.
        PGconn* connection = handleOf(db);
        try {
            return connection && LibPq::get().status(connection) == CONNECTION_BAD;
        } catch (const Error&) {
            return false;
        }
    }

    // "cached plan must not change result type": a table's columns changed since the prepare
    bool staleStatement(const QSqlError& e) const override
    {
        return e.nativeErrorCode() == u"0A000" && e.databaseText().contains(QStringLiteral("cached plan"));
    }

    std::vector<ColumnConversion> conversions(const QSqlQuery& q, const QStringList& columns,
                                              const QSet<QString>&, const SchemaHints&) const override
    {
        std::vector<ColumnConversion> out(size_t(columns.size()), ColumnConversion::None);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count() && i < columns.size(); ++i)
            if (record.field(i).typeID() == kFloat4)
                out[size_t(i)] = ColumnConversion::Single;
        return out;
    }

    Error::Kind classify(const QSqlError& e) const override
    {
        const QString state = e.nativeErrorCode();
        if (state == u"23505")
            return Error::Kind::UniqueViolation;
        // serialization failure, deadlock: the server gave the transaction up for another's sake
        if (state == u"40001" || state == u"40P01")
            return Error::Kind::Conflict;
        // disk_full: the server could not extend a file; the statement wrote nothing
        if (state == u"53100")
            return Error::Kind::DiskFull;
        if (state.startsWith(QStringLiteral("08")) || state == u"57P01" || state == u"57P02" ||
            state == u"57P03")
            return Error::Kind::Connection;
        return BackendRules::classify(e);
    }

    void runMaintenance(Connection& connection, const MaintenanceStatement& m,
                        const QString& statement) const override
    {
        switch (m.kind) {
        case MaintenanceStatement::ShrinkDatabase:
            connection.execNative(QStringLiteral("VACUUM"));
            return;
        case MaintenanceStatement::BackupLog:
            // the server recycles its own write-ahead log; nothing to empty by hand
            return;
        default:
            break;
        }
        BackendRules::runMaintenance(connection, m, statement);
    }
};

} // namespace

const BackendRules& postgresRules()
{
    static const PostgresRules rules;
    return rules;
}

} // namespace db
