#pragma once

#include "db/Backend.h"
#include "db/SqlLexer.h"

#include <QSet>
#include <QString>
#include <memory>

namespace db {

// What the rewrite needs to know of the tables: which columns hold date-times (a bare
// 'yyyy-mm-dd' compared with them means midnight) and which tables number their rows with
// the identity 序号 (their insertion order).
struct SchemaHints
{
    QSet<QString> dateTimeColumns; // lower case
    QSet<QString> identityTables;  // lower case
};

// Statements that are not queries but maintenance orders for the server.
struct MaintenanceStatement
{
    enum Kind
    {
        None,
        BackupDatabase,
        BackupLog,
        RestoreDatabase,
        ShrinkDatabase
    };
    Kind kind = None;
    QString database;
    QString path;
};

// Turns a statement in the system's own (SQL Server) form into the form one backend runs.
// Text between quotes is never touched.
class Dialect
{
public:
    explicit Dialect(Backend backend) : m_backend(backend) {}

    Backend backend() const { return m_backend; }
    void setHints(SchemaHints hints) { m_hints = std::move(hints); }
    const SchemaHints& hints() const { return m_hints; }

    // Throws db::Error (Unsupported) for a statement this backend cannot run.
    QString translate(const QString& statement) const;

    static MaintenanceStatement maintenance(const QString& statement);

private:
    void stripOwner(std::vector<SqlToken>& t) const;
    void rewriteFunctions(std::vector<SqlToken>& t, const QString& statement, SqlArena& arena) const;
    void rewriteTop(std::vector<SqlToken>& t, const QString& statement) const;
    void rewriteLike(std::vector<SqlToken>& t) const;
    void rewriteDateLiterals(std::vector<SqlToken>& t, SqlArena& arena) const;
    void parenthesizeNestedJoins(std::vector<SqlToken>& t) const;
    void orderByIdentity(std::vector<SqlToken>& t) const;

    Backend m_backend;
    SchemaHints m_hints;
};

} // namespace db

namespace db {
// The hints of the installed schema; every connection starts with these.
SchemaHints defaultSchemaHints();
} // namespace db
