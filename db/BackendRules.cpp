/*
 * Gives the defaults that each server's rules keep unless they override them: function forms in
 * substr/coalesce style, double-quoted names, BEGIN/COMMIT/ROLLBACK with savepoints numbered by
 * depth for nested levels, unique violations told apart by message text, and no column
 * conversions. Column definitions are built from a backend's own type names plus a shared tail.
 * of() picks the rules object for a backend.
 */
#include "db/BackendRules.h"

#include "db/Dialect.h"
#include "db/Schema.h"
#include "db/StatementCache.h"

#include <QSqlError>

namespace db {

const BackendRules& BackendRules::of(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return sqliteRules();
    case Backend::PostgreSQL:
        return postgresRules();
    case Backend::SqlServer:
        // SqlServer, and any value outside the enum, falls through to the SQL Server rules.
        break;
    }
    return sqlServerRules();
}

QString BackendRules::functionForm(QStringView name, int argc) const
{
    // Only these four calls, each with exactly this many arguments, get rewritten; left(x,3)
    // becomes substr(x,1,3). Any other call gives an empty form, so the call can't be written for
    // this server.
    if (name == u"isnull" && argc == 2)
        return QStringLiteral("coalesce(%1,%2)");
    if (name == u"left" && argc == 2)
        return QStringLiteral("substr(%1,1,%2)");
    if (name == u"len" && argc == 1)
        return QStringLiteral("length(rtrim(%1))"); // LEN leaves out trailing blanks
    if (name == u"substring" && argc == 3)
        return QStringLiteral("substr(%1,%2,%3)");
    return QString();
}

QString BackendRules::quotedName(QStringView name) const
{
    // Each embedded quote is doubled, so a"b becomes "a""b" and stays a single name.
    return QLatin1Char('"') + name.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

std::unique_ptr<StatementCache> BackendRules::statementCache(QSqlDatabase& db) const
{
    return queryCache(db, *this);
}

std::vector<ColumnConversion> BackendRules::conversions(const QSqlQuery&, const QStringList& columns,
                                                        const QSet<QString>&, const SchemaHints&) const
{
    return std::vector<ColumnConversion>(size_t(columns.size()), ColumnConversion::None);
}

QStringList BackendRules::transactionStatements(TransactionStep step, int depth) const
{
    // The savepoint name carries the depth. The first nested begin, at depth 1, is SAVEPOINT
    // erp_sp1, and its commit or rollback uses that same name.
    const QString savepoint = QStringLiteral("erp_sp%1").arg(depth);
    switch (step) {
    case TransactionStep::Begin:
        return {depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + savepoint};
    case TransactionStep::Commit:
        return {depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepoint};
    case TransactionStep::Rollback:
        if (depth == 0)
            return {QStringLiteral("ROLLBACK")};
        // Rolling back to a savepoint leaves the savepoint defined, so it is released too. This
        // ends the level just as a commit's RELEASE would.
        return {QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint,
                QStringLiteral("RELEASE SAVEPOINT ") + savepoint};
    }
    return {};
}

bool BackendRules::beginNamed(QSqlDatabase&, const QString&, qint64* id, QSqlError* error) const
{
    *id = 0;
    *error =
        QSqlError(QStringLiteral("BEGIN"), QStringLiteral("此数据库不为事务命名"), QSqlError::StatementError);
    return false;
}

Error::Kind BackendRules::classify(const QSqlError& e) const
{
    // A unique violation is known by either of two message phrasings. Any other connection-type
    // error counts as Connection, and everything else counts as Statement.
    const QString text = e.databaseText();
    if (text.contains(QStringLiteral("UNIQUE constraint failed")) ||
        text.contains(QStringLiteral("duplicate key")))
        return Error::Kind::UniqueViolation;
    if (e.type() == QSqlError::ConnectionError)
        return Error::Kind::Connection;
    return Error::Kind::Statement;
}

void BackendRules::runMaintenance(Connection&, const MaintenanceStatement&, const QString& statement) const
{
    throw Error(Error::Kind::Unsupported, statement,
                QStringLiteral("%1 数据库不能执行此维护语句").arg(backendName(backend())));
}

QString BackendRules::typedColumn(const SchemaColumn& c, const TypeNames& names)
{
    const char* type = nullptr;
    // Text and identity return at once. Text puts its width into %1, and identity's name is the
    // whole definition, so it gets no NULL, default, check or key tail. Every other kind only
    // picks a type name and shares the tail.
    switch (c.kind) {
    case ColumnKind::Text:
        return c.name + QLatin1Char(' ') + QString::fromLatin1(names.text).arg(c.width) +
               columnTail(c, QStringLiteral("DEFAULT %1"), true);
    case ColumnKind::Identity:
        return c.name + QLatin1Char(' ') + QString::fromLatin1(names.identity);
    case ColumnKind::Flag:
        type = names.flag;
        break;
    case ColumnKind::Single:
        type = names.single;
        break;
    case ColumnKind::Double:
        type = names.doublePrecision;
        break;
    case ColumnKind::DateTime:
        type = names.dateTime;
        break;
    case ColumnKind::Binary:
        type = names.binary;
        break;
    }
    return c.name + QLatin1Char(' ') + QString::fromLatin1(type) +
           columnTail(c, QStringLiteral("DEFAULT %1"), true);
}

QString BackendRules::columnTail(const SchemaColumn& c, const QString& defaultForm, bool checkFlags)
{
    // Nullability is always written out, so the server's own default never decides it.
    QString s = c.notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    if (!c.defaultValue.isEmpty())
        s += QLatin1Char(' ') + defaultForm.arg(c.defaultValue);
    // SQL Server's bit holds nothing but 0 and 1; the small integer standing in for it
    // elsewhere must not either, or a row drops out of both "=0" and "=1" lists.
    if (checkFlags && c.kind == ColumnKind::Flag)
        s += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(c.name);
    if (c.primaryKey)
        s += QStringLiteral(" PRIMARY KEY");
    return s;
}

} // namespace db
