// Start-up: Database.bin, the connection and its fallback, the server-date check.

#include "admin/DatabaseSetup.h"
#include "app/ConfigFile.h"
#include "app/StartUp.h"
#include "core/services/Clock.h"
#include "core/services/Gbk.h"
#include "db/Connection.h"
#include "tests/MessageRecorder.h"
#include "tests/TestFixture.h"
#include "tests/test_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The message texts below are compared verbatim with what the recorder captured, so each must
// match the start-up's wording character for character, including punctuation and width of commas.
const QString kConnectFailed = QStringLiteral("数据库连接出错,请输入你的的服务器名称和密码!");
const QString kChooseBackup = QStringLiteral("请选择导入新空白数据库文件或备份数据库文件!");
const QString kRestored = QStringLiteral("新数据库连接完成,请重新运行程序!");
const QString kDateDiffers = QStringLiteral("您计算机的日期与服务不相同，请设置好你电脑的日期");

// Yields an empty array when the file cannot be opened, so two missing files compare equal; the
// comparisons below rely on both files existing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper; the failure is recorded but the
// calling test goes on running.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Database.bin in a program folder, naming the test database.
void writeSettings(const QString& directory, const db::ConnectionSettings& s)
{
    // Writes "\n" line ends and puts each value raw after "=", with no quoting, so settings
    // holding a line break would not round-trip through this helper.
    writeAll(QDir(directory).filePath(QStringLiteral("Database.bin")),
             "[Backend]\nBackend=" + db::backendName(s.backend).toUtf8() +
                 "\n[Server]\nServer=" + s.server.toUtf8() + "\n[User]\nUser=" + s.login.toUtf8() +
                 "\n[Password]\nPWD=" + s.password.toUtf8() + "\n[DBName]\nDBName=" + s.database.toUtf8() +
                 "\n");
}

// Runs attempt with the workstation's clock on the day it is; when midnight passes while it
// runs (the server's clock then reads the next day), it runs again on the new day, so the
// check of the two dates never fails for the hour the tests run at.
template <typename Attempt> auto onOneDay(Attempt attempt)
{
    // Example: an attempt begun at 23:59:59 on day D that ends on D+1 finds the dates differ,
    // drops its outcome and runs again with D+1; only an attempt that starts and ends on one day
    // is returned.
    for (;;) {
        const QDate day = QDate::currentDate();
        auto outcome = attempt(day);
        if (QDate::currentDate() == day)
            return outcome;
    }
}

// The connect dialog's place in a test: answers from a script, remembers what it was shown.
struct ScriptedConnectDialog
{
    // Answers are taken front first, one per dialog call; once the list is empty the dialog
    // returns nullopt, which the first test shows ending the start as ConnectCancelled.
    QList<std::optional<app::ConnectAnswer>> answers;
    QList<app::ConnectAnswer> shown;

    ScriptedConnectDialog()
    {
        // The lambda captures this, so a copy of this object would still feed the original's
        // lists; the destructor installs an empty function so no later start calls into a
        // destroyed object.
        app::StartUp::setConnectDialog([this](const app::ConnectAnswer& current) {
            shown << current;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        });
    }
    ~ScriptedConnectDialog() { app::StartUp::setConnectDialog({}); }
};

// Start-up tests that need no database of the fixture's.
class StartUpTest : public ::testing::Test
{
protected:
    // The recorder is installed before each test and removed in TearDown, together with a clock
    // reset, so a clock set by one test never reaches the next.
    void SetUp() override { core::MessageService::install(&m_messages); }
    void TearDown() override
    {
        core::MessageService::install(nullptr);
        core::Clock::reset();
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }
    test::MessageRecorder& messages() { return m_messages; }

    // QTemporaryDir deletes its folder on destruction, so every file a test writes here is gone
    // after the test.
    QTemporaryDir m_dir;
    test::MessageRecorder m_messages;
    ScriptedConnectDialog m_dialog;
};

