// Every writing action of the registry with the workstation killed (SIGKILL) before each of
// its statements in turn, in a worker process on a fresh copy of the database it starts from.
// A fresh connection then finds the database intact (SQLite's integrity check clean), the
// action there whole or not at all, and the consistency check finding nothing, as it finds
// nothing in the database the action starts from and after its clean run. The setting-up of a
// new database killed midway leaves a database the setup command runs on again.
//
// ERP_FAULT_STRIDE=n runs every n-th position only (and always the first and the last three).
#include "tests/TestDatabase.h"
#include "tests/WritingActions.h"

#include "admin/DatabaseCheck.h"
#include "admin/DatabaseSetup.h"
#include "db/Connection.h"
#include "db/FaultHook.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using test::FaultRun;
using test::TableDump;

struct Worker
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = 0;
    QString output;
};

Worker runWorker(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ERP_KILL_WORKER_PATH), args);
    Worker w;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        w.output = QStringLiteral("the worker did not finish in time");
        w.code = -1;
        return w;
    }
    w.status = p.exitStatus();
    w.code = p.exitCode();
    w.output = QString::fromUtf8(p.readAll());
    return w;
}

bool takes(int k, int n)
{
    const int stride = qMax(1, qEnvironmentVariableIntValue("ERP_FAULT_STRIDE"));
    return k == 1 || k >= n - 2 || k % stride == 0;
}

QString integrity(db::Connection& c)
{
    if (c.backend() != db::Backend::SQLite)
        return QStringLiteral("ok");
    const db::RowSet rows = c.queryNative(QStringLiteral("PRAGMA integrity_check"));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString();
    return out.join(u'\n');
}

// The consistency check's findings, one line each.
QString findings(db::Connection& c)
{
    QStringList out;
    for (const admin::Finding& f : admin::DatabaseCheck::run(c, 20))
        out << f.line();
    return out.join(u'\n');
}

class KillHarness : public ::testing::TestWithParam<std::tuple<db::Backend, int>>
{
};

TEST_P(KillHarness, AWorkstationKilledAtAnyStatementLeavesAllOrNothing)
{
    const auto [backend, index] = GetParam();
    const test::WritingAction& action = test::writingActions()[size_t(index)];
    SCOPED_TRACE(action.name.toStdString());
    FaultRun::Prepared prepared(backend, action);

    FaultRun clean(prepared);
    const TableDump before = clean.dump();
    const QString startsWith = findings(clean.connection());
    EXPECT_TRUE(startsWith.isEmpty()) << "in the database the action starts from:\n"
                                      << startsWith.toStdString();
    clean.press(db::FaultHook::Strike::Count);
    const int n = clean.counted;
    ASSERT_GT(n, 0);
    const TableDump saved = clean.dump();
    const QString savedWith = findings(clean.connection());
    EXPECT_TRUE(savedWith.isEmpty()) << "after the clean run:\n" << savedWith.toStdString();
    const QStringList statements = clean.statements;
    clean.finish();

    int nothing = 0, whole = 0;
    for (int k = 1; k <= n; ++k) {
        if (!takes(k, n))
            continue;
        SCOPED_TRACE(QStringLiteral("killed before statement %1 of %2: %3")
                         .arg(k)
                         .arg(n)
                         .arg(statements.value(k - 1).left(300))
                         .toStdString());
        QString name;
        const db::ConnectionSettings copy = prepared.copy(&name);
        const Worker w = runWorker({QStringLiteral("action"), db::backendName(backend), copy.database,
                                    QString::number(index), QString::number(k)});
        EXPECT_EQ(w.status, QProcess::CrashExit) << w.code << " " << w.output.toStdString();
        {
            db::Connection c;
            c.open(copy);
            EXPECT_EQ(integrity(c), QStringLiteral("ok"));
            const TableDump after = test::dumpTables(c);
            if (after == before) {
                ++nothing;
            } else {
                ++whole;
                EXPECT_TRUE(test::withoutLog(after) == test::withoutLog(saved))
                    << test::difference(after, saved).toStdString();
            }
            const QString found = findings(c);
            EXPECT_TRUE(found.isEmpty()) << found.toStdString();
            c.close();
        }
        prepared.drop(name);
        if (::testing::Test::HasFailure())
            break;
    }
    std::printf("[ harness  ] %s: %d statements, %d left nothing, %d left it whole\n",
                action.name.toUtf8().constData(), n, nothing, whole);
}

