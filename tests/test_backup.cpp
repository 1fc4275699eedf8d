// Database backups while others work, and the restore of a backup into a new database.
#include "admin/DatabaseBackup.h"
#include "admin/DatabaseSetup.h"
#include "admin/Sys_BackupDataBaseForm.h"
#include "app/StartUp.h"
#include "core/services/Clock.h"
#include "tests/test_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

namespace test {
namespace {

using admin::BackupError;
using admin::DatabaseBackup;

// Returns the file's bytes, or an empty array when the file cannot be opened, so a missing file
// compares equal to an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table, as text, sorted: two databases with the same rows give the same
// list whatever order they return them in.
QStringList everyRow(db::Connection& c)
{
    QStringList out;
    QStringList tables = c.tables();
    // Tables are sorted by name so that both databases list them in the same order; the row lines
    // inside each table are sorted below for the same reason.
    tables.sort();
    for (const QString& table : std::as_const(tables)) {
        const db::RowSet rows = c.query(QStringLiteral("Select * From ") + table);
        QStringList lines;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (int col = 0; col < rows.columnCount(); ++col) {
                const QVariant v = rows.value(r, col);
                // Nulls get a marker so they differ from an empty string. Byte arrays are written
                // as hex so binary columns compare by content. Every other value goes through
                // toString.
                values << (v.isNull() ? QStringLiteral("<null>")
                           : v.typeId() == QMetaType::QByteArray
                               ? QString::fromLatin1(v.toByteArray().toHex())
                               : v.toString());
            }
            lines << values.join(u'|');
        }
        lines.sort();
        // A header of table name and row count is written even for an empty table, so a table
        // present in only one of the databases still shows up in the comparison.
        out << table + QStringLiteral(": ") + QString::number(lines.size());
        out << lines;
    }
    return out;
}

// Fixture run once per backend through ERP_ON_EVERY_BACKEND. It keeps a temporary directory for
// backup files and the names of the PostgreSQL databases the tests create, and TearDown drops
// those databases.
class BackupTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // Each recorded database is dropped over a fresh connection to the postgres maintenance
        // database. WITH (FORCE) ends sessions still attached to it. IF EXISTS covers a name
        // recorded before its database was made, as the start-up test does.
        for (const QString& name : std::as_const(m_made)) {
            db::Connection admin;
            admin.open(postgresSettings(QStringLiteral("postgres")));
            admin.execNative(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        }
        ShellTest::TearDown();
    }

