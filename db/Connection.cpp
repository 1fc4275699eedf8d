#include "db/Connection.h"

#include "db/Error.h"
#include "db/Quote.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace db {

namespace {

Connection* g_main = nullptr;
QAtomicInt g_counter;

constexpr int kPgFloat4 = 700;

// Single-precision columns on SQLite: the stored value is rounded to what a 4-byte float holds,
// so every backend keeps the same figures.
void sqliteF32(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, double(float(sqlite3_value_double(argv[0]))));
        return;
    default: {
        // text that reads as a number is stored as a number, as the column's type asks
        const double d = sqlite3_value_double(argv[0]);
        sqlite3_result_double(ctx, double(float(d)));
        return;
    }
    }
}

// Dates are held as 'yyyy-MM-dd HH:mm:ss' text on SQLite; hand them back as date-times, as
// the other servers do.
bool looksLikeDateTime(const QString& s)
{
    if (s.size() != 19)
        return false;
    const QChar* c = s.constData();
    return c[4] == u'-' && c[7] == u'-' && c[10] == u' ' && c[13] == u':' && c[16] == u':' &&
           c[0].isDigit() && c[18].isDigit();
}

Error::Kind classify(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    const QString text = e.databaseText();
    if (code == u"23505" || code == u"2067" || code == u"1555" || code == u"2627" || code == u"2601" ||
        text.contains(QStringLiteral("UNIQUE constraint failed")) ||
        text.contains(QStringLiteral("duplicate key")))
        return Error::Kind::UniqueViolation;
    if (e.type() == QSqlError::ConnectionError)
        return Error::Kind::Connection;
    return Error::Kind::Statement;
}

} // namespace

Connection::Connection() : m_name(QStringLiteral("erp_%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

Connection::~Connection()
{
    close();
    if (g_main == this)
        g_main = nullptr;
}

Connection* Connection::main()
{
    return g_main;
}

void Connection::setMain(Connection* connection)
{
    g_main = connection;
}

void Connection::open(const ConnectionSettings& settings)
{
    close();
    m_settings = settings;
    m_dialect = Dialect(settings.backend);
    m_dialect.setHints(defaultSchemaHints());
    switch (settings.backend) {
    case Backend::SQLite: {
        const QString file = settings.sqliteFile();
        if (!QFileInfo::exists(file)) {
            if (!settings.createIfMissing)
                throw Error(Error::Kind::Connection, QString(),
                            QStringLiteral("数据库文件不存在: %1").arg(QDir::toNativeSeparators(file)));
            QDir().mkpath(QFileInfo(file).absolutePath());
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        break;
    }
    case Backend::PostgreSQL: {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        QString host = settings.server.trimmed();
        if (host == u"(local)")
            host.clear();
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && !host.startsWith(QLatin1Char('/'))) {
            m_db.setPort(host.mid(colon + 1).toInt());
            host.truncate(colon);
        } else if (host.startsWith(QLatin1Char('/')) && colon > 0) {
            m_db.setPort(host.mid(colon + 1).toInt());
            host.truncate(colon);
        }
        m_db.setHostName(host);
        m_db.setUserName(settings.login);
        m_db.setPassword(settings.password);
        m_db.setDatabaseName(settings.database);
        break;
    }
    case Backend::SqlServer: {
        // Existing sites keep their SQL Server; statements reach it unchanged through ODBC.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        auto braced = [](const QString& v) {
            return QStringLiteral("{") + QString(v).replace(QStringLiteral("}"), QStringLiteral("}}")) +
                   QStringLiteral("}");
        };
        m_db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;UID=%2;PWD=%3;DATABASE=%4;"
                                            "PacketSize=4096;TDS_Version=7.3;ClientCharset=UTF-8")
                                 .arg(braced(settings.server), braced(settings.login),
                                      braced(settings.password), braced(settings.database)));
        break;
    }
    }
    if (!m_db.open()) {
        const QString text = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw Error(Error::Kind::Connection, QString(), text);
    }
    if (settings.backend == Backend::SQLite) {
        const QVariant h = m_db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
            sqlite3* handle = *static_cast<sqlite3* const*>(h.data());
            sqlite3_create_function(handle, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    &sqliteF32, nullptr, nullptr);
        }
        execNative(QStringLiteral("PRAGMA journal_mode=WAL"));
        execNative(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else if (settings.backend == Backend::PostgreSQL) {
        execNative(QStringLiteral("SET client_min_messages TO warning"));
    }
}

