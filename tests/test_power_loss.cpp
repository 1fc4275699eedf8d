// Every writing action of the registry on the embedded database with the power lost at each
// of the syncs its press makes, and once more after the press has returned: the files as the
// disk holds them when the power returns (what was synced; every write since is gone) open
// to an intact database (integrity check ok, the consistency check finding nothing), holding
// the action whole or not at all, and a save the window reported as done is there.
//
// ERP_POWER_LOSS_STRIDE=n cuts at every n-th sync only (and always the first and the last
// two, where the commit is); unset, at every sync. ERP_POWER_LOSS_WRITES=1 (the long sweep,
// scripts/power-loss.sh) cuts at every write of the press as well.
#include "tests/TestDatabase.h"
#include "tests/TestVfs.h"
#include "tests/WritingActions.h"

#include "admin/DatabaseCheck.h"
#include "db/Connection.h"
#include "db/FaultHook.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using test::FaultRun;
using test::TableDump;
namespace vfs = test::TestVfs;

QString integrity(db::Connection& c)
{
    const db::RowSet rows = c.queryNative(QStringLiteral("PRAGMA integrity_check"));
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString();
    return out.join(u'\n');
}

QString findings(db::Connection& c)
{
    QStringList out;
    for (const admin::Finding& f : admin::DatabaseCheck::run(c, 20))
        out << f.line();
    return out.join(u'\n');
}

bool takes(int k, int n)
{
    const int stride = qMax(1, qEnvironmentVariableIntValue("ERP_POWER_LOSS_STRIDE"));
    return k == 1 || k >= n - 1 || k % stride == 0;
}

struct Totals
{
    int actions = 0, points = 0, reopenings = 0;
    ~Totals()
    {
        if (actions > 0)
            std::printf("[ power    ] %d actions, %d sync points, %d reopenings after a power loss\n",
                        actions, points, reopenings);
    }
};
Totals g_totals;

class PowerLoss : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { vfs::install(); }
    void TearDown() override { vfs::stopRecording(); }
};

TEST_P(PowerLoss, APowerLossAtAnySyncKeepsEverySaveReportedAndNothingHalf)
{
    const test::WritingAction& action = test::writingActions()[size_t(GetParam())];
    SCOPED_TRACE(action.name.toStdString());
    FaultRun::Prepared prepared(db::Backend::SQLite, action);

    FaultRun clean(prepared);
    const TableDump before = clean.dump();
    vfs::startRecording();
    clean.press(db::FaultHook::Strike::Count);
    const int n = vfs::syncs();
    const int writes = vfs::writes();
    vfs::stopRecording();
    const TableDump saved = clean.dump();
    ASSERT_FALSE(saved == before) << "the clean run wrote nothing";
    const QStringList reported = clean.messages();
    clean.finish();

    int nothing = 0, whole = 0;
    // The same press with the power cut at sync atSync or at write atWrite (neither: after
    // the press, at the first moment after it), then the files as the disk holds them opened.
    const auto cutAndReopen = [&](int atSync, int atWrite, bool keepUnsynced) {
        FaultRun run(prepared);
        vfs::startRecording(atSync, atWrite);
        run.press(db::FaultHook::Strike::Count);
        if (atSync == 0 && atWrite == 0)
            vfs::cutPower();
        EXPECT_TRUE(vfs::powerOff()) << "the run made fewer syncs or writes than the clean one";
        const QStringList said = run.messages();
        const QString rebooted = vfs::restoreAfterPowerLoss(
            run.settings().database, run.settings().database + QStringLiteral(".after"), keepUnsynced);
        run.finish();
        ASSERT_FALSE(rebooted.isEmpty());
        ++g_totals.points;
        {
            db::ConnectionSettings settings = run.settings();
            settings.database = rebooted;
            db::Connection c;
            c.open(settings);
            ++g_totals.reopenings;
            EXPECT_EQ(integrity(c), QStringLiteral("ok"));
            const TableDump after = test::dumpTables(c);
            if (after == before) {
                ++nothing;
                // Reported as done, the clerk went on (and may have printed it): it must be there.
                EXPECT_NE(said, reported) << "a save reported as done is gone after the power loss:\n"
                                          << said.join(u'\n').toStdString();
            } else {
                ++whole;
                EXPECT_TRUE(test::withoutLog(after) == test::withoutLog(saved))
                    << test::difference(after, saved).toStdString();
            }
            const QString found = findings(c);
            EXPECT_TRUE(found.isEmpty()) << found.toStdString();
            c.close();
        }
        db::Connection::removeSqliteLog(rebooted);
        QFile::remove(rebooted);
    };
    for (int k = 1; k <= n + 1 && !::testing::Test::HasFailure(); ++k) {
        if (k <= n && !takes(k, n))
            continue;
        SCOPED_TRACE(QStringLiteral("power lost at sync %1 of %2").arg(k).arg(n).toStdString());
        cutAndReopen(k <= n ? k : 0, 0, false);
    }
    // The long sweep: the power cut at every write, what was written since the last sync lost,
    // or on the disk as far as it went.
    if (qEnvironmentVariableIntValue("ERP_POWER_LOSS_WRITES") > 0)
        for (int w = 1; w <= writes && !::testing::Test::HasFailure(); ++w)
            for (const bool keep : {false, true}) {
                SCOPED_TRACE(QStringLiteral("power lost at write %1 of %2, %3")
                                 .arg(w)
                                 .arg(writes)
                                 .arg(keep ? QStringLiteral("the writes before it on the disk")
                                           : QStringLiteral("the unsynced writes lost"))
                                 .toStdString());
                cutAndReopen(0, w, keep);
            }
    ++g_totals.actions;
    std::printf("[ power    ] %s: %d syncs, %d writes, %d left nothing, %d left it whole\n",
                action.name.toUtf8().constData(), n, writes, nothing, whole);
}

