// The embedded database: one file beside the program, date-times held as text, single
// precision kept by triggers, and a write lock that a second workstation waits for.
#include "db/BackendRules.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "db/Schema.h"
#include "db/StatementCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringEncoder>
#include <deque>
#include <memory>
#include <sqlite3.h>

namespace db {

namespace {

// How long a statement waits for another workstation's write before it gives up;
// ERP_SQLITE_BUSY_MS sets another wait (a slow shared disk, or a test that holds the lock).
int busyTimeoutMs()
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("ERP_SQLITE_BUSY_MS", &set);
    return set && ms > 0 ? ms : 10000;
}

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
    if (waited + delay > busyTimeoutMs())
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

// A value turns into a date-time by its column's declared type, never by the look of the
// text: a remark that reads "2026-12-12 10:00:00" stays a remark. A computed column has no
// declared type; the statement (GetDate(), Max of a date) or the schema names it.
std::vector<ColumnConversion> conversionsOf(sqlite3_stmt* stmt, const QStringList& columns,
                                            const QSet<QString>& dateTimeNames, const SchemaHints& hints)
{
    std::vector<ColumnConversion> out(size_t(columns.size()), ColumnConversion::None);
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

// Statements kept prepared on the connection's own sqlite3 handle and run through the C API:
// the driver's general path costs three times the lookup itself.
class SqliteCache final : public StatementCache
{
public:
    explicit SqliteCache(sqlite3* handle) : m_handle(handle) {}

    bool run(const CompiledStatement& statement, const QVariantList& binds, const SchemaHints& hints,
             RowSet* rows, int* affected, QSqlError* error) override
    {
        // held here: a reader may run statements that push this one out of the cache
        const std::shared_ptr<Kept> kept = find(statement, error);
        if (!kept)
            return false;
        if (!kept->busy)
            return runKept(*kept, statement, binds, hints, rows, affected, error);
        // The kept statement is still handing its rows to a reader, which runs the same
        // statement meanwhile: this run gets a statement of its own.
        Kept once;
        return prepare(statement.sql, &once, error) &&
               runKept(once, statement, binds, hints, rows, affected, error);
    }

    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(m_handle); }

    void forget(const QString& sql) override { m_kept.remove(sql); }

private:
    struct Kept
    {
        Kept() = default;
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;
        ~Kept() { sqlite3_finalize(stmt); }
        sqlite3_stmt* stmt = nullptr;
        bool described = false;
        bool busy = false; // handing rows to a reader
        RowSet prototype;
        std::vector<ColumnConversion> conversions;
        quint64 lastUse = 0;
    };

    bool runKept(Kept& kept, const CompiledStatement& statement, const QVariantList& binds,
                 const SchemaHints& hints, RowSet* rows, int* affected, QSqlError* error)
    {
        sqlite3_stmt* stmt = kept.stmt;
        // Ends the run however it ends (a reader may throw): the statement holds no rows and
        // no values, and is free again.
        struct End
        {
            Kept& kept;
            int& depth;
            ~End()
            {
                sqlite3_reset(kept.stmt);
                sqlite3_clear_bindings(kept.stmt);
                kept.busy = false;
                --depth;
            }
        } end{kept, m_depth};
        kept.busy = rows && rows->hasReader();
        // Texts are bound in the database's own encoding (UTF-8), so that SQLite need not
        // convert them itself. They are written one after the other into one buffer kept from
        // run to run (a line's append binds a dozen texts: a dozen allocations otherwise), and
        // bound once all are written, when the buffer no longer moves. It outlives the run,
        // which ends in a reset; a run nested in a reader's work keeps its own.
        if (size_t(m_depth) == m_texts.size())
            m_texts.emplace_back();
        Texts& texts = m_texts[size_t(m_depth++)];
        texts.used = 0;
        texts.places.clear();
        for (int i = 0; i < int(binds.size()); ++i)
            bind(stmt, i + 1, binds[i], texts);
        for (const auto& [at, from, size] : texts.places)
            sqlite3_bind_text(stmt, at, texts.bytes.constData() + from, int(size), SQLITE_STATIC);
        const int n = sqlite3_column_count(stmt);
        if (rows && (!kept.described || kept.prototype.columnCount() != n)) {
            QStringList columns;
            columns.reserve(n);
            for (int i = 0; i < n; ++i)
                columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
            kept.conversions = conversionsOf(stmt, columns, statement.dateTimeNames, hints);
            kept.prototype = RowSet(columns);
            kept.described = true;
        }
        if (rows)
            rows->startFrom(kept.prototype);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!rows)
                continue;
            if (!rows->accepting()) {
                rc = SQLITE_DONE; // the rest stays unread; the reset ends the statement
                break;
            }
            // filled in place: appending value by value costs a growth check for each
            QVariantList row(n);
            QVariant* out = row.data();
            for (int i = 0; i < n; ++i) {
                out[i] = value(stmt, i);
                convertValue(out[i], kept.conversions[size_t(i)]);
            }
            rows->appendRow(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            *error = lastError();
            return false;
        }
        if (affected)
            *affected = sqlite3_changes(m_handle);
        return true;
    }