void Connection::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
}

bool Connection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void Connection::fail(const QSqlError& error, const QString& statement) const
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw Error(classify(error), statement, text);
}

QVariant Connection::bindable(const QVariant& v) const
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            : QVariant(QMetaType(QMetaType::QString));
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
                           : QVariant(QMetaType(QMetaType::QString));
    }
    case QMetaType::QString:
        // An empty text box stores an empty text, not NULL.
        if (v.toString().isNull())
            return QString(QLatin1String(""));
        return v;
    default:
        return v;
    }
}

QSqlQuery Connection::run(const QString& sql, const QVariantList& params, const QString& original)
{
    if (!isOpen())
        throw Error(Error::Kind::Connection, original, QStringLiteral("数据库没有连接"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& p : params)
                q.addBindValue(bindable(p));
            ok = q.exec();
        }
    }
    if (!ok)
        fail(q.lastError(), original == sql ? sql : original + QStringLiteral("\n=> ") + sql);
    return q;
}

RowSet Connection::collect(QSqlQuery& q, int maxRows)
{
    const QSqlRecord rec = q.record();
    QStringList cols;
    std::vector<bool> float4(size_t(rec.count()), false);
    for (int i = 0; i < rec.count(); ++i) {
        cols << rec.fieldName(i);
        if (backend() == Backend::PostgreSQL)
            float4[size_t(i)] = rec.field(i).typeID() == kPgFloat4;
    }
    RowSet rs(cols);
    const bool lite = backend() == Backend::SQLite;
    while ((maxRows < 0 || rs.rowCount() < maxRows) && q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            if (lite && v.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                if (looksLikeDateTime(s)) {
                    const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (dt.isValid())
                        v = dt;
                }
            } else if (float4[size_t(i)] && !v.isNull()) {
                v = double(float(v.toDouble()));
            }
            row << v;
        }
        rs.appendRow(std::move(row));
    }
    return rs;
}

RowSet Connection::query(const QString& statement, const QVariantList& params)
{
    const QString sql = m_dialect.translate(statement);
    QSqlQuery q = run(sql, params, statement);
    return collect(q);
}

RowSet Connection::queryFirst(const QString& statement, const QVariantList& params, int maxRows)
{
    const QString sql = m_dialect.translate(statement);
    QSqlQuery q = run(sql, params, statement);
    RowSet rows = collect(q, maxRows);
    q.finish();
    return rows;
}

RowSet Connection::queryNative(const QString& statement)
{
    QSqlQuery q = run(statement, {}, statement);
    return collect(q);
}

int Connection::exec(const QString& statement, const QVariantList& params)
{
    const MaintenanceStatement m = Dialect::maintenance(statement);
    if (m.kind != MaintenanceStatement::None)
        return runMaintenance(m, statement);
    const QString sql = m_dialect.translate(statement);
    QSqlQuery q = run(sql, params, statement);
    return q.numRowsAffected();
}

void Connection::execNative(const QString& statement)
{
    run(statement, {}, statement);
}

void Connection::insert(const QString& table, const Values& values)
{
    QStringList cols, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        cols << name;
        marks << QStringLiteral("?");
        params << value;
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u','));
    run(sql, params, sql);
}

int Connection::update(const QString& table, const Values& values, const Values& keys)
{
    QStringList sets, where;
    QVariantList params;
    for (const auto& [name, value] : values) {
        sets << name + QStringLiteral("=?");
        params << value;
    }
    for (const auto& [name, value] : keys) {
        where << name + QStringLiteral("=?");
        params << value;
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(u','));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return run(sql, params, sql).numRowsAffected();
}