INSTANTIATE_TEST_SUITE_P(Db, PowerLoss, ::testing::Range(0, int(test::writingActions().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return QStringLiteral("%1_%2")
                                 .arg(info.param)
                                 .arg(test::writingActions()[size_t(info.param)].component)
                                 .toStdString();
                         });

// What the sync at every commit costs a save: the same presses with the log synced at each
// commit and with it synced only at checkpoints, the median of a few runs each. Printed, not
// asserted: the figure depends on the disk.
TEST(DurableCommits, TheSyncAtEachCommitCostsASaveAFewMilliseconds)
{
    const QStringList names{QStringLiteral("订货单录入 保存"), QStringLiteral("订货单审批 审批保存"),
                            QStringLiteral("入库单录入 保存"), QStringLiteral("收款单录入 保存"),
                            QStringLiteral("用户管理 保存")};
    const int repeats = qMax(3, qEnvironmentVariableIntValue("ERP_POWER_LOSS_TIMING_RUNS"));
    for (const test::WritingAction& action : test::writingActions()) {
        if (!names.contains(action.name))
            continue;
        FaultRun::Prepared prepared(db::Backend::SQLite, action);
        double median[2] = {0, 0};
        for (const bool full : {false, true}) {
            std::vector<double> ms;
            for (int i = 0; i < repeats; ++i) {
                FaultRun run(prepared);
                run.connection().execNative(full ? QStringLiteral("PRAGMA synchronous=FULL")
                                                 : QStringLiteral("PRAGMA synchronous=NORMAL"));
                QElapsedTimer timer;
                timer.start();
                run.press(db::FaultHook::Strike::Count);
                ms.push_back(double(timer.nsecsElapsed()) / 1e6);
                run.finish();
            }
            std::sort(ms.begin(), ms.end());
            median[full] = ms[ms.size() / 2];
        }
        std::printf("[ durable  ] %s: %.1f ms a save synced at commit, %.1f ms at checkpoints, %+.1f ms\n",
                    action.name.toUtf8().constData(), median[1], median[0], median[1] - median[0]);
    }
}

} // namespace