INSTANTIATE_TEST_SUITE_P(Db, KillHarness,
                         ::testing::Combine(::testing::ValuesIn(test::testBackends()),
                                            ::testing::Range(0, int(test::writingActions().size()))),
                         test::faultRunName);

// The setting-up of a new database is one transaction: killed at any of its statements it
// leaves an empty database, and the setup command then makes the whole database on it.
class KilledSetup : public ::testing::TestWithParam<db::Backend>
{
};

TEST_P(KilledSetup, TheSetupCommandRunsAgainOnADatabaseItWasKilledMaking)
{
    int n = 0;
    {
        test::TestDatabase database(GetParam(), test::TestDatabase::Content::Empty);
        db::Connection c;
        c.open(database.settings());
        db::FaultHook::arm(db::FaultHook::Strike::Count);
        admin::DatabaseSetup::setUp(c, admin::DatabaseSetup::Options());
        db::FaultHook::disarm();
        n = db::FaultHook::counted();
        c.close();
    }
    ASSERT_GT(n, 3);
    // The first statements, a spread over the schema and the data, and the commit.
    QList<int> positions{1, 2, 3, n / 4, n / 2, 3 * n / 4, n - 1, n};
    const int stride = qEnvironmentVariableIntValue("ERP_SETUP_KILL_STRIDE");
    if (stride > 0)
        for (int k = stride; k < n; k += stride)
            positions << k;
    for (const int k : std::as_const(positions)) {
        SCOPED_TRACE(QStringLiteral("killed before statement %1 of %2").arg(k).arg(n).toStdString());
        test::TestDatabase database(GetParam(), test::TestDatabase::Content::Empty);
        const Worker w = runWorker({QStringLiteral("setup"), db::backendName(GetParam()),
                                    database.settings().database, QString::number(k)});
        EXPECT_EQ(w.status, QProcess::CrashExit) << w.code << " " << w.output.toStdString();
        db::ConnectionSettings settings = database.settings();
        settings.createIfMissing = true;
        db::Connection c;
        c.open(settings);
        EXPECT_EQ(integrity(c), QStringLiteral("ok"));
        EXPECT_TRUE(c.tables().isEmpty()) << "nothing of the killed setup stays";
        c.close();
        QStringList args{QStringLiteral("create")};
        if (GetParam() == db::Backend::SQLite) {
            args << QStringLiteral("--sqlite") << settings.database;
        } else {
            const QString server = qEnvironmentVariable("ERP_TEST_PG_HOST");
            args << QStringLiteral("--postgresql") << QStringLiteral("--host") << server
                 << QStringLiteral("--user") << qEnvironmentVariable("ERP_TEST_PG_USER")
                 << QStringLiteral("--database") << settings.database;
            if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_PORT"))
                args << QStringLiteral("--port") << qEnvironmentVariable("ERP_TEST_PG_PORT");
            if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_PASSWORD"))
                args << QStringLiteral("--db-password") << qEnvironmentVariable("ERP_TEST_PG_PASSWORD");
        }
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral(ERP_ADMIN_PATH), args);
        ASSERT_TRUE(admin.waitForFinished(300000));
        EXPECT_EQ(admin.exitCode(), 0) << admin.readAll().toStdString();
        c.open(database.settings());
        EXPECT_EQ(c.query(QStringLiteral("Select Count(*) From Sys_用户信息表 Where 用户编号='180001'"))
                      .value(0, 0)
                      .toInt(),
                  1);
        c.close();
        if (::testing::Test::HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Db, KilledSetup, ::testing::ValuesIn(test::testBackends()), test::backendParamName);

} // namespace
