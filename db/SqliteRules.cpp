// The embedded database: one file beside the program, date-times held as text, single
// precision kept by triggers, and a write lock that a second workstation waits for.
#include "db/BackendRules.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

namespace db {

namespace {

// How long a statement waits for another workstation's write before it gives up.
constexpr int kBusyTimeoutMs = 10000;

sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

// Single-precision columns: the stored value is rounded to what a 4-byte float holds, so
// every backend keeps the same figures.
void f32(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // text that reads as a number is stored as a number, as the column's type asks
    sqlite3_result_double(ctx, double(float(sqlite3_value_double(argv[0]))));
}

// Waits as SQLite's own busy timeout does, and tells the connection's owner once per wait
// that another workstation holds the database.
int busyWait(void* context, int count)
{
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int n = int(sizeof(delays) / sizeof(delays[0]));
    if (count == 0) {
        const auto& handler = static_cast<Connection*>(context)->waitingHandler();
        if (handler)
            handler();
    }
    int waited = 0;
    for (int i = 0; i < count && i < n; ++i)
        waited += delays[i];
    if (count >= n)
        waited += (count - n) * delays[n - 1];
    const int delay = count < n ? delays[count] : delays[n - 1];
    if (waited + delay > kBusyTimeoutMs)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

bool declaredDateTime(const char* declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).trimmed().toUpper();
    return type.startsWith("DATETIME") || type.startsWith("DATE") || type.startsWith("TIMESTAMP");
}

class SqliteRules final : public BackendRules
{
public:
    Backend backend() const override { return Backend::SQLite; }

    QString functionForm(QStringView name, int argc) const override
    {
        if (name == u"getdate" && argc == 0)
            return QStringLiteral("datetime('now','localtime')");
        if (name == u"right" && argc == 2)
            return QStringLiteral("substr(%1,-(%2))");
        return BackendRules::functionForm(name, argc);
    }

    bool datesAreText() const override { return true; }

    QStringList transactionStatements(TransactionStep step, int depth) const override
    {
        const QString savepoint = QStringLiteral("erp_sp%1").arg(depth);
        switch (step) {
        case TransactionStep::Begin:
            // Take the write lock at once: a transaction that reads before it writes (a
            // number drawn, then the row inserted) would otherwise be refused its write when
            // another workstation wrote in between; this way the second one waits its turn.
            return {depth == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                               : QStringLiteral("SAVEPOINT ") + savepoint};
        case TransactionStep::Commit:
            return {depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepoint};
        case TransactionStep::Rollback:
            if (depth == 0)
                return {QStringLiteral("ROLLBACK")};
            return {QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint,
                    QStringLiteral("RELEASE SAVEPOINT ") + savepoint};
        }
        return {};
    }

    bool transactionLost(QSqlDatabase& db, Error::Kind) const override
    {
        // A full disk, an I/O error or a lock given up may roll the whole transaction back;
        // the statements after it would then each commit on their own.
        sqlite3* handle = handleOf(db);
        return handle && sqlite3_get_autocommit(handle);
    }

    QString columnDefinition(const SchemaColumn& c) const override
    {
        QString type;
        switch (c.kind) {
        case ColumnKind::Text:
            type = QStringLiteral("VARCHAR(%1)").arg(c.width);
            break;
        case ColumnKind::Flag:
            type = QStringLiteral("SMALLINT");
            break;
        case ColumnKind::Identity:
            return c.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnKind::Single:
            type = QStringLiteral("REAL");
            break;
        case ColumnKind::Double:
            type = QStringLiteral("DOUBLE");
            break;
        case ColumnKind::DateTime:
            type = QStringLiteral("DATETIME");
            break;
        case ColumnKind::Binary:
            type = QStringLiteral("BLOB");
            break;
        }
        return c.name + QLatin1Char(' ') + type + columnTail(c, QStringLiteral("DEFAULT %1"), true);
    }

    // SQLite keeps whatever double it is given; the other servers store real at single
    // precision, and reports and reread documents must see the same figures everywhere.
    QStringList singlePrecisionGuards(const QString& table, const QStringList& columns) const override
    {
        if (columns.isEmpty())
            return {};
        QStringList sets;
        for (const QString& c : columns)
            sets << QStringLiteral("%1 = erp_f32(%1)").arg(c);
        const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = NEW.rowid;")
                                   .arg(table, sets.join(QStringLiteral(", ")));
        return {
            QStringLiteral("CREATE TRIGGER %1_f32_insert AFTER INSERT ON %1 BEGIN %2 END").arg(table, update),
            QStringLiteral("CREATE TRIGGER %1_f32_update AFTER UPDATE OF %2 ON %1 BEGIN %3 END")
                .arg(table, columns.join(QStringLiteral(", ")), update)};
    }

    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase& db, const ConnectionSettings& settings) const override
    {
        const QString file = settings.sqliteFile();
        if (!QFileInfo::exists(file)) {
            if (!settings.createIfMissing)
                throw Error(Error::Kind::Connection, QString(),
                            QStringLiteral("数据库文件不存在: %1").arg(QDir::toNativeSeparators(file)));
            QDir().mkpath(QFileInfo(file).absolutePath());
            // A new database must not pick up the log of a deleted one under the same name.
            Connection::removeSqliteLog(file);
        }
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }

