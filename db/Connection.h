#pragma once

#include "db/ConnectionSettings.h"
#include "db/Dialect.h"
#include "db/RowSet.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QVariant>

namespace db {

// Column values for an appended or edited row, in the order they are filled in.
using Values = QList<QPair<QString, QVariant>>;

// The one connection of a workstation (MC). Statements are written in the system's own
// form and go through the dialect of the backend; every failure throws db::Error with the
// statement and the server's text.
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
    // At most maxRows rows of a statement, the rest left unread: on SQLite the rows are
    // stepped as they are read, so the first rows of a long ordered statement come without
    // the cost of a LIMIT. The statement is finished before this returns.
    RowSet queryFirst(const QString& statement, const QVariantList& params, int maxRows);
    // A statement that changes rows; returns how many. BACKUP/RESTORE/shrink are handed to the
    // backend's own way of doing them.
    int exec(const QString& statement, const QVariantList& params = {});
    // Runs a statement exactly as given (backend-specific text such as generated DDL).
    void execNative(const QString& statement);
    RowSet queryNative(const QString& statement);

    // Row appends and edits with every value bound, never spliced into the text.
    void insert(const QString& table, const Values& values);
    int update(const QString& table, const Values& values, const Values& keys);
    int remove(const QString& table, const Values& keys);
    // The identity given to the last appended row.
    qint64 lastInsertId();

    // Transactions nest: the outermost is the real one, inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    QStringList tables() const;
    QSqlDatabase& qt() { return m_db; }

    // The program's connection (MC).
    static Connection* main();
    static void setMain(Connection* connection);

    // A backup file placed as the SQLite database, as a server restores it without REPLACE:
    // an existing database is never overwritten. Throws db::Error.
    static void restoreSqliteFile(const QString& backupPath, const QString& databaseFile);

private:
    QSqlQuery run(const QString& sql, const QVariantList& params, const QString& original);
    QVariant bindable(const QVariant& v) const;
    RowSet collect(QSqlQuery& q, int maxRows = -1);
    int runMaintenance(const MaintenanceStatement& m, const QString& statement);
    void rollbackOutermost();
    [[noreturn]] void fail(const QSqlError& error, const QString& statement) const;

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    Dialect m_dialect{Backend::SQLite};
    int m_depth = 0;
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

} // namespace db
