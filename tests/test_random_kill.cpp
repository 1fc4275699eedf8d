// The client (erp --autopilot: the main window, the login window filled in, then customer jobs
// through the windows) killed (SIGKILL) at random moments on one embedded demo database, round
// after round on the same file. The client runs from a program folder of its own whose
// Database.bin names the demo database, so that the build's own stays as it is. After each kill
// a fresh connection finds SQLite's integrity check clean, the consistency check clean and
// every document the client reported saved, in this round or an earlier one, still there;
// the next round starts the client again on what the killed one left.
//
// The client runs on Xvfb when the machine has it, offscreen otherwise.
//   ERP_RANDOM_KILL_ROUNDS  rounds (default 4)
//   ERP_RANDOM_KILL_SEED    the seed of the delays (default: a new one, printed)
//   ERP_RANDOM_KILL_MAX_MS  the longest delay after the client is ready (default 6000)
//   ERP_RANDOM_KILL_DB      run on this demo database (kept) instead of a new one in a temporary folder
// scripts/random-kill.sh runs it long.
#include "admin/DatabaseCheck.h"
#include "db/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

struct Saved
{
    QString table;
    QString column;
    QString number;
};

// An X server of its own for the client, as long as the test runs.
class Display
{
public:
    Display()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty() || qEnvironmentVariableIntValue("ERP_RANDOM_KILL_OFFSCREEN"))
            return;
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        m_server.waitForStarted();
        QElapsedTimer waited;
        waited.start();
        QByteArray out;
        while (!out.contains('\n') && waited.elapsed() < 20000 && m_server.state() == QProcess::Running)
            if (m_server.waitForReadyRead(200))
                out += m_server.readAllStandardOutput();
        if (out.contains('\n')) {
            m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        } else {
            std::printf("[ random   ] Xvfb did not start: %s\n", m_server.readAllStandardError().constData());
            stop();
        }
    }
    ~Display() { stop(); }
    // The environment the client runs in: this display, or offscreen without one.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (m_display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), m_display);
        }
        return env;
    }
    QString name() const { return m_display.isEmpty() ? QStringLiteral("offscreen") : m_display; }

private:
    void stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }
    QProcess m_server;
    QString m_display;
};

// A program folder for the client: Database.bin naming the database, and the run-time folders
// beside the executable linked in.
bool makeProgramFolder(const QString& folder, const QString& database)
{
    QFile config(QDir(folder).filePath(QStringLiteral("Database.bin")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    config.write(QStringLiteral("[Image]\nPathName=View\n[Backend]\nBackend=SQLite\n[DBName]\nDBName=%1\n")
                     .arg(QFileInfo(database).absoluteFilePath())
                     .toUtf8());
    config.close();
    const QDir executable = QFileInfo(QStringLiteral(ERP_CLIENT_PATH)).absoluteDir();
    for (const char* name : {"Images", "Help", "Reports"}) {
        const QString target = executable.filePath(QString::fromLatin1(name));
        const QString link = QDir(folder).filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(target) && !QFileInfo::exists(link) && !QFile::link(target, link))
            return false;
    }
    return true;
}

// Runs the client until it is ready, then lets it work for delay milliseconds and kills it.
// The saves it reported are appended to saved; what else it said is returned.
QStringList killedRound(const QString& folder, QProcessEnvironment env, int delay, QList<Saved>* saved,
                        bool* ready)
{
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    env.insert(QStringLiteral("ERP_AUTOPILOT_PASSWORD"), QStringLiteral("180001"));
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(ERP_CLIENT_PATH),
                 {QStringLiteral("--autopilot"), QStringLiteral("--user"), QStringLiteral("180001"),
                  QStringLiteral("--folder"), folder});
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    *ready = false;
    while (!*ready && clock.elapsed() < 180000 && client.state() != QProcess::NotRunning) {
        client.waitForReadyRead(100);
        out += client.readAll();
        *ready = out.startsWith("ready\n") || out.contains("\nready\n");
    }
    clock.restart();
    while (*ready && clock.elapsed() < delay && client.state() != QProcess::NotRunning) {
        client.waitForReadyRead(qMax<qint64>(1, qMin<qint64>(50, delay - clock.elapsed())));
        out += client.readAll();
    }
    client.kill();
    client.waitForFinished();
    out += client.readAll();
    // A line the kill cut short was not reported.
    const qsizetype end = out.lastIndexOf('\n');
    const QStringList lines = QString::fromUtf8(out.left(end + 1)).split(u'\n', Qt::SkipEmptyParts);
    QStringList said;
    for (const QString& line : lines) {
        const QStringList parts = line.split(u' ');
        if (parts.size() == 4 && parts[0] == u"committed")
            saved->append({parts[1], parts[2], parts[3]});
        else if (line.startsWith(u"refused ") || line.startsWith(u"error ") ||
                 line.startsWith(u"autopilot: "))
            said << line;
    }
    return said;
}