// No Database.bin and no scripted answers: the dialog is shown once with the defaults and its
// nullopt cancels the start.
TEST_F(StartUpTest, withoutDatabaseBinTheDefaultsAreTriedAndTheFileIsNotCreated)
{
    app::StartUp start(m_dir.path());
    db::Connection connection;
    EXPECT_EQ(start.run(connection), app::StartUp::Result::ConnectCancelled);

    const app::ConfigFile& config = start.config();
    EXPECT_EQ(config.server, u"(local)");
    EXPECT_EQ(config.user, u"sa");
    EXPECT_EQ(config.password, u"");
    EXPECT_EQ(config.databaseName, u"");
    EXPECT_EQ(config.backend, db::Backend::SqlServer);
    EXPECT_EQ(config.imeName, u"极品五笔输入法5.0");
    EXPECT_EQ(start.picturePath(), file(QStringLiteral("Images/View/23.jpg")));
    EXPECT_FALSE(connection.isOpen());

    // The dialog offers what was tried; cancelling it ends the start with nothing written.
    ASSERT_EQ(m_dialog.shown.size(), 1);
    EXPECT_EQ(m_dialog.shown[0].server, u"(local)");
    EXPECT_EQ(m_dialog.shown[0].user, u"sa");
    EXPECT_EQ(messages().texts(), QStringList{kConnectFailed});
    // Cancelling writes nothing, so a workstation that never connected keeps no settings file.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Database.bin"))));
}

// A fresh installation on the embedded database: the file is missing, which counts as a
// failed connection; the dialog's answer is written back, the blank backup restored, and the
// next start connects.
TEST_F(StartUpTest, missingDatabaseFileLeadsThroughFallbackAndRestoresTheChosenBackup)
{
    // The database path lies in a Data folder, and the check below compares it byte for byte with
    // the backup after the restore.
    const QString database = file(QStringLiteral("Data/Lumra_EAP_DB.db"));
    const QString backup = file(QStringLiteral("Data/Data.BAK"));
    ASSERT_TRUE(admin::DatabaseSetup::writeBlankBackup(backup, {}));
    // CRLF line ends, a leading comment line and sections in an unusual order, so the write-back
    // can be checked to keep everything it does not change.
    const QByteArray original = "; workstation settings\r\n"
                                "[DefaultIME]\r\nIMEName=智能ABC\r\n"
                                "[Image]\r\nPathName=Blue\r\n"
                                "[Server]\r\nServer=(local)\r\n"
                                "[DBName]\r\nDBName=" +
                                database.toUtf8() +
                                "\r\n"
                                "[Backend]\r\nBackend=SQLite\r\n";
    writeAll(file(QStringLiteral("Database.bin")), original);

    // A password with outer blanks, a semicolon and a quote, to check that it survives being
    // written to and read from the file unchanged.
    m_dialog.answers << app::ConnectAnswer{QStringLiteral("SRV01\\SQLEXPRESS"), QStringLiteral("erp"),
                                           QStringLiteral(" p;w'd ")};
    messages().chooseFile(backup);
    {
        // The braces end the StartUp and Connection before the file checks and the second start
        // below.
        app::StartUp start(m_dir.path());
        db::Connection connection;
        EXPECT_EQ(start.run(connection), app::StartUp::Result::Restored);
        EXPECT_EQ(start.picturePath(), file(QStringLiteral("Images/Blue/23.jpg")));
    }
    EXPECT_EQ(messages().texts(), (QStringList{kConnectFailed, kChooseBackup, QString(), kRestored}));
    EXPECT_EQ(readAll(backup), readAll(database));

    // The answer stands in its sections; nothing else of the file changed.
    const QString written = QString::fromUtf8(readAll(file(QStringLiteral("Database.bin"))));
    // Only the text up to the rewritten Server line is compared literally; the remaining values
    // are checked by loading the file with ConfigFile.
    EXPECT_TRUE(written.startsWith(
        QStringLiteral("; workstation settings\r\n[DefaultIME]\r\nIMEName=智能ABC\r\n"
                       "[Image]\r\nPathName=Blue\r\n[Server]\r\nServer=SRV01\\SQLEXPRESS\r\n")))
        << written.toStdString();
    app::ConfigFile config(file(QStringLiteral("Database.bin")));
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.server, u"SRV01\\SQLEXPRESS");
    EXPECT_EQ(config.user, u"erp");
    EXPECT_EQ(config.password, u" p;w'd ");
    EXPECT_EQ(config.databaseName, database);
    EXPECT_EQ(config.imeName, u"智能ABC");

    // The second start uses the workstation's real date, so the server-date check passes and the
    // expected result is Ready with no messages at all.
    const app::StartUp::Result next = onOneDay([&](const QDate& today) {
        messages().clear();
        core::Clock::set(QDateTime(today, QTime::currentTime()));
        app::StartUp again(m_dir.path());
        db::Connection connection;
        return again.run(connection);
    });
    EXPECT_EQ(next, app::StartUp::Result::Ready);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'|').toStdString();
}

