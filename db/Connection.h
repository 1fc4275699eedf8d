#pragma once

#include "db/ConnectionSettings.h"
#include "db/Dialect.h"
#include "db/Error.h"
#include "db/RowSet.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlError;

namespace db {

class StatementCache;

// Column values for an appended or edited row, in the order they are filled in.
using Values = QList<QPair<QString, QVariant>>;

// The one connection of a workstation (MC). Statements are written in the system's own
// form and go through the dialect of the backend; every failure throws db::Error with the
// statement and the server's text. A statement is prepared once per connection and shape:
// its literal values are bound, so the same statement with new values is neither
// translated nor prepared again.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws db::Error (Connection) when the database cannot be reached.
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;

    Backend backend() const { return m_settings.backend; }
    const ConnectionSettings& settings() const { return m_settings; }
    Dialect& dialect() { return m_dialect; }
    QString translate(const QString& statement) const { return m_dialect.translate(statement); }

    // A statement that returns rows. '?' placeholders take params in order.
    RowSet query(const QString& statement, const QVariantList& params = {});
    // The same, its rows handed to reader one at a time as they are read and not kept.
    // Nothing else may run on the connection until it returns.
    void queryEach(const QString& statement, const QVariantList& params, RowReader& reader);
    // A statement that changes rows; returns how many. BACKUP/RESTORE/shrink are handed to the
    // backend's own way of doing them.
    int exec(const QString& statement, const QVariantList& params = {});
    // A SELECT that also takes the write lock of the rows it returns, in the order of its ORDER
    // BY, where the backend can (lockingReads()); elsewhere a plain query.
    RowSet queryLocking(const QString& statement, const QVariantList& params);
    bool lockingReads() const;
    // The first maxRows rows of a statement that returns rows; the rest is never read.
    RowSet queryFirst(const QString& statement, const QVariantList& params, int maxRows);
    // Runs a statement exactly as given (backend-specific text such as generated DDL).
    void execNative(const QString& statement);
    RowSet queryNative(const QString& statement);

    // A value as it will be bound (a date as its stored text): a value bound for every line of
    // a save is made so once.
    QVariant bindable(QVariant value) const
    {
        makeBindable(value);
        return value;
    }

    // Row appends and edits with every value bound, never spliced into the text. update and
    // remove refuse to run without keys: they would change every row of the table.
    void insert(const QString& table, const Values& values);
    // The identity (序号) the last row this connection appended got.
    qint64 lastInsertId();
    int update(const QString& table, const Values& values, const Values& keys);
    int remove(const QString& table, const Values& keys);

    // Transactions nest: the outermost is the real one, inner ones are savepoints. A failed
    // statement spoils its level on every backend: nothing more runs in it until it is rolled
    // back, and its commit rolls it back and throws (a document is never saved without the
    // part that failed).
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Whether an open transaction keeps every other workstation from writing until it ends.
    bool transactionsWriteAlone() const { return m_dialect.rules().transactionsWriteAlone(); }

    QStringList tables() const;

    // A server connection that dropped (the main window stays open all day) is opened again
    // at the next statement outside a transaction; a query then runs on the new connection,
    // a change is reported as failed. handler is called once for each reconnection.
    void setReconnectedHandler(std::function<void()> handler) { m_reconnected = std::move(handler); }
    // Called once each time a statement has to wait for another workstation's lock on the
    // embedded database (from the thread that runs the statement).
    void setWaitingHandler(std::function<void()> handler) { m_waiting = std::move(handler); }
    const std::function<void()>& waitingHandler() const { return m_waiting; }

    // The program's connection (MC).
    static Connection* main();
    static void setMain(Connection* connection);

    // A backup file placed as the SQLite database, as a server restores it without REPLACE:
    // an existing database is never overwritten. Throws db::Error.
    static void restoreSqliteFile(const QString& backupPath, const QString& databaseFile);
    // Removes the write-ahead log, its index and a rollback journal left beside an SQLite
    // database file that is about to be made or placed anew under that name.
    static void removeSqliteLog(const QString& databaseFile);

private:
    void connect();
    void reconnect();
    RowSet run(const QString& statement, const QVariantList& params, bool rows, int* affected,
               const RowSet* into = nullptr);
    // A statement compiled already, with the values its placeholders stand for. into: an
    // empty row set whose reader or limit the rows go by.
    RowSet runCompiled(const QString& statement, const CompiledStatement& compiled, QVariantList values,
                       bool rows, int* affected, const RowSet* into = nullptr);
    RowSet runPrepared(const QString& statement, const CompiledStatement& compiled, const QVariantList& binds,
                       bool rows, int* affected, const RowSet* into = nullptr);
    RowSet runDirect(const QString& sql, const QVariantList& binds, const QString& shown, bool rows,
                     int* affected, const RowSet* into = nullptr);
    void runControl(const QStringList& statements);
    // BEGIN of the real transaction, learning its name where the server gives one.
    void runBegin(const QStringList& statements);
    // Whether the transaction named id committed although its COMMIT met a dropped line:
    // asked on a new connection. Throws db::Error (Unconfirmed) when it cannot be told.
    bool committedAfterAll(qint64 id);
    friend class RowInserter;
    // A value as it is bound: a flag as 0 or 1, a date as its stored text, no null text.
    void makeBindable(QVariant& v) const;
    void refuseWhenAborted(const QString& statement) const;
    [[noreturn]] void fail(const QSqlError& error, const QString& statement);

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    Dialect m_dialect{Backend::SQLite};
    int m_depth = 0;
    // The shallowest transaction level a failed statement spoiled (0: none): nothing more
    // runs until that level is rolled back.
    int m_abortLevel = 0;
    Error::Kind m_abortKind = Error::Kind::Statement;
    bool m_lost = false;
    // The server's name of the open transaction (0: none known).
    qint64 m_transactionId = 0;
    std::function<void()> m_reconnected;
    std::function<void()> m_waiting;
    std::unique_ptr<StatementCache> m_statements;
    // What the statement cache says of a statement it could not run: made once, not for every
    // statement (a QSqlError allocates).
    QSqlError m_runError;
};

// Appends rows of the same columns to one table, one after the other (a document's lines):
// the statement is written and translated once, and each row only binds its values. With an
// identity column, each append returns the identity (序号) its row got: given back by the
// append itself, or on SQLite by the connection without a statement.
class RowInserter
{
public:
    RowInserter(Connection& connection, const QString& table, const QStringList& columns,
                const QString& identity = QString());
    // One row, its values in the order of the columns; returns its identity (0 without one).
    qint64 insert(QVariantList values);

private:
    Connection& m_connection;
    QString m_statement;
    std::shared_ptr<const CompiledStatement> m_compiled;
    bool m_identity;
    bool m_returns = false; // the append itself gives the identity back
};

// Rolls back unless committed. A document save is one of these.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

// Runs work in a transaction and commits it. When the server gives the transaction up for
// another workstation's sake (a deadlock, a serialization failure, a lock held too long:
// db::Error Conflict) it is rolled back and work runs again, up to attempts times in all;
// then the conflict is thrown. Inside an open transaction work runs once in a savepoint,
// and a conflict goes up to the outermost runTransaction.
void runTransaction(Connection& connection, const std::function<void()>& work, int attempts = 4);

} // namespace db