    // The backup restored into a new database, opened.
    std::unique_ptr<db::Connection> restored(const QString& file)
    {
        auto c = std::make_unique<db::Connection>();
        // SQLite: the backup is restored into restored.db in the fixture's directory and opened
        // there. Every call uses this same target path.
        if (backend() == db::Backend::SQLite) {
            const QString target = m_dir.filePath(QStringLiteral("restored.db"));
            db::Connection::restoreSqliteFile(file, target);
            db::ConnectionSettings s;
            s.backend = db::Backend::SQLite;
            s.database = target;
            c->open(s);
        } else {
            // The name joins the process id with the count of databases made so far. For example,
            // pid 4242 with one earlier restore gives erp_restored_4242_1, so concurrent test
            // processes and repeated restores in one test get distinct names.
            const QString name = QStringLiteral("erp_restored_%1_%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(m_made.size());
            // The name is recorded only after restorePostgres returns, so a restore that throws
            // leaves no name for TearDown to drop.
            DatabaseBackup::restorePostgres(postgresSettings(QStringLiteral("postgres")), name, file);
            m_made << name;
            c->open(postgresSettings(name));
        }
        return c;
    }

    // Adds one employee and `schools` education rows in a single transaction. Another connection
    // therefore sees either the employee with all its rows or none of them.
    void addEmployee(db::Connection& c, const QString& number, int schools)
    {
        db::runTransaction(c, [&] {
            c.insert(QStringLiteral("HR_员工信息表"),
                     {{QStringLiteral("员工编号"), number},
                      {QStringLiteral("员工姓名"), QStringLiteral("O'B") + number.right(6)},
                      {QStringLiteral("机构编号"), QStringLiteral("18")}});
            for (int i = 0; i < schools; ++i)
                c.insert(QStringLiteral("HR_员工受教育子表"),
                         {{QStringLiteral("员工编号"), number},
                          {QStringLiteral("学校名称"), QStringLiteral("学校%1").arg(i)}});
        });
    }

    // Removed with the fixture. Holds the backups and the SQLite restore target.
    QTemporaryDir m_dir;
    // Names of PostgreSQL databases created by this fixture, dropped in TearDown.
    QStringList m_made;
};

TEST_P(BackupTest, RoundTripGivesTheSameRowsInEveryTable)
{
    addEmployee(conn(), QStringLiteral("1801000001"), 2);
    // A memo whose subject has a quote and whose content has a line break, so the row comparison
    // covers both surviving the round trip.
    conn().insert(QStringLiteral("Sys_备忘录表"), {{QStringLiteral("主题"), QStringLiteral("它's")},
                                                   {QStringLiteral("内容"), QStringLiteral("a\nb")},
                                                   {QStringLiteral("机构编号"), QStringLiteral("18")}});
    // fileName derives the day's backup name from a date; the next check pins its exact form.
    const QString file = m_dir.filePath(DatabaseBackup::fileName(QDate(2026, 3, 15)));
    EXPECT_TRUE(file.endsWith(QStringLiteral("Lumra_EAP_DB20260315.Bak")));
    int calls = 0;
    // The progress callback counts its calls and always returns true.
    DatabaseBackup::backUp(conn(), file, [&](int) { return ++calls > 0; });
    // The backup is written first to a file with the .part suffix beside the target, so none may
    // remain after success.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    // fileKind must report the kind that matches the backend this run uses.
    EXPECT_EQ(DatabaseBackup::fileKind(file), backend() == db::Backend::SQLite
                                                  ? admin::BackupFileKind::SQLite
                                                  : admin::BackupFileKind::PostgreSQL);
    std::unique_ptr<db::Connection> copy = restored(file);
    EXPECT_EQ(everyRow(*copy), everyRow(conn()));
}

TEST_P(BackupTest, CopyTakenWhileAnotherWorkstationSavesHoldsEveryDocumentWhole)
{
    std::atomic<bool> stop{false};
    std::atomic<int> saved{0};
    // The writer thread opens its own connection with the same settings, acting as a second
    // workstation.
    const db::ConnectionSettings settings = database().settings();
    QString failure;
    std::thread writer([&] {
        try {
            db::Connection c;
            c.open(settings);
            // Employee numbers are 18 followed by i padded to eight digits, so i=7 gives
            // 1800000007. The loop allows at most 99,999 saves.
            for (int i = 1; !stop && i < 100000; ++i) {
                try {
                    addEmployee(c, QStringLiteral("18%1").arg(i, 8, 10, QLatin1Char('0')), 3);
                    ++saved;
                } catch (const db::Error& e) {
                    failure = e.text(); // a lock held by the backup: the save is tried again
                }
            }
            c.close();
        } catch (const db::Error& e) {
            failure = e.text();
            stop = true;
        }
    });
    // Waits up to 2000 × 5 ms, about ten seconds, for five saves, so the backup starts while the
    // writer is known to be working.
    for (int wait = 0; saved < 5 && !stop && wait < 2000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (saved < 5) {
        stop = true;
        // The thread is joined before FAIL returns, because destroying a joinable std::thread
        // calls std::terminate.
        writer.join();
        FAIL() << "the other workstation saved nothing: " << failure.toStdString();
    }
    const QString file = m_dir.filePath(QStringLiteral("busy.Bak"));
    // Every employee counted here was committed before the backup began.
    const int before = saved;
    DatabaseBackup::backUp(conn(), file);
    stop = true;
    writer.join();
    // The writer's count must have risen after the backup began.
    EXPECT_GT(saved.load(), before) << "the other workstation went on saving";
    std::unique_ptr<db::Connection> copy = restored(file);
    const int employees =
        copy->query(QStringLiteral("Select Count(*) From HR_员工信息表")).value(0, 0).toInt();
    // Employees saved while the backup ran may or may not be in the copy; the ones saved before it
    // must be.
    EXPECT_GE(employees, before);
    // Each employee with its three rows, no row without its employee.
    EXPECT_EQ(copy->query(QStringLiteral("Select Count(*) From HR_员工受教育子表")).value(0, 0).toInt(),
              3 * employees);
    EXPECT_EQ(copy->query(QStringLiteral("Select Count(*) From HR_员工受教育子表 Where 员工编号 Not In "
                                         "(Select 员工编号 From HR_员工信息表)"))
                  .value(0, 0)
                  .toInt(),
              0);
}

TEST_P(BackupTest, FailedBackupLeavesTheDaysPreviousFileWhole)
{
    const QString file = m_dir.filePath(DatabaseBackup::fileName(QDate(2026, 3, 15)));
    // First backup of the day. Its bytes are kept so they can be compared after the failed backup.
    DatabaseBackup::backUp(conn(), file);
    const QByteArray previous = readAll(file);
    ASSERT_FALSE(previous.isEmpty());
    // An added employee makes a later backup differ from the first one.
    addEmployee(conn(), QStringLiteral("1801000001"), 1);
    // The copy cannot be written beside the file: the backup fails midway.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".part/blocked")));
    // The failure must surface as BackupError and leave the earlier file byte for byte.
    EXPECT_THROW(DatabaseBackup::backUp(conn(), file), BackupError);
    EXPECT_EQ(readAll(file), previous);
    // The blocking directory is removed so the next backup can write its .part file.
    QDir(file + QStringLiteral(".part")).removeRecursively();
    // A second backup of the day replaces the first.
    DatabaseBackup::backUp(conn(), file);
    std::unique_ptr<db::Connection> copy = restored(file);
    // The replacing backup includes the employee added after the first backup.
    EXPECT_EQ(copy->query(QStringLiteral("Select Count(*) From HR_员工信息表")).value(0, 0).toInt(), 1);
}

TEST_P(BackupTest, AFileOfTheOtherBackendOrNoBackupIsRefused)
{
    const QString sqliteFile = m_dir.filePath(QStringLiteral("sqlite.Bak"));
    // checkRestorable accepts this file for SQLite below, so it serves as the SQLite-format backup
    // here.
    ASSERT_TRUE(admin::DatabaseSetup::writeBlankBackup(sqliteFile, {}));
    const QString text = m_dir.filePath(QStringLiteral("notes.Bak"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Text with a backup's suffix: it must be refused by its content, not by its name.
        f.write("not a backup");
    }
    EXPECT_NO_THROW(DatabaseBackup::checkRestorable(sqliteFile, db::Backend::SQLite));
    // try/catch is used instead of EXPECT_THROW so the message can be checked as well.
    try {
        DatabaseBackup::checkRestorable(sqliteFile, db::Backend::PostgreSQL);
        ADD_FAILURE() << "an SQLite file restored on PostgreSQL";
    } catch (const BackupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("不能恢复到PostgreSQL数据库中"))) << e.what();
    }
    EXPECT_THROW(DatabaseBackup::checkRestorable(text, db::Backend::SQLite), BackupError);
    // A real dump exists only on PostgreSQL, so the remaining checks run only there.
    if (backend() != db::Backend::PostgreSQL)
        return;
    const QString dump = m_dir.filePath(QStringLiteral("pg.Bak"));
    DatabaseBackup::backUp(conn(), dump);
    EXPECT_THROW(DatabaseBackup::checkRestorable(dump, db::Backend::SQLite), BackupError);
    // The database in use exists already: never overwritten.
    try {
        // Restoring into the name of the database this test is connected to must throw before
        // touching it.
        DatabaseBackup::restorePostgres(postgresSettings(QStringLiteral("postgres")),
                                        database().settings().database, dump);
        ADD_FAILURE() << "an existing database was restored over";
    } catch (const BackupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已经存在"))) << e.what();
    }
}

// Runs without the backend fixture. postgresTool must throw BackupError with the program's name
// when the program is not found, and when its version is below the given server version.
TEST(PostgresTools, AMissingOrTooOldClientIsNamed)
{
    try {
        DatabaseBackup::postgresTool(QStringLiteral("pg_no_such_tool"), 15);
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有找到 pg_no_such_tool"))) << e.what();
    }
    try {
        // Version 99 is above any installed pg_dump, so this call must be refused.
        DatabaseBackup::postgresTool(QStringLiteral("pg_dump"), 99);
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("低于数据库服务器的版本 (99)"))) << e.what();
    }
}

