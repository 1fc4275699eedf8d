// What a shop meets on the embedded database besides a power cut: the disk full, and another
// workstation holding the database's write lock past the wait. The save says why in Chinese,
// writes nothing and keeps the input; once the trouble is gone the same press saves, once.
#include "tests/TestDatabase.h"
#include "tests/TestVfs.h"
#include "tests/WritingActions.h"

#include "db/Connection.h"
#include "db/FaultHook.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using test::FaultRun;
using test::TableDump;

const QString kDiskFull = QStringLiteral("磁盘已满, 刚才的保存操作没有完成, 请清理出磁盘空间后再进行保存!");
const QString kBusy =
    QStringLiteral("数据库正忙, 其他工作站占用着数据库, 刚才的保存操作没有完成, 请稍后再进行保存!");

// The order saved, a stock note, a receipt settling receivables and a user saved.
const QStringList kActions{QStringLiteral("订货单录入 保存"), QStringLiteral("入库单录入 保存"),
                           QStringLiteral("收款单录入 保存"), QStringLiteral("用户管理 保存")};

// Whether the input is as it was before the failed save, but for empty cells that took the
// default the save fills in (a line's state), as they do on any failed save.
bool inputKept(const QString& after, const QString& before)
{
    const QStringList a = after.split(u'\n'), b = before.split(u'\n');
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QStringList ca = a[i].split(u'|'), cb = b[i].split(u'|');
        if (ca.size() != cb.size())
            return false;
        for (qsizetype c = 0; c < ca.size(); ++c)
            if (ca[c] != cb[c] && !cb[c].isEmpty())
                return false;
    }
    return true;
}

// Another workstation's transaction holding the write lock until it ends.
class LockHolder
{
public:
    explicit LockHolder(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder() { release(); }
    bool held() const { return m_held; }
    void release()
    {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

enum class Trouble
{
    DiskFull,
    Locked
};

void sweep(Trouble trouble)
{
    int ran = 0;
    for (const test::WritingAction& action : test::writingActions()) {
        if (!kActions.contains(action.name))
            continue;
        ++ran;
        SCOPED_TRACE(action.name.toStdString());
        FaultRun::Prepared prepared(db::Backend::SQLite, action);
        TableDump saved;
        {
            FaultRun clean(prepared);
            clean.press(db::FaultHook::Strike::Count);
            saved = clean.dump();
        }
        FaultRun run(prepared);
        const TableDump before = run.dump();
        const QString input = run.input();
        std::unique_ptr<LockHolder> holder;
        if (trouble == Trouble::DiskFull) {
            // An empty log: the save's first page has to grow it.
            run.connection().execNative(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            test::TestVfs::setDiskFull(true);
        } else {
            holder = std::make_unique<LockHolder>(run.settings().database);
            ASSERT_TRUE(holder->held());
        }
        run.press(db::FaultHook::Strike::Count);
        test::TestVfs::setDiskFull(false);
        if (holder)
            holder->release();
        const QString expected = trouble == Trouble::DiskFull ? kDiskFull : kBusy;
        EXPECT_EQ(run.messages(), QStringList{expected});
        EXPECT_TRUE(run.dump() == before) << test::difference(run.dump(), before).toStdString();
        EXPECT_TRUE(inputKept(run.input(), input)) << run.input().toStdString();
        if (action.entry) {
            EXPECT_TRUE(run.editing());
        }
        // The trouble gone, the same press saves once.
        run.press(db::FaultHook::Strike::Count);
        const TableDump after = run.dump();
        EXPECT_TRUE(test::withoutIdentities(after) == test::withoutIdentities(saved))
            << test::difference(after, saved).toStdString();
        EXPECT_FALSE(run.messages().contains(expected));
    }
    EXPECT_EQ(ran, kActions.size());
}

TEST(EmbeddedTrouble, AFullDiskIsSaidKeepsTheInputAndTheSamePressSavesOnceThereIsRoom)
{
    test::TestVfs::install();
    sweep(Trouble::DiskFull);
}

TEST(EmbeddedTrouble, ADatabaseLockedPastTheWaitIsSaidKeepsTheInputAndTheSamePressSavesOnceFree)
{
    // Another workstation holds the lock far longer than this shortened wait.
    qputenv("ERP_SQLITE_BUSY_MS", "300");
    sweep(Trouble::Locked);
    qunsetenv("ERP_SQLITE_BUSY_MS");
}

} // namespace