    void opened(Connection& connection, QSqlDatabase& db) const override
    {
        if (sqlite3* handle = handleOf(db)) {
            sqlite3_create_function(handle, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &f32,
                                    nullptr, nullptr);
            sqlite3_busy_handler(handle, &busyWait, &connection);
        }
        connection.execNative(QStringLiteral("PRAGMA journal_mode=WAL"));
        connection.execNative(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }

    // A value turns into a date-time by its column's declared type, never by the look of the
    // text: a remark that reads "2026-12-12 10:00:00" stays a remark. A computed column has
    // no declared type; the statement (GetDate(), Max of a date) or the schema names it.
    std::vector<ColumnConversion> conversions(const QSqlQuery& q, const QStringList& columns,
                                              const QSet<QString>& dateTimeNames,
                                              const SchemaHints& hints) const override
    {
        std::vector<ColumnConversion> out(size_t(columns.size()), ColumnConversion::None);
        sqlite3_stmt* stmt = nullptr;
        if (q.result()) {
            const QVariant h = q.result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt* const*>(h.data());
        }
        for (int i = 0; i < columns.size(); ++i) {
            const char* declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
            bool dated;
            if (declared) {
                dated = declaredDateTime(declared);
            } else {
                const QString name = columns[i].toLower();
                dated = dateTimeNames.contains(name) || hints.dateTimeColumns.contains(name);
            }
            if (dated)
                out[size_t(i)] = ColumnConversion::DateTimeText;
        }
        return out;
    }

    Error::Kind classify(const QSqlError& e) const override
    {
        bool numeric = false;
        const int code = e.nativeErrorCode().toInt(&numeric);
        if (numeric && (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY))
            return Error::Kind::UniqueViolation;
        // Another workstation kept the database locked longer than a statement waits.
        if ((numeric && ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)) ||
            e.databaseText().contains(QStringLiteral("database is locked")))
            return Error::Kind::Conflict;
        return BackendRules::classify(e);
    }

    void runMaintenance(Connection& connection, const MaintenanceStatement& m,
                        const QString& statement) const override
    {
        switch (m.kind) {
        case MaintenanceStatement::BackupDatabase: {
            if (m.path.isEmpty())
                throw Error(Error::Kind::Unsupported, statement, QStringLiteral("备份语句没有给出文件"));
            // A backup to a fixed name replaces the last one; write it whole, then swap it in.
            const QString part = m.path + QStringLiteral(".part");
            QFile::remove(part);
            QDir().mkpath(QFileInfo(m.path).absolutePath());
            connection.execNative(QStringLiteral("VACUUM INTO ") + quote(part));
            QFile::remove(m.path);
            if (!QFile::rename(part, m.path))
                throw Error(Error::Kind::Statement, statement,
                            QStringLiteral("备份文件不能写入: %1").arg(m.path));
            return;
        }
        case MaintenanceStatement::BackupLog:
            connection.execNative(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            return;
        case MaintenanceStatement::ShrinkDatabase:
            connection.execNative(QStringLiteral("VACUUM"));
            return;
        case MaintenanceStatement::RestoreDatabase:
            Connection::restoreSqliteFile(m.path, connection.settings().sqliteFile());
            return;
        case MaintenanceStatement::None:
            break;
        }
        BackendRules::runMaintenance(connection, m, statement);
    }
};

} // namespace

const BackendRules& sqliteRules()
{
    static const SqliteRules rules;
    return rules;
}

void Connection::removeSqliteLog(const QString& databaseFile)
{
    QFile::remove(databaseFile + QStringLiteral("-wal"));
    QFile::remove(databaseFile + QStringLiteral("-shm"));
    QFile::remove(databaseFile + QStringLiteral("-journal"));
}

void Connection::restoreSqliteFile(const QString& backupPath, const QString& databaseFile)
{
    const QString statement = QStringLiteral("RESTORE DATABASE FROM DISK = ") + quote(backupPath);
    if (!QFileInfo::exists(backupPath))
        throw Error(Error::Kind::Statement, statement, QStringLiteral("备份文件不存在: %1").arg(backupPath));
    if (QFileInfo::exists(databaseFile))
        throw Error(
            Error::Kind::Statement, statement,
            QStringLiteral("数据库已经存在, 不能覆盖: %1").arg(QDir::toNativeSeparators(databaseFile)));
    QDir().mkpath(QFileInfo(databaseFile).absolutePath());
    // The write-ahead log of a database deleted under this name would be replayed into the
    // restored file on its first open and bring back the old rows.
    removeSqliteLog(databaseFile);
    // Copy beside the target first, so a half-written file never stands as the database.
    const QString part = databaseFile + QStringLiteral(".part");
    QFile::remove(part);
    // A backup shipped read-only (the blank Data.BAK of an installation) still restores as a
    // database the program can write.
    const bool copied =
        QFile::copy(backupPath, part) &&
        QFile::setPermissions(part, QFile::permissions(part) | QFile::ReadOwner | QFile::WriteOwner);
    if (!copied || !QFile::rename(part, databaseFile)) {
        QFile::remove(part);
        throw Error(Error::Kind::Statement, statement,
                    QStringLiteral("恢复数据库文件失败: %1").arg(databaseFile));
    }
}

} // namespace db