    bool prepare(const QString& sql, Kept* kept, QSqlError* error) const
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &kept->stmt, nullptr) == SQLITE_OK &&
            kept->stmt)
            return true;
        *error =
            kept->stmt ? lastError()
            : sqlite3_errcode(m_handle) != SQLITE_OK
                ? lastError()
                : QSqlError(QStringLiteral("QSQLITE"), QStringLiteral("空语句"), QSqlError::StatementError);
        sqlite3_finalize(kept->stmt);
        kept->stmt = nullptr;
        return false;
    }

    QSqlError lastError() const
    {
        return QSqlError(QStringLiteral("QSQLITE"), QString::fromUtf8(sqlite3_errmsg(m_handle)),
                         QSqlError::StatementError, QString::number(sqlite3_extended_errcode(m_handle)));
    }

    std::shared_ptr<Kept> find(const CompiledStatement& statement, QSqlError* error)
    {
        // a save's statements run hundreds of times: their prepared form is remembered on them
        if (statement.keptBy == this)
            if (std::shared_ptr<void> known = statement.kept.lock()) {
                std::shared_ptr<Kept> kept = std::static_pointer_cast<Kept>(std::move(known));
                kept->lastUse = nextUse();
                return kept;
            }
        std::shared_ptr<Kept> kept = keep(m_kept, statement.sql, [&]() -> std::shared_ptr<Kept> {
            auto made = std::make_shared<Kept>();
            return prepare(statement.sql, made.get(), error) ? made : nullptr;
        });
        if (kept) {
            statement.kept = kept;
            statement.keptBy = this;
        }
        return kept;
    }

    // The UTF-8 bytes of a run's texts, and where each is bound.
    struct Texts
    {
        QByteArray bytes;
        qsizetype used = 0;
        struct Place
        {
            int at;
            qsizetype from, size;
        };
        std::vector<Place> places;
    };

    void bind(sqlite3_stmt* stmt, int i, const QVariant& v, Texts& texts)
    {
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(stmt, i);
            return;
        }
        if (isWholeNumber(v) || v.typeId() == QMetaType::Bool) {
            sqlite3_bind_int64(stmt, i, v.toLongLong());
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, i, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
            sqlite3_bind_blob(stmt, i, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
            return;
        }
        case QMetaType::QString:
            addText(i, *static_cast<const QString*>(v.constData()), texts);
            return;
        default:
            addText(i, v.toString(), texts);
            return;
        }
    }

    // The text's bytes go at the end of the buffer; bound by the caller once all are there.
    void addText(int i, QStringView text, Texts& texts)
    {
        const qsizetype room = m_utf8.requiredSpace(text.size());
        if (texts.bytes.size() < texts.used + room)
            texts.bytes.resize(qMax(texts.used + room, 2 * texts.bytes.size()));
        char* start = texts.bytes.data() + texts.used;
        const char* end = m_utf8.appendToBuffer(start, text);
        texts.places.push_back({i, texts.used, qsizetype(end - start)});
        texts.used += end - start;
    }

    // The value types the Qt driver gives, so a row reads the same whichever way it came.
    static QVariant value(sqlite3_stmt* stmt, int i)
    {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, i));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                              sqlite3_column_bytes(stmt, i));
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                     sqlite3_column_bytes(stmt, i));
        }
    }

    sqlite3* m_handle;
    QHash<QString, std::shared_ptr<Kept>> m_kept;
    std::deque<Texts> m_texts; // the texts bound, one buffer per nested run
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    int m_depth = 0;
};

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

    bool transactionsWriteAlone() const override { return true; }
    // The connection knows its last rowid without a statement (see lastInsertId).
    QString returningIdentity(const QString& insert, const QString&) const override { return insert; }
    QStringList transactionStatements(TransactionStep step, int depth) const override
    {
        // Take the write lock at once: a transaction that reads before it writes (a number
        // drawn, then the row inserted) would otherwise be refused its write when another
        // workstation wrote in between; this way the second one waits its turn.
        if (step == TransactionStep::Begin && depth == 0)
            return {QStringLiteral("BEGIN IMMEDIATE")};
        return BackendRules::transactionStatements(step, depth);
    }

    bool transactionLost(QSqlDatabase& db, Error::Kind) const override
    {
        // A full disk, an I/O error or a lock given up may roll the whole transaction back;
        // the statements after it would then each commit on their own.
        sqlite3* handle = handleOf(db);
        return handle && sqlite3_get_autocommit(handle);
    }

    QString lastIdentityStatement() const override { return QStringLiteral("SELECT last_insert_rowid()"); }

    QString columnDefinition(const SchemaColumn& c) const override
    {
        static const TypeNames names = {"VARCHAR(%1)",
                                        "SMALLINT",
                                        "REAL",
                                        "DOUBLE",
                                        "DATETIME",
                                        "BLOB",
                                        "INTEGER PRIMARY KEY AUTOINCREMENT"};
        return typedColumn(c, names);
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
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
    }

    void opened(Connection& connection, QSqlDatabase& db) const override
    {
        if (sqlite3* handle = handleOf(db)) {
            sqlite3_create_function(handle, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &f32,
                                    nullptr, nullptr);
            sqlite3_busy_handler(handle, &busyWait, &connection);
        }
        connection.execNative(QStringLiteral("PRAGMA journal_mode=WAL"));
        // FULL: the log is synced at every commit. With NORMAL a commit only reaches the disk
        // at the next checkpoint, and a power cut before it takes back a save the clerk was
        // told was done (and may have printed). The sync costs a save a few milliseconds.
        connection.execNative(QStringLiteral("PRAGMA synchronous=FULL"));
        // No temp_store=MEMORY: SQLite keeps a statement's and a savepoint's journal in memory
        // on its own up to 64 KiB, in one piece. Forced into memory it is kept in 1 KiB pieces
        // allocated and freed for every statement, and every append to a table with a
        // single-precision guard needs one: that cost a save's statements a fifth more.
    }

    std::unique_ptr<StatementCache> statementCache(QSqlDatabase& db) const override
    {
        if (sqlite3* handle = handleOf(db))
            return std::make_unique<SqliteCache>(handle);
        return BackendRules::statementCache(db);
    }

    std::vector<ColumnConversion> conversions(const QSqlQuery& q, const QStringList& columns,
                                              const QSet<QString>& dateTimeNames,
                                              const SchemaHints& hints) const override
    {
        sqlite3_stmt* stmt = nullptr;
        if (q.result()) {
            const QVariant h = q.result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt* const*>(h.data());
        }
        return conversionsOf(stmt, columns, dateTimeNames, hints);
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
        if (numeric && (code & 0xff) == SQLITE_FULL)
            return Error::Kind::DiskFull;
        if (numeric && (code & 0xff) == SQLITE_READONLY)
            return Error::Kind::ReadOnly;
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