// DBName names a file that does not exist and no backup file is preset, so the fallback ends
// without a restore and none.db must not be created.
TEST_F(StartUpTest, fallbackWithoutAChosenFileEndsWithTheSettingsWritten)
{
    writeAll(file(QStringLiteral("Database.bin")), "[Backend]\nBackend=SQLite\n[DBName]\nDBName=" +
                                                       file(QStringLiteral("none.db")).toUtf8() + "\n");
    m_dialog.answers << app::ConnectAnswer{QStringLiteral("srv"), QStringLiteral("u"), QStringLiteral("p")};
    app::StartUp start(m_dir.path());
    db::Connection connection;
    EXPECT_EQ(start.run(connection), app::StartUp::Result::NoBackupChosen);
    EXPECT_EQ(messages().texts(), (QStringList{kConnectFailed, kChooseBackup, QString()}));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("none.db"))));
    // Sections that were missing are added, in the file's own line ends.
    EXPECT_EQ(readAll(file(QStringLiteral("Database.bin"))),
              "[Backend]\nBackend=SQLite\n[DBName]\nDBName=" + file(QStringLiteral("none.db")).toUtf8() +
                  "\n[Server]\nServer=srv\n[User]\nUser=u\n[Password]\nPWD=p\n");
}

TEST(ConfigFile, readsKeysAsTheWindowsProfileFunctionsDo)
{
    // Sections and keys in other letter cases, padding around name and value, a repeated key, a
    // commented key, a quoted value and an empty section, each exercised by one case below.
    const QString text = QStringLiteral("[server]\r\n"
                                        "  SERVER = HOST\\INST \r\n"
                                        "Server=second\r\n"
                                        "[Password]\r\n"
                                        ";PWD=commented\r\n"
                                        "PWD=\"  blanks kept \"\r\n"
                                        "[User]\r\n"
                                        "[DBName]\r\n"
                                        "DBName=a,b;c\r\n");
    struct Case
    {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"Server", "Server", true, "HOST\\INST"}, // names in any case, first occurrence, no escapes
        {"Password", "PWD", true, "  blanks kept "}, {"User", "User", false, ""},
        {"DBName", "DBName", true, "a,b;c"},         {"Image", "PathName", false, ""},
    };
    // value starts empty and each not-found case expects it to stay empty, so lookUp must not
    // write anything into it when nothing is found.
    for (const Case& c : cases) {
        QString value;
        EXPECT_EQ(
            app::ConfigFile::lookUp(text, QString::fromUtf8(c.section), QString::fromUtf8(c.key), &value),
            c.found)
            << c.section;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.section;
    }
}

// Each value replaces PWD=old and must read back unchanged, including outer blanks, literal
// quotes, a backslash and the empty string.
TEST(ConfigFile, valuesWrittenBackReadTheSameAndCannotAddLines)
{
    struct Case
    {
        const char* value;
    } cases[] = {{"plain"}, {" leading and trailing "}, {"\"quoted\""}, {"HOST\\INST"}, {""}};
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        QString read;
        const QString text =
            app::ConfigFile::withValue(QStringLiteral("[Password]\nPWD=old\n"), QStringLiteral("Password"),
                                       QStringLiteral("PWD"), value);
        ASSERT_TRUE(app::ConfigFile::lookUp(text, QStringLiteral("Password"), QStringLiteral("PWD"), &read));
        EXPECT_EQ(read, value);
    }
    // A line break typed into the dialog must not smuggle in another key.
    const QString text =
        app::ConfigFile::withValue(QString(), QStringLiteral("Password"), QStringLiteral("PWD"),
                                   QStringLiteral("x\r\n[DBName]\r\nDBName=master"));
    QString read;
    // The typed CRLF and section header must not come back as a DBName key, so the lookup has to
    // fail.
    EXPECT_FALSE(app::ConfigFile::lookUp(text, QStringLiteral("DBName"), QStringLiteral("DBName"), &read));
}

