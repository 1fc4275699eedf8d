// What a shop meets on the embedded database besides a power cut: the disk full, and another
// workstation holding the database's write lock past the wait. The save says why in Chinese,
// writes nothing and keeps the input; once the trouble is gone the same press saves, once.
#include "tests/MessageRecorder.h"
#include "tests/TestDatabase.h"
#include "tests/TestVfs.h"
#include "tests/WritingActions.h"

#include "admin/DatabaseBackup.h"
#include "app/StartUp.h"
#include "db/Connection.h"
#include "db/FaultHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

// A database file the workstation may only read is named when the program starts, before
// the login, and the start goes no further.
TEST(EmbeddedTrouble, AReadOnlyDatabaseFileIsNamedAtTheStart)
{
    test::TestVfs::install();
    test::TestDatabase database(db::Backend::SQLite, test::TestDatabase::Content::Installed);
    QTemporaryDir program;
    QFile config(QDir(program.path()).filePath(QStringLiteral("Database.bin")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Backend]\nBackend=SQLite\n[DBName]\nDBName=" + database.settings().database.toUtf8() +
                 "\n");
    config.close();
    test::MessageRecorder messages;
    core::MessageService::install(&messages);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        messages.clear();
        test::TestVfs::setReadOnly(readOnly);
        app::StartUp startUp(program.path());
        db::Connection connection;
        const app::StartUp::Result result = startUp.run(connection);
        test::TestVfs::setReadOnly(false);
        if (readOnly) {
            EXPECT_EQ(result, app::StartUp::Result::ReadOnly);
            EXPECT_FALSE(connection.isOpen());
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral(
                                      "数据库文件 %1 只能读不能写, 请系统管理员给本机写入的权限后再启动程序!")
                                      .arg(QDir::toNativeSeparators(
                                          QFileInfo(database.settings().database).absoluteFilePath()))});
        } else {
            // The date of the workstation may differ from the test database's: only no word
            // of a read-only file.
            EXPECT_NE(result, app::StartUp::Result::ReadOnly);
            EXPECT_FALSE(messages.texts().join(u'\n').contains(QStringLiteral("只能读不能写")));
        }
        connection.close();
    }
    core::MessageService::install(nullptr);
}

// A backup on a full disk says so and leaves the day's previous file as it was, with no
// partial copy beside it; once there is room it is written whole.
TEST(EmbeddedTrouble, ABackupOnAFullDiskIsSaidAndLeavesThePreviousFileWhole)
{
    test::TestVfs::install();
    test::TestDatabase database(db::Backend::SQLite, test::TestDatabase::Content::Installed);
    auto c = database.connect();
    QTemporaryDir folder;
    const QString file = folder.filePath(admin::DatabaseBackup::fileName(QDate(2026, 12, 12)));
    {
        QFile previous(file);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("yesterday's backup");
    }
    test::TestVfs::setDiskFull(true);
    QString said;
    try {
        admin::DatabaseBackup::backUp(*c, file);
    } catch (const admin::BackupError& e) {
        said = e.message();
    }
    test::TestVfs::setDiskFull(false);
    EXPECT_EQ(said, QStringLiteral("磁盘已满, 数据库备份没有完成, 原来的备份文件保持不变!"));
    QFile previous(file);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("yesterday's backup"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    admin::DatabaseBackup::backUp(*c, file);
    EXPECT_EQ(admin::DatabaseBackup::fileKind(file), admin::BackupFileKind::SQLite);
    c->close();
}

} // namespace
