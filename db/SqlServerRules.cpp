// An existing SQL Server site: statements go to it in the system's own form, unchanged,
// through ODBC and FreeTDS. Nothing here can exercise a server, so this stays thin.
#include "db/BackendRules.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace db {

namespace {

// Rules for SQL Server. Statements pass through unchanged and literals are not bound (rewrites and
// bindsLiterals both return false).
class SqlServerRules final : public BackendRules
{
public:
    Backend backend() const override { return Backend::SqlServer; }
    bool rewrites() const override { return false; }
    bool bindsLiterals() const override { return false; }

    QString quotedName(QStringView name) const override
    {
        // A ']' inside a name is doubled: a]b becomes [a]]b].
        return QLatin1Char('[') + name.toString().replace(QLatin1Char(']'), QStringLiteral("]]")) +
               QLatin1Char(']');
    }

    // SQL Server has no RELEASE: a savepoint simply stays until the transaction ends.
    QStringList transactionStatements(TransactionStep step, int depth) const override
    {
        // Each nesting depth has its own savepoint: depth 2 saves and rolls back erp_sp2.
        const QString savepoint = QStringLiteral("erp_sp%1").arg(depth);
        switch (step) {
        case TransactionStep::Begin:
            return {depth == 0 ? QStringLiteral("BEGIN TRANSACTION")
                               : QStringLiteral("SAVE TRANSACTION ") + savepoint};
        case TransactionStep::Commit:
            if (depth == 0)
                return {QStringLiteral("COMMIT TRANSACTION")};
            // An inner commit sends nothing; its work stays in the outer transaction until that
            // commits.
            return {};
        case TransactionStep::Rollback:
            // An inner rollback undoes work back to its own savepoint and leaves the outer
            // transaction open.
            return {depth == 0 ? QStringLiteral("ROLLBACK TRANSACTION")
                               : QStringLiteral("ROLLBACK TRANSACTION ") + savepoint};
        }
        return {};
    }

    // A deadlock victim's whole transaction is rolled back by the server.
    bool transactionLost(QSqlDatabase&, Error::Kind kind) const override
    {
        // Conflict and Connection report that the whole transaction is gone, not just the last
        // statement.
        return kind == Error::Kind::Conflict || kind == Error::Kind::Connection;
    }

    QString lastIdentityStatement() const override { return QStringLiteral("SELECT @@IDENTITY"); }
    QString returningIdentity(const QString& insert, const QString& column) const override
    {
        QString out = insert;
        // Only the exact text " VALUES (" is recognised: "INSERT INTO t (a) VALUES (1)" becomes
        // "INSERT INTO t (a) OUTPUT INSERTED.id VALUES (1)" for column id. Any other form is
        // returned unchanged.
        const qsizetype values = out.indexOf(QStringLiteral(" VALUES ("));
        return values < 0 ? out : out.insert(values, QStringLiteral(" OUTPUT INSERTED.") + column);
    }

    QString columnDefinition(const SchemaColumn& c) const override
    {
        // Identity columns ignore the parsed flags and default; they are always IDENTITY(1,1) NOT
        // NULL PRIMARY KEY.
        if (c.kind == ColumnKind::Identity)
            return c.name + QLatin1Char(' ') + c.sqlServerType +
                   QStringLiteral(" IDENTITY(1,1) NOT NULL PRIMARY KEY");
        return c.name + QLatin1Char(' ') + c.sqlServerType +
               columnTail(c, QStringLiteral("DEFAULT (%1)"), false);
    }

    QString driverName() const override { return QStringLiteral("QODBC"); }

    void configure(QSqlDatabase& db, const ConnectionSettings& settings) const override
    {
        auto braced = [](const QString& v) {
            // Each value is wrapped in braces with '}' doubled, so a ';' or '}' in a password
            // stays inside its value.
            return QStringLiteral("{") + QString(v).replace(QStringLiteral("}"), QStringLiteral("}}")) +
                   QStringLiteral("}");
        };
        db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;UID=%2;PWD=%3;DATABASE=%4;"
                                          "PacketSize=4096;TDS_Version=7.3;ClientCharset=UTF-8")
                               .arg(braced(settings.server), braced(settings.login),
                                    braced(settings.password), braced(settings.database)));
    }

    Error::Kind classify(const QSqlError& e) const override
    {
        const QString code = e.nativeErrorCode();
        // These native codes mean a duplicate key; any other error falls back to the shared
        // classification.
        if (code == u"2627" || code == u"2601")
            return Error::Kind::UniqueViolation;
        if (code == u"1205") // chosen as the deadlock victim
            return Error::Kind::Conflict;
        return BackendRules::classify(e);
    }

    // BACKUP, RESTORE and DBCC are the server's own orders.
    void runMaintenance(Connection& connection, const MaintenanceStatement&,
                        const QString& statement) const override
    {
        // The statement goes straight to the server; the MaintenanceStatement description is not
        // used.
        connection.execNative(statement);
    }
};

} // namespace

const BackendRules& sqlServerRules()
{
    // A single instance, built on first use and returned on every call.
    static const SqlServerRules rules;
    return rules;
}

} // namespace db
