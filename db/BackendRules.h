#pragma once

#include "db/Backend.h"
#include "db/Error.h"
#include "db/SchemaHints.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace db {

class Connection;
class StatementCache;
struct ConnectionSettings;
struct MaintenanceStatement;
struct SchemaColumn;

// The steps of a transaction. Inside an open transaction they act on a savepoint.
enum class TransactionStep
{
    Begin,
    Commit,
    Rollback
};

// A number lifted out of a statement's text, by the type the server gives such a literal.
enum class NumberKind
{
    Integer,
    BigInteger,
    Decimal
};

// How the values of one result column are turned into what the windows expect.
enum class ColumnConversion : unsigned char
{
    None,
    DateTimeText, // date-times the server holds as text
    Single        // single-precision figures the driver hands over as doubles
};

// Everything one kind of server does its own way, each server in its own file: the forms the
// dialect writes, the transaction statements, the generated column types, maintenance
// orders, opening a connection, reading results back and telling its errors apart.
// Nothing outside these classes asks which server runs.
class BackendRules
{
public:
    virtual ~BackendRules() = default;
    static const BackendRules& of(Backend backend);

    virtual Backend backend() const = 0;

    // --- Statement forms -------------------------------------------------------------
    // False for a server that runs the system's own form as it stands.
    virtual bool rewrites() const { return true; }
    // The form standing for a SQL Server function called with argc arguments, %1.. for the
    // arguments; empty when the call cannot be written for this server.
    virtual QString functionForm(QStringView lowerName, int argc) const;
    // SQL Server's usual collation compares without case; LIKE must do so everywhere.
    virtual QString caseBlindLike() const { return QStringLiteral("LIKE"); }
    // Date-times held as text: a bare date next to a date-time column is written out to
    // midnight, and result columns declared as date-times are read back as date-times.
    virtual bool datesAreText() const { return false; }
    // A [bracketed] name written so that the server keeps it one name.
    virtual QString quotedName(QStringView name) const;
    // Literal values of a statement bound as parameters rather than written into its text.
    virtual bool bindsLiterals() const { return true; }
    // The parameter that stands for a number lifted out of a statement.
    virtual QString numberParameter(NumberKind) const { return QStringLiteral("?"); }

    // --- Transactions ------------------------------------------------------------------
    // The statements of step on the transaction level depth: 0 is the real transaction,
    // deeper levels are the savepoints erp_sp<depth>.
    // The standard's statements by default.
    virtual QStringList transactionStatements(TransactionStep step, int depth) const;
    // True when a failed statement of kind made the server roll back the whole open
    // transaction. (Otherwise only the innermost level is spoiled: the connection runs
    // nothing more until it is rolled back, as PostgreSQL does on its own.)
    virtual bool transactionLost(QSqlDatabase& db, Error::Kind kind) const = 0;
    // True when a transaction holds the whole database's write lock from its begin: no other
    // workstation writes anything until it ends.
    virtual bool transactionsWriteAlone() const { return false; }
    // A query sent in the same exchange as BEGIN that names the transaction, so that a
    // commit whose answer the line lost can be asked about afterwards; empty where the server
    // keeps no such name.
    virtual QString transactionIdQuery() const { return QString(); }
    // Sends sql (BEGIN and that query) in one exchange and gives the name; only called where
    // transactionIdQuery() is not empty. False, with error set, when the server refused it.
    virtual bool beginNamed(QSqlDatabase& db, const QString& sql, qint64* id, QSqlError* error) const;
    // The query whose one value says what became of the transaction named id: "committed",
    // "aborted" or "in progress".
    virtual QString transactionStatusQuery(qint64 id) const
    {
        (void)id;
        return QString();
    }

    // --- Generated tables --------------------------------------------------------------
    virtual QString columnDefinition(const SchemaColumn& column) const = 0;
    // What makes a SELECT take the write lock of the rows it returns, in the order it returns
    // them; empty where the backend has no such clause.
    virtual QString rowLockClause() const { return QString(); }
    // The statement that reads the identity (序号) the connection's last appended row got.
    virtual QString lastIdentityStatement() const = 0;
    // An "INSERT INTO t (..) VALUES (..)" made to return the identity column's new value as
    // its one result row; unchanged where the connection knows it anyway (lastInsertId).
    virtual QString returningIdentity(const QString& insert, const QString& column) const
    {
        return insert + QStringLiteral(" RETURNING ") + column;
    }
    // Statements that keep single-precision columns single where the server would not.
    virtual QStringList singlePrecisionGuards(const QString&, const QStringList&) const { return {}; }

    // --- Connections -------------------------------------------------------------------
    virtual QString driverName() const = 0;
    // Sets up db for the settings before it opens; throws db::Error (Connection).
    virtual void configure(QSqlDatabase& db, const ConnectionSettings& settings) const = 0;
    // Runs once the connection is open; throws db::Error when it must not be used.
    virtual void opened(Connection&, QSqlDatabase&) const {}
    // True when the failure lost the connection itself (the server went away).
    virtual bool connectionLost(const QSqlDatabase&, const QSqlError&) const { return false; }
    // True when a kept prepared statement no longer fits its tables and must be prepared again.
    virtual bool staleStatement(const QSqlError&) const { return false; }

    // The cache of prepared statements for a connection just opened on db.
    virtual std::unique_ptr<StatementCache> statementCache(QSqlDatabase& db) const;

    // --- Results -----------------------------------------------------------------------
    // What each result column of q (just executed) needs. dateTimeNames: result columns the
    // statement computes as date-times.
    virtual std::vector<ColumnConversion> conversions(const QSqlQuery& q, const QStringList& columns,
                                                      const QSet<QString>& dateTimeNames,
                                                      const SchemaHints& hints) const;

    // --- Errors ------------------------------------------------------------------------
    virtual Error::Kind classify(const QSqlError& error) const;

    // --- Maintenance -------------------------------------------------------------------
    // BACKUP, RESTORE and shrink orders, done the server's own way. Throws db::Error
    // (Unsupported) for what it cannot do.
    virtual void runMaintenance(Connection& connection, const MaintenanceStatement& m,
                                const QString& statement) const;

protected:
    // The parts of a column definition every server writes alike.
    static QString columnTail(const SchemaColumn& column, const QString& defaultForm, bool checkFlags);
    // A backend's own type names, one for each kind of column (text takes its width as %1).
    struct TypeNames
    {
        const char* text;
        const char* flag;
        const char* single;
        const char* doublePrecision;
        const char* dateTime;
        const char* binary;
        const char* identity; // the whole definition after the name
    };
    // The column defined with those names, its default and its 0/1 check.
    static QString typedColumn(const SchemaColumn& column, const TypeNames& names);
};

const BackendRules& sqliteRules();
const BackendRules& postgresRules();
const BackendRules& sqlServerRules();

} // namespace db