TEST(ConfigFile, aFileInTheGbkCodePageIsReadAndWrittenBackInIt)
{
    // The file is written in the GBK code page; load must decode the Chinese folder name, and the
    // write below must keep that encoding and the CRLF line ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.bin"));
    writeAll(path, core::toGbk(QStringLiteral(
                       "[DefaultIME]\r\nIMEName=极品五笔输入法5.0\r\n[Image]\r\nPathName=风景\r\n")));
    app::ConfigFile config(path);
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.imageFolder, u"风景");
    // An empty password still produces a "PWD=" line, as the expected text shows.
    ASSERT_TRUE(config.writeConnection(QStringLiteral("服务器"), QStringLiteral("sa"), QString()));
    EXPECT_EQ(core::fromGbk(readAll(path)),
              QStringLiteral("[DefaultIME]\r\nIMEName=极品五笔输入法5.0\r\n[Image]\r\nPathName=风景\r\n"
                             "[Server]\r\nServer=服务器\r\n[User]\r\nUser=sa\r\n[Password]\r\nPWD=\r\n"));
}

// The server-date check, on the fixture's database written into Database.bin.
class StartUpDateTest : public test::InstalledDatabaseTest
{
protected:
    // Rewrites Database.bin from the fixture's settings on every call and runs a fresh start;
    // whether the connection stayed open is saved in m_stillOpen because the connection is
    // destroyed on return.
    app::StartUp::Result start()
    {
        writeSettings(m_dir.path(), database().settings());
        app::StartUp startUp(m_dir.path());
        db::Connection connection;
        const app::StartUp::Result result = startUp.run(connection);
        m_stillOpen = connection.isOpen();
        return result;
    }

    QTemporaryDir m_dir;
    bool m_stillOpen = false;
};

TEST_P(StartUpDateTest, onlyTheDaysOfWorkstationAndServerAreCompared)
{
    struct Case
    {
        int days; // the workstation's date, from today
        QTime time;
        app::StartUp::Result result;
    } cases[] = {
        {0, QTime(0, 0, 1), app::StartUp::Result::Ready},
        {0, QTime(23, 59, 58), app::StartUp::Result::Ready},
        {-1, QTime(12, 0), app::StartUp::Result::DateDiffers},
        {36525, QTime(12, 0), app::StartUp::Result::DateDiffers},
    };
    // The first two cases sit just after midnight and just before it on the same day and must
    // pass; one day back or a date far ahead must fail. Only the workstation clock is moved, never
    // the server's.
    for (const Case& c : cases) {
        QDateTime workstation;
        const app::StartUp::Result result = onOneDay([&](const QDate& today) {
            messages().clear();
            workstation = QDateTime(today.addDays(c.days), c.time);
            core::Clock::set(workstation);
            return start();
        });
        EXPECT_EQ(result, c.result) << workstation.toString(Qt::ISODate).toStdString();
        // The connection stays open only on Ready; a differing date closes it and gives exactly
        // one date message.
        EXPECT_EQ(m_stillOpen, c.result == app::StartUp::Result::Ready);
        EXPECT_EQ(messages().texts(),
                  c.result == app::StartUp::Result::Ready ? QStringList() : QStringList{kDateDiffers});
    }
}

TEST_P(StartUpDateTest, anEmptyOrganisationTableEndsTheStartWithTheDateMessage)
{
    // Emptying the organisation table makes the start end exactly as a differing date does, with
    // the same single message.
    conn().exec(QStringLiteral("Delete From Bas_机构信息表"));
    const app::StartUp::Result result = onOneDay([&](const QDate& today) {
        messages().clear();
        core::Clock::set(QDateTime(today, QTime::currentTime()));
        return start();
    });
    EXPECT_EQ(result, app::StartUp::Result::DateDiffers);
    EXPECT_EQ(messages().texts(), QStringList{kDateDiffers});
}

ERP_ON_EVERY_BACKEND(StartUpDateTest);

// The main window stays open all day on one server connection.
class MainWindowConnectionTest : public test::ShellTest
{
};

