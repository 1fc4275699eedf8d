/*
 * Backs up the open database and restores PostgreSQL archives. For SQLite, a private read-only
 * connection runs VACUUM INTO a ".part" file. For PostgreSQL, pg_dump or pg_restore runs as a
 * child process whose verbose stderr lines drive the progress. Either way the finished part
 * replaces the target only at the end. Every failure or cancel ends in a BackupError carrying a
 * message for the user; a cancel is flagged so callers can tell it apart. The shared Progress
 * callback is polled during the work and can stop it by returning false.
 */
#include "admin/DatabaseBackup.h"

#include "core/services/DiagnosticsLog.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <sqlite3.h>

namespace admin {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Puts the finished copy in the place of the day's file in one step: the old file stays whole
// until the new one is complete, and no moment exists without either.
void replaceWith(const QString& part, const QString& target)
{
    // The part file is removed when the rename fails, so a failed attempt leaves no stray copy
    // beside the target.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        throw BackupError(QStringLiteral("备份文件不能写入: %1").arg(native(target)));
    }
}

// State handed through SQLite's void pointer to sqliteTick while VACUUM INTO runs; it lives on
// backUpSqlite's stack for the whole statement.
struct SqliteProgress
{
    // Points at the caller's callback, which may be empty; an empty one turns every tick into a
    // no-op.
    const DatabaseBackup::Progress* progress;
    QString part;
    // Expected size of the copy, taken as the database file plus its write-ahead log; this is only
    // an estimate for the percentage.
    qint64 total;
    // Set when the callback answered false, so the failing step can be reported as a cancel and
    // not as an error.
    bool cancelled = false;
};

// SQLite calls this every 20000 virtual-machine instructions; a nonzero return makes the running
// statement fail, which is how a cancel stops VACUUM INTO.
int sqliteTick(void* data)
{
    auto* p = static_cast<SqliteProgress*>(data);
    if (!*p->progress)
        return 0;
    const qint64 written = QFileInfo(p->part).size();
    // The percentage is the size of the part so far against the estimate, capped at 99: 50 MB
    // written of 200 MB gives 25. A total of 0 reports -1, so the dialog shows the busy bar.
    const int percent = p->total > 0 ? int(std::min<qint64>(99, written * 100 / p->total)) : -1;
    if (!(*p->progress)(percent)) {
        p->cancelled = true;
        return 1; // interrupts the statement
    }
    return 0;
}