TEST(RandomKill, TheClientKilledAtRandomLeavesADatabaseItRunsOnAgain)
{
    const int rounds = qEnvironmentVariableIsSet("ERP_RANDOM_KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("ERP_RANDOM_KILL_ROUNDS")
                           : 4;
    const int longest = qEnvironmentVariableIsSet("ERP_RANDOM_KILL_MAX_MS")
                            ? qMax(1, qEnvironmentVariableIntValue("ERP_RANDOM_KILL_MAX_MS"))
                            : 6000;
    const quint32 seed = qEnvironmentVariableIsSet("ERP_RANDOM_KILL_SEED")
                             ? quint32(qEnvironmentVariable("ERP_RANDOM_KILL_SEED").toUInt())
                             : std::random_device()();
    std::printf("[ random   ] seed %u (ERP_RANDOM_KILL_SEED=%u repeats the delays)\n", seed, seed);
    std::mt19937 random(seed);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString database = qEnvironmentVariable("ERP_RANDOM_KILL_DB");
    if (database.isEmpty() || !QFile::exists(database)) {
        if (database.isEmpty())
            database = folder.filePath(QStringLiteral("demo.db"));
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral(ERP_ADMIN_PATH),
                    {QStringLiteral("demo"), QStringLiteral("--sqlite"), database, QStringLiteral("--days"),
                     QStringLiteral("3"), QStringLiteral("--no-backup")});
        ASSERT_TRUE(admin.waitForFinished(600000));
        ASSERT_EQ(admin.exitCode(), 0) << admin.readAll().toStdString();
    }

    const QString program = folder.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(makeProgramFolder(program, database));

    const Display display;
    std::printf("[ random   ] %d rounds on %s, display %s\n", rounds, qPrintable(database),
                qPrintable(display.name()));
    QList<Saved> saved;
    for (int round = 1; round <= rounds; ++round) {
        const int delay = int(random() % quint32(longest));
        SCOPED_TRACE(
            QStringLiteral("round %1, killed %2 ms after it was ready").arg(round).arg(delay).toStdString());
        const qsizetype before = saved.size();
        bool ready = false;
        const QStringList said = killedRound(program, display.environment(), delay, &saved, &ready);
        ASSERT_TRUE(ready) << said.join(u'\n').toStdString();
        std::printf("[ random   ] round %d: killed after %d ms, %d saves reported\n", round, delay,
                    int(saved.size() - before));
        for (const QString& line : said) {
            std::printf("[ random   ]   %s\n", line.toUtf8().constData());
            EXPECT_FALSE(line.startsWith(u"error ")) << line.toStdString();
        }

        db::ConnectionSettings settings;
        settings.backend = db::Backend::SQLite;
        settings.database = database;
        db::Connection c;
        c.open(settings);
        const db::RowSet integrity = c.queryNative(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_FALSE(integrity.isEmpty());
        EXPECT_EQ(integrity.value(0, 0).toString(), QStringLiteral("ok"));
        QStringList findings;
        for (const admin::Finding& f : admin::DatabaseCheck::run(c, 20))
            findings << f.line();
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        for (const Saved& s : std::as_const(saved)) {
            EXPECT_EQ(c.query(QStringLiteral("Select Count(*) From %1 Where %2=?").arg(s.table, s.column),
                              {s.number})
                          .value(0, 0)
                          .toInt(),
                      1)
                << qPrintable(s.table) << " " << qPrintable(s.number) << " was reported saved";
        }
        c.close();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // The rounds did work: the delays leave the client time for some saves.
    if (rounds >= 3) {
        EXPECT_FALSE(saved.isEmpty());
    }
}

// An autopilot that cannot sign in, or that finds no job to take, says why on standard error
// and ends instead of waiting for ever.
TEST(Autopilot, EndsWithTheReasonWhenItCannotStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database = folder.filePath(QStringLiteral("blank.db"));
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(QStringLiteral(ERP_ADMIN_PATH),
                {QStringLiteral("create"), QStringLiteral("--sqlite"), database});
    ASSERT_TRUE(admin.waitForFinished(120000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAll().toStdString();
    ASSERT_TRUE(makeProgramFolder(folder.path(), database));

    const struct
    {
        const char* password;
        const char* said;
    } cases[] = {
        {"wrong", "autopilot: cannot sign in as 180001: 您所输入的登录密码错误!请重新输入!!"},
        // A new database holds no order to take the client and product of a job from.
        {"180001", "autopilot: organisation 18 holds no priced order and account to take a job from"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ERP_AUTOPILOT_PASSWORD"), QString::fromUtf8(c.password));
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(ERP_CLIENT_PATH),
                     {QStringLiteral("--autopilot"), QStringLiteral("--user"), QStringLiteral("180001"),
                      QStringLiteral("--folder"), folder.path()});
        if (!client.waitForFinished(120000)) {
            client.kill();
            client.waitForFinished();
            ADD_FAILURE() << "the autopilot did not end";
            continue;
        }
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(client.exitCode(), 0);
        EXPECT_FALSE(client.readAllStandardOutput().contains("ready"));
        const QString errors = QString::fromUtf8(client.readAllStandardError());
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.said))) << errors.toStdString();
    }
}

} // namespace