TEST_P(MainWindowConnectionTest, aDroppedServerConnectionIsOpenedAgainAndTheUserToldOnceAfterTheStatement)
{
    // Dropping a session needs a database server; on the embedded backend the test is skipped.
    if (backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no connection to lose";
    writeSettings(programDirectory(), database().settings());
    // startUp is retried through onOneDay so the server-date check cannot fail when the test runs
    // across midnight.
    ASSERT_TRUE(onOneDay([&](const QDate& today) {
        core::Clock::set(QDateTime(today, QTime::currentTime()));
        return form().startUp();
    }));
    db::Connection& main = *db::Connection::main();
    // The main connection must be a separate session from the fixture's, so that killing it leaves
    // conn() free to compare results.
    ASSERT_NE(&main, &conn());
    const QString organisations = QStringLiteral("Select 机构编号 From Bas_机构信息表 Order By 机构编号");
    // Two rounds check that a connection already reopened once can be dropped and reopened again,
    // with the notice given each time.
    for (int drop = 1; drop <= 2; ++drop) {
        // The server process of the main session is looked up by pid and ended from the fixture's
        // connection; the second argument to pg_terminate_backend is a timeout in milliseconds.
        const QString pid =
            main.queryNative(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toString();
        conn().queryNative(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
        messages().clear();
        // The statement on the dropped connection must still return the same rows as the fixture's
        // connection, so the reconnect and rerun happen inside the call.
        EXPECT_EQ(main.query(organisations).rowCount(), conn().query(organisations).rowCount());
        // the notice waits for the statement to end: a window in the middle of its work is not
        // interrupted by a message box
        EXPECT_TRUE(messages().texts().isEmpty());
        // Processing events delivers the deferred notice, which must now appear exactly once per
        // drop.
        QCoreApplication::processEvents();
        EXPECT_EQ(messages().texts(),
                  QStringList{QStringLiteral(
                      "与数据库服务器的连接中断过, 现已重新连接。中断时正在保存的内容请查看后再做。")})
            << drop;
    }
}

ERP_ON_EVERY_BACKEND(MainWindowConnectionTest);

// On a database server the dialog's login is tried on the server's own database before it is
// kept; a login that does not reach the server is reported and asked again.
class StartUpServerFallbackTest : public test::DatabaseTest
{
};

TEST_P(StartUpServerFallbackTest, aLoginThatFailsIsReportedAndAskedAgain)
{
    if (backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no server login";
    // Database.bin names a database that does not exist; the first answer points at a server path
    // that does not exist, the second at the real server.
    QTemporaryDir dir;
    const db::ConnectionSettings s = database().settings();
    const QString server = s.server;
    writeAll(dir.filePath(QStringLiteral("Database.bin")),
             "[Backend]\nBackend=PostgreSQL\n[Server]\nServer=" + server.toUtf8() +
                 "\n[User]\nUser=" + s.login.toUtf8() + "\n[DBName]\nDBName=no_such_database_here\n");
    ScriptedConnectDialog dialog;
    dialog.answers << app::ConnectAnswer{dir.filePath(QStringLiteral("no-server")), s.login, s.password}
                   << app::ConnectAnswer{server, s.login, s.password};
    app::StartUp start(dir.path());
    db::Connection connection;
    // No backup file is chosen, so the start ends NoBackupChosen after the second answer is
    // accepted.
    EXPECT_EQ(start.run(connection), app::StartUp::Result::NoBackupChosen);
    EXPECT_EQ(dialog.shown.size(), 2);
    // Four entries in order: the connect-failed text, an error for the login that did not reach
    // the server, then the choose-backup prompt; the fourth is not checked.
    ASSERT_EQ(messages().entries().size(), 4);
    EXPECT_EQ(messages().entries()[0].text, kConnectFailed);
    EXPECT_EQ(messages().entries()[1].kind, core::MessageService::Kind::Error);
    EXPECT_EQ(messages().entries()[2].text, kChooseBackup);
    // The server from the second answer is kept while the database name stays as the file had it.
    app::ConfigFile config(dir.filePath(QStringLiteral("Database.bin")));
    config.load();
    EXPECT_EQ(config.server, server);
    EXPECT_EQ(config.databaseName, u"no_such_database_here");
}

ERP_ON_EVERY_BACKEND(StartUpServerFallbackTest);

} // namespace