void backUpSqlite(db::Connection& connection, const QString& part, const DatabaseBackup::Progress& progress)
{
    const QString file = connection.settings().sqliteFile();
    // A connection of its own reads the database in one read transaction: the copy is the
    // database at one moment, with every document whole, while the others go on writing.
    sqlite3* handle = nullptr;
    // Read-only: this connection only reads, and its single statement is one read transaction over
    // the whole file.
    const int opened =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails, so the message is read from
        // it and the handle is still closed; closing a null handle does nothing.
        const QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
        sqlite3_close(handle);
        throw BackupError(QStringLiteral("不能打开数据库文件 %1: %2").arg(native(file), text));
    }
    // Waits up to 30 seconds for locks held by other connections before giving up with a busy
    // error.
    sqlite3_busy_timeout(handle, 30000);
    SqliteProgress state{&progress, part,
                         QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size()};
    sqlite3_progress_handler(handle, 20000, &sqliteTick, &state);
    sqlite3_stmt* statement = nullptr;
    // The target path is bound as a parameter, so quotes in a folder name cannot break the
    // statement. A prepare failure skips the step and falls through to the rc check below.
    int rc = sqlite3_prepare_v2(handle, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray target = QFile::encodeName(part);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes before target goes out of
        // scope.
        sqlite3_bind_text(statement, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    // The message is read before the handle is closed, because it cannot be read afterwards.
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    if (rc != SQLITE_DONE) {
        QFile::remove(part);
        // A cancel is checked first, because the interrupted statement also returns an error code.
        if (state.cancelled)
            throw BackupError(QStringLiteral("数据库备份已经取消, 原来的备份文件保持不变!"), true);
        // The mask keeps the primary result code, so an extended code built on SQLITE_FULL is
        // still reported as a full disk.
        if ((rc & 0xff) == SQLITE_FULL)
            throw BackupError(QStringLiteral("磁盘已满, 数据库备份没有完成, 原来的备份文件保持不变!"));
        throw BackupError(QStringLiteral("数据库备份没有完成: %1").arg(text));
    }
}

// host[:port] or a socket folder with its port, as the connection reads it.
QStringList postgresLogin(const db::ConnectionSettings& settings, QProcessEnvironment* environment)
{
    QString host = settings.server.trimmed();
    // "(local)" means no host option, so the client programs use their default local connection.
    if (host == u"(local)")
        host.clear();
    QString port;
    // Only a colon after the first character splits off a port: "server:5433" gives host "server"
    // and port "5433". A leading colon stays part of the host.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    QStringList args;
    if (!host.isEmpty())
        args << QStringLiteral("--host=") + host;
    if (!port.isEmpty())
        args << QStringLiteral("--port=") + port;
    if (!settings.login.isEmpty())
        args << QStringLiteral("--username=") + settings.login;
    // --no-password makes the tool fail at once instead of waiting for a password prompt no one
    // can see.
    args << QStringLiteral("--no-password");
    // The password goes through PGPASSWORD in the child's environment, not on the command line.
    if (!settings.password.isEmpty())
        environment->insert(QStringLiteral("PGPASSWORD"), settings.password);
    return args;
}

// Runs a PostgreSQL client program to its end, passing its progress on: each line of its
// verbose output that names steps counts one of steps. A cancel ends the program.
void runTool(const QString& program, const QStringList& args, const QProcessEnvironment& environment,
             const QString& stepMarker, int steps, const DatabaseBackup::Progress& progress,
             const QString& what)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(args);
    process.start();
    // A program that never starts raises BackupError after 30 seconds, before any progress is
    // reported.
    if (!process.waitForStarted(30000))
        throw BackupError(QStringLiteral("不能启动 %1: %2").arg(native(program), process.errorString()));
    QByteArray errors;
    int done = 0;
    bool cancelled = false;
    // The loop polls every 100 ms, so stderr is drained as it comes and the callback is asked
    // about ten times a second.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        const QByteArray chunk = process.readAllStandardError();
        errors += chunk;
        // Each occurrence of the marker in the new stderr counts as one finished step.
        done += int(chunk.count(stepMarker.toUtf8()));
        // The percentage is capped at 99 until the program ends: 10 of 40 steps gives 25. Zero or
        // unknown steps report -1.
        const int percent = steps > 0 ? std::min(99, done * 100 / steps) : -1;
        if (progress && !progress(percent)) {
            cancelled = true;
            // The child is killed and waited for, so the caller can remove its output file once
            // the child has ended.
            process.kill();
            process.waitForFinished(30000);
            break;
        }
    }
    // Output written between the last poll and the end is collected too; a failure message may be
    // in it.
    errors += process.readAllStandardError();
    if (cancelled)
        throw BackupError(QStringLiteral("%1已经取消!").arg(what), true);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The verbose lines are progress; the lines that tell what went wrong are the others.
        QStringList lines;
        // Only lines that mention error, fatal or 错误 are kept, and at most the first five are
        // shown. With none, Qt's process error text is shown.
        for (const QString& line :
             QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
                line.contains(QLatin1String("fatal"), Qt::CaseInsensitive) ||
                line.contains(QStringLiteral("错误")))
                lines << line.trimmed();
        throw BackupError(
            QStringLiteral("%1没有完成: %2")
                .arg(what, lines.isEmpty() ? process.errorString() : lines.mid(0, 5).join(u'\n')));
    }
}

// Returns the tool's major version, or -1 when it cannot run or prints no version: "pg_dump
// (PostgreSQL) 16.2" gives 16.
int toolMajor(const QString& program)
{
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    static const QRegularExpression version(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)"));
    const QRegularExpressionMatch m = version.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int serverMajor(db::Connection& connection)
{
    const db::RowSet rows = connection.queryNative(QStringLiteral("SHOW server_version_num"));
    // server_version_num is major times 10000 plus minor, so 160002 gives 16. An empty result
    // gives 0.
    return rows.isEmpty() ? 0 : rows.value(0, 0).toString().toInt() / 10000;
}

void backUpPostgres(db::Connection& connection, const QString& part, const DatabaseBackup::Progress& progress)
{
    int major = 0;
    int tables = 0;
    try {
        major = serverMajor(connection);
        // The number of tables becomes the step count, since pg_dump's verbose output has one
        // "dumping contents of table" line per table.
        tables = int(connection.tables().size());
    } catch (const db::Error& e) {
        throw BackupError(core::databaseErrorMessage(e, QStringLiteral("备份数据库")));
    }
    const QString program = DatabaseBackup::postgresTool(QStringLiteral("pg_dump"), major);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList args = postgresLogin(connection.settings(), &environment);
    // pg_dump reads every table in one snapshot: the copy is the database at one moment,
    // with every document whole, while the others go on writing.
    args << QStringLiteral("--format=custom") << QStringLiteral("--verbose") << QStringLiteral("--no-owner")
         << QStringLiteral("--file=") + part << QStringLiteral("--dbname=") + connection.settings().database;
    // The custom format writes an archive starting with PGDMP, which is how fileKind recognises it
    // at restore time.
    try {
        runTool(program, args, environment, QStringLiteral("dumping contents of table"), tables, progress,
                QStringLiteral("数据库备份"));
    } catch (...) {
        // Any failure, including a cancel, removes the partial archive and passes the same
        // exception on.
        QFile::remove(part);
        throw;
    }
}

} // namespace