TEST_P(BackupTest, TheWindowWritesTheDaysFileAndClearsTheLog)
{
    // The clock is pinned so the window's day file name is predictable; it is reset at the end.
    core::Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    auto* w = qobject_cast<admin::Sys_BackupDataBaseForm*>(form().openWindow(
        QStringLiteral("Sys_BackupDataBaseForm"), QStringLiteral("数据库备份"), false, {}, {}));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->fullButton()->isChecked());
    const QString file = QDir(programDirectory()).filePath(QStringLiteral("Backup/Lumra_EAP_DB20260315.Bak"));
    EXPECT_EQ(w->dayFile(), file);
    // Each run() acts on the checked radio button: full backup first, then differential, then log
    // clearing. Each result is read from the message service.
    w->run();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("数据库完全备份完毕！文件保存于 %1 ！").arg(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(QFile::exists(file));
    w->differentialButton()->setChecked(true);
    w->run();
    EXPECT_TRUE(messages().lastText().startsWith(QStringLiteral("数据库差异备份完毕！")));
    w->clearLogButton()->setChecked(true);
    w->run();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("数据日志文件收缩完毕！现在数据库的数据日志已经减少！！"));
    core::Clock::reset();
}

// A new workstation on the shared server: the backup chosen at start-up goes into a new
// database of the configured name, and the next start connects to it.
TEST_P(BackupTest, StartUpRestoresABackupIntoANewPostgresDatabase)
{
    if (backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded database's restore is the start-up's own test";
    const QString dump = m_dir.filePath(QStringLiteral("Data.BAK"));
    addEmployee(conn(), QStringLiteral("1801000001"), 1);
    DatabaseBackup::backUp(conn(), dump);
    const db::ConnectionSettings server = postgresSettings(QStringLiteral("postgres"));
    const QString name = QStringLiteral("erp_startup_%1").arg(QCoreApplication::applicationPid());
    m_made << name;
    // A configuration file in the temporary directory: an INI-style text naming the server, a
    // user, the new database name and the backend. StartUp reads it from the directory it is
    // given.
    QFile config(QDir(m_dir.path()).filePath(QStringLiteral("Database.bin")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("[Server]\r\nServer=%1\r\n[User]\r\nUser=nobody\r\n[DBName]\r\nDBName=%2\r\n"
                                "[Backend]\r\nBackend=PostgreSQL\r\n")
                     .arg(server.server, name)
                     .toUtf8());
    config.close();
    // The connect dialog is replaced by a function that answers at once with the test server's
    // address, login and password, so start-up runs without a window. It is cleared after the run.
    app::StartUp::setConnectDialog([&](const app::ConnectAnswer&) {
        return std::optional<app::ConnectAnswer>(
            app::ConnectAnswer{server.server, server.login, server.password});
    });
    // Queues the dump as the answer to the file chooser that start-up shows.
    messages().chooseFile(dump);
    {
        // StartUp and its connection are scoped, so both are destroyed before the restored
        // database is opened and compared.
        app::StartUp start(m_dir.path());
        db::Connection c;
        EXPECT_EQ(start.run(c), app::StartUp::Result::Restored)
            << messages().texts().join(u'|').toStdString();
    }
    app::StartUp::setConnectDialog({});
    // After a restore, start-up asks for the program to be run again instead of going on with the
    // new database.
    EXPECT_EQ(messages().lastText(), QStringLiteral("新数据库连接完成,请重新运行程序!"));
    db::Connection copy;
    copy.open(postgresSettings(name));
    EXPECT_EQ(everyRow(copy), everyRow(conn()));
}

// Instantiates every BackupTest case for each backend.
ERP_ON_EVERY_BACKEND(BackupTest);

} // namespace
} // namespace test