int Connection::remove(const QString& table, const Values& keys)
{
    QStringList where;
    QVariantList params;
    for (const auto& [name, value] : keys) {
        where << name + QStringLiteral("=?");
        params << value;
    }
    QString sql = QStringLiteral("DELETE FROM %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return run(sql, params, sql).numRowsAffected();
}

qint64 Connection::lastInsertId()
{
    const QString sql = backend() == Backend::SQLite       ? QStringLiteral("SELECT last_insert_rowid()")
                        : backend() == Backend::PostgreSQL ? QStringLiteral("SELECT lastval()")
                                                           : QStringLiteral("SELECT SCOPE_IDENTITY()");
    QSqlQuery q = run(sql, {}, sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

void Connection::begin()
{
    if (m_depth == 0) {
        if (backend() == Backend::SQLite) {
            // Take the write lock at once: a transaction that reads before it writes (a number
            // drawn, then the row inserted) would otherwise be refused its write when another
            // workstation wrote in between; this way the second one waits its turn.
            execNative(QStringLiteral("BEGIN IMMEDIATE"));
        } else if (!m_db.transaction()) {
            fail(m_db.lastError(), QStringLiteral("BEGIN TRANSACTION"));
        }
    } else {
        execNative(QStringLiteral("SAVEPOINT erp_sp%1").arg(m_depth));
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        if (backend() == Backend::SQLite) {
            try {
                execNative(QStringLiteral("COMMIT"));
            } catch (const Error&) {
                rollbackOutermost();
                throw;
            }
        } else if (!m_db.commit()) {
            const QSqlError e = m_db.lastError();
            m_db.rollback();
            fail(e, QStringLiteral("COMMIT"));
        }
    } else {
        execNative(QStringLiteral("RELEASE SAVEPOINT erp_sp%1").arg(m_depth));
    }
}

void Connection::rollback()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        rollbackOutermost();
    } else {
        try {
            execNative(QStringLiteral("ROLLBACK TO SAVEPOINT erp_sp%1").arg(m_depth));
            execNative(QStringLiteral("RELEASE SAVEPOINT erp_sp%1").arg(m_depth));
        } catch (const Error&) {
            // the outer transaction is beyond saving; its own rollback follows
        }
    }
}

void Connection::rollbackOutermost()
{
    if (backend() != Backend::SQLite) {
        m_db.rollback();
        return;
    }
    try {
        execNative(QStringLiteral("ROLLBACK"));
    } catch (const Error&) {
        // SQLite has already rolled back by itself after some failures
    }
}

QStringList Connection::tables() const
{
    return m_db.tables(QSql::Tables);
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
    // Copy beside the target first, so a half-written file never stands as the database.
    const QString part = databaseFile + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(backupPath, part) || !QFile::rename(part, databaseFile)) {
        QFile::remove(part);
        throw Error(Error::Kind::Statement, statement,
                    QStringLiteral("恢复数据库文件失败: %1").arg(databaseFile));
    }
}

int Connection::runMaintenance(const MaintenanceStatement& m, const QString& statement)
{
    switch (backend()) {
    case Backend::SqlServer:
        run(statement, {}, statement);
        return 0;
    case Backend::SQLite:
        switch (m.kind) {
        case MaintenanceStatement::BackupDatabase: {
            if (m.path.isEmpty())
                throw Error(Error::Kind::Unsupported, statement, QStringLiteral("备份语句没有给出文件"));
            // A backup to a fixed name replaces the last one; write it whole, then swap it in.
            const QString part = m.path + QStringLiteral(".part");
            QFile::remove(part);
            QDir().mkpath(QFileInfo(m.path).absolutePath());
            execNative(QStringLiteral("VACUUM INTO ") + quote(part));
            QFile::remove(m.path);
            if (!QFile::rename(part, m.path))
                throw Error(Error::Kind::Statement, statement,
                            QStringLiteral("备份文件不能写入: %1").arg(m.path));
            return 0;
        }
        case MaintenanceStatement::BackupLog:
            execNative(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            return 0;
        case MaintenanceStatement::ShrinkDatabase:
            execNative(QStringLiteral("VACUUM"));
            return 0;
        case MaintenanceStatement::RestoreDatabase:
            restoreSqliteFile(m.path, m_settings.sqliteFile());
            return 0;
        case MaintenanceStatement::None:
            break;
        }
        break;
    case Backend::PostgreSQL:
        switch (m.kind) {
        case MaintenanceStatement::ShrinkDatabase:
            execNative(QStringLiteral("VACUUM"));
            return 0;
        case MaintenanceStatement::BackupLog:
            // the server recycles its own write-ahead log; nothing to empty by hand
            return 0;
        default:
            break;
        }
        break;
    }
    throw Error(Error::Kind::Unsupported, statement,
                QStringLiteral("%1 数据库不能执行此维护语句").arg(backendName(backend())));
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_connection.commit();
}

} // namespace db