// The message is kept both as std::string for what() and as a QString, so Chinese text reaches the
// user unchanged.
BackupError::BackupError(const QString& message, bool cancelled)
    : std::runtime_error(message.toStdString()), m_message(message), m_cancelled(cancelled)
{
}

QString DatabaseBackup::fileName(const QDate& day)
{
    // Eight digits year, month and day between a fixed prefix and ".Bak", so a second backup on
    // the same day replaces the first.
    return QStringLiteral("Lumra_EAP_DB") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".Bak");
}

void DatabaseBackup::backUp(db::Connection& connection, const QString& target, const Progress& progress)
{
    // mkpath also succeeds when the folder already exists; it fails only when the folder cannot be
    // made.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw BackupError(
            QStringLiteral("备份文件夹不能建立: %1").arg(native(QFileInfo(target).absolutePath())));
    // A part left by a program killed during an earlier backup is of no use.
    const QString part = target + QStringLiteral(".part");
    // Starting from an empty part means a leftover file is never taken as part of this copy.
    QFile::remove(part);
    switch (connection.backend()) {
    case db::Backend::SQLite:
        backUpSqlite(connection, part, progress);
        break;
    case db::Backend::PostgreSQL:
        backUpPostgres(connection, part, progress);
        break;
    default:
        // No part is written for other backends, so the existing backup stays as it is.
        throw BackupError(QStringLiteral("这种数据库服务器的备份请在服务器上进行!"));
    }
    // Reached only when the backend step returned without throwing, so only a complete copy is put
    // in place.
    replaceWith(part, target);
}

void DatabaseBackup::clearLog(db::Connection& connection)
{
    connection.exec(QStringLiteral("backup log Lumra_EAP_DB with no_log"));
    connection.exec(QStringLiteral("dbcc shrinkdatabase(Lumra_EAP_DB)"));
}

BackupFileKind DatabaseBackup::fileKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackupFileKind::Missing;
    // A file shorter than 16 bytes compares unequal to the SQLite header and can only be
    // recognised by the PGDMP prefix.
    const QByteArray head = file.read(16);
    // The 16-byte string with its terminating zero is the fixed header every SQLite database file
    // starts with.
    if (head == QByteArray("SQLite format 3\0", 16))
        return BackupFileKind::SQLite;
    if (head.startsWith("PGDMP"))
        return BackupFileKind::PostgreSQL;
    return BackupFileKind::Other;
}

void DatabaseBackup::checkRestorable(const QString& path, db::Backend backend)
{
    const BackupFileKind kind = fileKind(path);
    // A missing or unreadable file is refused for every backend, before the backend is checked.
    if (kind == BackupFileKind::Missing)
        throw BackupError(QStringLiteral("备份文件不存在或不能读取: %1").arg(native(path)));
    const bool sqlite = backend == db::Backend::SQLite;
    if (backend != db::Backend::SQLite && backend != db::Backend::PostgreSQL)
        return; // the server itself reads its own backups
    if (kind == (sqlite ? BackupFileKind::SQLite : BackupFileKind::PostgreSQL))
        return;
    // A backup of the other supported backend gets its own message naming both kinds; anything
    // else is said not to be a backup of this system.
    if (kind == BackupFileKind::SQLite || kind == BackupFileKind::PostgreSQL)
        throw BackupError(QStringLiteral("文件 %1 是%2数据库的备份, 不能恢复到%3数据库中!")
                              .arg(native(path),
                                   kind == BackupFileKind::SQLite ? QStringLiteral("内置(SQLite)")
                                                                  : QStringLiteral("PostgreSQL"),
                                   sqlite ? QStringLiteral("内置(SQLite)") : QStringLiteral("PostgreSQL")));
    throw BackupError(QStringLiteral("文件 %1 不是本系统的数据库备份文件!").arg(native(path)));
}

QString DatabaseBackup::postgresTool(const QString& name, int serverMajor)
{
    QStringList candidates;
    // The tool on PATH is tried first, so it wins whenever it is new enough.
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        candidates << onPath;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList numbers = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Installed version folders are sorted by number, newest first, so "16" comes before "9",
    // where a text sort would put "9" first.
    std::sort(numbers.begin(), numbers.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : numbers) {
        const QString program = versions.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(program).isExecutable())
            candidates << program;
    }
    int newest = -1;
    for (const QString& program : std::as_const(candidates)) {
        const int major = toolMajor(program);
        // Example: server 16, PATH tool 14, folders 16 and 15: the PATH tool is skipped (newest
        // becomes 14) and folder 16's tool is returned.
        if (major >= serverMajor)
            return program;
        newest = std::max(newest, major);
    }
    // newest stays -1 only when no candidate ran and printed a version, which is reported as no
    // tool found.
    if (newest < 0)
        throw BackupError(QStringLiteral("没有找到 %1 程序, 不能处理 PostgreSQL 数据库的备份! 请安装 "
                                         "postgresql-client (版本不低于服务器的 %2)。")
                              .arg(name)
                              .arg(serverMajor));
    throw BackupError(QStringLiteral("%1 的版本 (%2) 低于数据库服务器的版本 (%3), 不能处理备份! 请安装 "
                                     "postgresql-client-%3 或更新的版本。")
                          .arg(name)
                          .arg(newest)
                          .arg(serverMajor));
}

void DatabaseBackup::restorePostgres(const db::ConnectionSettings& server, const QString& database,
                                     const QString& path, const Progress& progress)
{
    checkRestorable(path, db::Backend::PostgreSQL);
    // The name enters statements as an identifier: only a plain name is taken.
    static const QRegularExpression plainName(QStringLiteral("^\\w+$"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // \w with Unicode properties accepts letters, digits and underscores, including Chinese
    // characters; a quote or space is refused.
    if (!plainName.match(database).hasMatch())
        throw BackupError(QStringLiteral("数据库名称 \"%1\" 不能用来恢复数据库!").arg(database));
    // The connection goes to the postgres maintenance database, because the target database does
    // not exist yet.
    db::ConnectionSettings maintenance = server;
    maintenance.database = QStringLiteral("postgres");
    db::Connection master;
    int major = 0;
    try {
        master.open(maintenance);
        // The server's major version chooses a pg_restore at least as new.
        major = serverMajor(master);
        // Like a server restoring without REPLACE: a database that exists stays as it is.
        if (!master.query(QStringLiteral("Select datname From pg_database Where datname=?"), {database})
                 .isEmpty())
            throw BackupError(
                QStringLiteral("数据库 %1 已经存在, 不能覆盖! 请在 Database.bin 中换一个数据库名称, "
                               "或者先由管理员删除原来的数据库。")
                    .arg(database));
    } catch (const db::Error& e) {
        throw BackupError(core::databaseErrorMessage(e, QStringLiteral("恢复数据库")));
    }
    // The tool is found before anything is created, so a missing tool leaves the server unchanged.
    const QString program = postgresTool(QStringLiteral("pg_restore"), major);
    // How many items the archive holds, for the progress.
    int items = -1;
    {
        QProcess list;
        list.start(program, {QStringLiteral("--list"), path});
        if (list.waitForFinished(60000) && list.exitCode() == 0) {
            items = 0;
            // pg_restore --list prints one line per archive item plus comment lines starting with
            // ';', which are skipped. If listing fails, items stays -1 and the bar shows busy.
            for (const QByteArray& line : list.readAllStandardOutput().split('\n'))
                if (!line.isEmpty() && !line.startsWith(';'))
                    ++items;
        }
    }
    // Double quotes keep the name's case as given; the pattern above already ruled out a quote
    // inside it.
    const QString quoted = QLatin1Char('"') + database + QLatin1Char('"');
    try {
        // template0 gives an empty database, so objects from the archive do not clash with
        // anything copied from a template.
        master.execNative(QStringLiteral("CREATE DATABASE ") + quoted +
                          QStringLiteral(" WITH TEMPLATE template0 ENCODING 'UTF8'"));
    } catch (const db::Error& e) {
        throw BackupError(core::databaseErrorMessage(e, QStringLiteral("恢复数据库")));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList args = postgresLogin(server, &environment);
    // One transaction: a restore that fails midway leaves nothing half restored.
    args << QStringLiteral("--verbose") << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges")
         << QStringLiteral("--single-transaction") << QStringLiteral("--exit-on-error")
         << QStringLiteral("--dbname=") + database << path;
    try {
        // Each verbose line of pg_restore starts with "pg_restore: ", so the count of those lines
        // against the archive's items gives the percentage.
        runTool(program, args, environment, QStringLiteral("pg_restore: "), items, progress,
                QStringLiteral("数据库恢复"));
    } catch (...) {
        // The database made for the restore goes again, so that a second try can make it.
        try {
            // An error while dropping is swallowed so that the restore's own error is the one
            // rethrown.
            master.execNative(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted);
        } catch (const db::Error&) {
        }
        throw;
    }
}

} // namespace admin
