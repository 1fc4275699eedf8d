// A shared server that goes away in the middle of a save: restarted, or the line to it dropped.
// Nothing of the save may stay half-written, the workstation connects again by itself, the
// user hears once that the save did not happen and keeps the input, and the second press
// saves it once. When the line drops after COMMIT has gone out, the workstation asks the
// server whether the transaction committed and says the truth.
#include "tests/TestDatabase.h"
#include "tests/WritingActions.h"

#include "core/LinesModel.h"
#include "db/Connection.h"
#include "db/FaultHook.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using test::FaultRun;
using test::TableDump;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSaveFailed = QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");

// Whether the input before a failed save is still there after it: every box and cell the
// same, except that an empty one may have taken the default the save fills in.
bool inputKept(const QString& after, const QString& before)
{
    const QStringList a = after.split(u'\n'), b = before.split(u'\n');
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const QStringList ca = a[i].split(u'|'), cb = b[i].split(u'|');
        if (ca.size() != cb.size())
            return false;
        for (qsizetype c = 0; c < ca.size(); ++c) {
            if (ca[c] == cb[c])
                continue;
            const qsizetype named = cb[c].indexOf(u'=');
            if (!(cb[c].isEmpty() || (named >= 0 && named == cb[c].size() - 1 && ca[c].startsWith(cb[c]))))
                return false;
        }
    }
    return true;
}

const test::WritingAction& registered(const QString& name)
{
    for (const test::WritingAction& a : test::writingActions())
        if (a.name == name)
            return a;
    throw std::logic_error("no writing action " + name.toStdString());
}

// The registry's other goods-in note, grown to 100 lines of 100 materials: a save whose
// statements go on long enough for the server to go away in the middle of its lines.
const test::WritingAction& stockNoteOf100Lines()
{
    static const test::WritingAction action = [] {
        test::WritingAction a = registered(s("入库单录入 其他入库 保存"));
        a.name = s("入库单录入 其他入库 100 行 保存");
        auto prepare = a.prepare;
        a.prepare = [prepare](db::Connection& c) {
            prepare(c);
            db::RowInserter materials(
                c, s("Bas_物料信息表"),
                {s("机构编号"), s("物料编号"), s("物料描述"), s("单位"), s("仓库编号")});
            for (int i = 3; i <= 100; ++i)
                materials.insert({s("18"), QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("纸%1").arg(i), s("张"), s("01")});
        };
        auto open = a.open;
        a.open = [open] {
            QWidget* w = open();
            auto* note = static_cast<warehouse::Lib_EnterInLibNoteForm*>(w);
            core::LinesModel* m = note->lines();
            for (int i = m->rowCount() + 1; i <= 100; ++i) {
                const int row = m->appendLine();
                m->setValue(row, s("物料编号"), QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')));
                m->setValue(row, s("物料名称"), QStringLiteral("纸%1").arg(i));
                m->setValue(row, s("单据单位"), s("张"));
                m->setValue(row, s("仓库编号"), s("01"));
                m->setValue(row, QString::fromUtf8(note->form().quantityColumn), i);
                m->setValue(row, s("单价"), 0.25 * i);
            }
            return w;
        };
        return a;
    }();
    return action;
}

// The saves the shared server's failures are proved on: an order's approval with its
// receivable, a stock note of 100 lines, a receipt settling receivables and a user.
const test::WritingAction& actionAt(int index)
{
    switch (index) {
    case 0:
        return registered(s("订货单审批 审批保存"));
    case 1:
        return stockNoteOf100Lines();
    case 2:
        return registered(s("收款单录入 保存"));
    default:
        return registered(s("用户管理 保存"));
    }
}

// Ends the server process behind a connection, as a restart of the server does to every
// workstation: it takes effect at the connection's next statement.
void endServerProcess(const QString& pid)
{
    test::postgresAdmin().queryNative(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
}

class LostConnection : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        bool server = false;
        for (db::Backend b : test::testBackends())
            server = server || b == db::Backend::PostgreSQL;
        if (!server)
            GTEST_SKIP() << "no PostgreSQL server to lose (ERP_TEST_PG_HOST)";
    }
};

TEST_P(LostConnection, AServerRestartDuringASaveLeavesNothingSaysSoKeepsTheInputAndSavesOnceAgain)
{
    const test::WritingAction& action = actionAt(GetParam());
    SCOPED_TRACE(action.name.toStdString());
    FaultRun::Prepared prepared(db::Backend::PostgreSQL, action);

    FaultRun clean(prepared);
    const TableDump before = clean.dump();
    clean.press(db::FaultHook::Strike::Count);
    const int n = clean.counted;
    ASSERT_GT(n, 3);
    const TableDump saved = clean.dump();
    ASSERT_FALSE(saved == before) << "the clean run wrote nothing";
    const QStringList statements = clean.statements;
    clean.finish();

    // The first statement of the transaction, one in its middle, the last before COMMIT and
    // COMMIT itself.
    const int begin = int(statements.indexOf(QStringLiteral("BEGIN"))) + 1;
    const int commit = int(statements.lastIndexOf(QStringLiteral("COMMIT"))) + 1;
    ASSERT_GT(begin, 0) << statements.join(u'\n').toStdString();
    ASSERT_GT(commit, begin + 2) << statements.join(u'\n').toStdString();
    for (const int k : {begin, begin + 1, (begin + commit) / 2, commit - 1, commit}) {
        SCOPED_TRACE(QStringLiteral("statement %1 of %2: %3")
                         .arg(k)
                         .arg(n)
                         .arg(statements.value(k - 1).left(200))
                         .toStdString());
        FaultRun run(prepared);
        const QString input = run.input();
        const QString pid =
            run.connection().queryNative(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toString();
        db::FaultHook::onStrike([pid] { endServerProcess(pid); });
        run.press(db::FaultHook::Strike::Call, k);
        db::FaultHook::onStrike({});
        const TableDump after = run.dump();
        if (after == before) {
            EXPECT_EQ(run.messages().count(kSaveFailed), 1) << run.messages().join(u'\n').toStdString();
            EXPECT_TRUE(inputKept(run.input(), input)) << "the input is kept to be saved again";
            if (action.entry) {
                EXPECT_TRUE(run.editing()) << "the window stays at the entry";
            }
            run.press(db::FaultHook::Strike::Count);
            EXPECT_FALSE(run.messages().contains(kSaveFailed)) << run.messages().join(u'\n').toStdString();
            const TableDump again = run.dump();
            EXPECT_TRUE(test::withoutIdentities(again) == test::withoutIdentities(saved))
                << test::difference(again, saved).toStdString();
        } else {
            // BEGIN met the dropped line before anything was sent: the transaction began on the
            // new connection and the save went through once.
            EXPECT_TRUE(test::withoutLog(after) == test::withoutLog(saved))
                << test::difference(after, saved).toStdString();
            EXPECT_FALSE(run.messages().contains(kSaveFailed)) << run.messages().join(u'\n').toStdString();
        }
        run.finish();
        if (::testing::Test::HasFailure())
            break;
    }
}

// The line between the workstation and the server, standing in a folder of its own as the
// server's socket does and relaying every connection to the real one. Armed, it cuts the
// next connection that sends COMMIT: right after passing it on, so that the server commits
// and its answer is lost, or instead of passing it on.
class CuttingProxy
{
public:
    enum class Cut
    {
        None,
        AfterCommit,
        InsteadOfCommit
    };

    explicit CuttingProxy(const db::ConnectionSettings& server)
    {
        const qsizetype colon = server.server.lastIndexOf(u':');
        m_port = server.server.mid(colon + 1);
        m_serverSocket = server.server.left(colon) + QStringLiteral("/.s.PGSQL.") + m_port;
        m_listener = listenOn(m_dir.path() + QStringLiteral("/.s.PGSQL.") + m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CuttingProxy()
    {
        m_stopping = true;
        m_thread.join();
        std::lock_guard lock(m_mutex);
        for (std::thread& t : m_relays)
            t.join();
        ::close(m_listener);
    }
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    // The settings that reach the server through the proxy.
    db::ConnectionSettings through(db::ConnectionSettings settings) const
    {
        settings.server = m_dir.path() + QLatin1Char(':') + m_port;
        return settings;
    }
    void arm(Cut cut) { m_cut = cut; }
    // Whether the line stays down after the cut: every new connection is closed at once.
    void stayDown(bool down) { m_down = down; }
    bool hasCut() const { return m_hasCut; }

private:
    static int listenOn(const QString& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        if (fd < 0 || size_t(p.size()) >= sizeof(address.sun_path))
            throw std::runtime_error("the proxy's socket cannot be made");
        std::memcpy(address.sun_path, p.constData(), size_t(p.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0)
            throw std::runtime_error("the proxy cannot listen");
        return fd;
    }

    static int connectTo(const QString& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        std::memcpy(address.sun_path, p.constData(), qMin(size_t(p.size()), sizeof(address.sun_path) - 1));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static bool sendAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    void serve()
    {
        while (!m_stopping) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            if (m_down && m_hasCut) {
                ::close(client);
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_relays.emplace_back([this, client] { relay(client); });
        }
    }

    static quint32 bigEndian(const char* at)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(at);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }

    // Whether a message of the client's asks for COMMIT: a simple query, or the statement of
    // an extended-protocol Parse.
    static bool isCommit(const QByteArray& message)
    {
        QByteArray text;
        if (message.startsWith('Q'))
            text = message.mid(5);
        else if (message.startsWith('P'))
            text = message.mid(5 + message.indexOf('\0', 5) - 4);
        else
            return false;
        text.truncate(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
        return text.trimmed().toUpper() == "COMMIT";
    }

    void relay(int client)
    {
        const int server = connectTo(m_serverSocket);
        QByteArray pending;
        bool startup = true;
        char buffer[65536];
        while (server >= 0 && !m_stopping) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            if (p[1].revents) {
                const ssize_t n = ::read(server, buffer, sizeof(buffer));
                if (n <= 0 || !sendAll(client, buffer, size_t(n)))
                    break;
            }
            if (!p[0].revents)
                continue;
            const ssize_t n = ::read(client, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            pending.append(buffer, n);
            bool cut = false;
            // Whole messages only, so that COMMIT is seen before it is passed on.
            for (;;) {
                const qsizetype head = startup ? 0 : 1;
                if (pending.size() < head + 4)
                    break;
                const qsizetype size = head + qsizetype(bigEndian(pending.constData() + head));
                if (pending.size() < size)
                    break;
                const QByteArray message = pending.left(size);
                pending.remove(0, size);
                startup = false;
                const Cut armed = m_cut;
                if (armed != Cut::None && isCommit(message)) {
                    if (armed == Cut::AfterCommit)
                        sendAll(server, message.constData(), size_t(message.size()));
                    m_cut = Cut::None;
                    m_hasCut = true;
                    cut = true;
                    break;
                }
                if (!sendAll(server, message.constData(), size_t(message.size())))
                    break;
            }
            if (cut)
                break;
        }
        ::close(client);
        if (server >= 0)
            ::close(server);
    }

    QTemporaryDir m_dir;
    QString m_port;
    QString m_serverSocket;
    int m_listener = -1;
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<bool> m_hasCut{false};
    std::atomic<bool> m_down{false};
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_relays;
    std::thread m_thread;
};

TEST_P(LostConnection, ACommitWhoseAnswerIsLostIsToldAsTheServerKeptIt)
{
    const test::WritingAction& action = actionAt(GetParam());
    SCOPED_TRACE(action.name.toStdString());
    FaultRun::Prepared prepared(db::Backend::PostgreSQL, action);

    FaultRun clean(prepared);
    const TableDump before = clean.dump();
    clean.press(db::FaultHook::Strike::Count);
    const TableDump saved = clean.dump();
    const QStringList told = clean.messages();
    const QString shown = clean.input();
    clean.finish();

    {
        SCOPED_TRACE("the server committed and the answer was lost");
        FaultRun run(prepared);
        CuttingProxy proxy(run.settings());
        run.connection().open(proxy.through(run.settings()));
        proxy.arm(CuttingProxy::Cut::AfterCommit);
        run.press(db::FaultHook::Strike::Count);
        EXPECT_TRUE(proxy.hasCut());
        EXPECT_TRUE(test::withoutIdentities(run.dump()) == test::withoutIdentities(saved))
            << test::difference(run.dump(), saved).toStdString();
        // Told as a save that went through, and the window shows the stored document (its
        // drawn number included), not the entry to save a second time.
        EXPECT_EQ(run.messages(), told) << run.messages().join(u'\n').toStdString();
        EXPECT_EQ(run.input(), shown);
        if (action.entry) {
            EXPECT_FALSE(run.editing());
        }
        run.finish();
    }
    {
        SCOPED_TRACE("the line dropped before COMMIT reached the server");
        FaultRun run(prepared);
        CuttingProxy proxy(run.settings());
        run.connection().open(proxy.through(run.settings()));
        const QString input = run.input();
        proxy.arm(CuttingProxy::Cut::InsteadOfCommit);
        run.press(db::FaultHook::Strike::Count);
        EXPECT_TRUE(proxy.hasCut());
        EXPECT_TRUE(run.dump() == before) << test::difference(run.dump(), before).toStdString();
        EXPECT_EQ(run.messages().count(kSaveFailed), 1) << run.messages().join(u'\n').toStdString();
        EXPECT_TRUE(inputKept(run.input(), input));
        if (action.entry) {
            EXPECT_TRUE(run.editing());
        }
        run.press(db::FaultHook::Strike::Count);
        EXPECT_TRUE(test::withoutIdentities(run.dump()) == test::withoutIdentities(saved))
            << test::difference(run.dump(), saved).toStdString();
        run.finish();
    }
}

// Every table of the database refuses to take a row or a change as a server whose disk is
// full does (SQLSTATE 53100), until the guard ends: the space has come back.
class FullDisk
{
public:
    explicit FullDisk(db::Connection& c) : m_connection(c)
    {
        c.execNative(QStringLiteral("CREATE FUNCTION erp_disk_full() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                    "BEGIN RAISE EXCEPTION 'could not extend file: No space left on device' "
                                    "USING ERRCODE = 'disk_full'; END $$"));
        const db::RowSet tables = c.queryNative(
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema='public' "
                           "AND table_type='BASE TABLE'"));
        for (int i = 0; i < tables.rowCount(); ++i) {
            const QString table = QLatin1Char('"') + tables.value(i, 0).toString() + QLatin1Char('"');
            c.execNative(
                QStringLiteral("CREATE TRIGGER erp_disk_full BEFORE INSERT OR UPDATE OR DELETE ON %1 "
                               "FOR EACH ROW EXECUTE FUNCTION erp_disk_full()")
                    .arg(table));
            m_tables << table;
        }
    }
    ~FullDisk()
    {
        for (const QString& table : std::as_const(m_tables))
            m_connection.execNative(QStringLiteral("DROP TRIGGER erp_disk_full ON %1").arg(table));
        m_connection.execNative(QStringLiteral("DROP FUNCTION erp_disk_full()"));
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    db::Connection& m_connection;
    QStringList m_tables;
};

TEST_P(LostConnection, AFullDiskOnTheServerIsSaidInWordsKeepsTheInputAndTheSamePressSavesOnceThereIsSpace)
{
    const test::WritingAction& action = actionAt(GetParam());
    SCOPED_TRACE(action.name.toStdString());
    FaultRun::Prepared prepared(db::Backend::PostgreSQL, action);

    FaultRun clean(prepared);
    clean.press(db::FaultHook::Strike::Count);
    const TableDump saved = clean.dump();
    clean.finish();

    FaultRun run(prepared);
    const TableDump before = run.dump();
    const QString input = run.input();
    {
        FullDisk full(run.connection());
        run.press(db::FaultHook::Strike::Count);
        const QStringList told = run.messages();
        EXPECT_EQ(told.filter(QStringLiteral("磁盘已满")).size(), 1) << told.join(u'\n').toStdString();
        EXPECT_FALSE(told.contains(kSaveFailed)) << told.join(u'\n').toStdString();
        EXPECT_TRUE(inputKept(run.input(), input));
        if (action.entry) {
            EXPECT_TRUE(run.editing());
        }
    }
    EXPECT_TRUE(run.dump() == before) << test::difference(run.dump(), before).toStdString();
    run.press(db::FaultHook::Strike::Count);
    EXPECT_TRUE(test::withoutIdentities(run.dump()) == test::withoutIdentities(saved))
        << test::difference(run.dump(), saved).toStdString();
    run.finish();
}

std::string actionName(const ::testing::TestParamInfo<int>& info)
{
    return QStringLiteral("%1_%2").arg(info.param).arg(actionAt(info.param).component).toStdString();
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, LostConnection, ::testing::Range(0, 4), actionName);

class UnconfirmedCommit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bool server = false;
        for (db::Backend b : test::testBackends())
            server = server || b == db::Backend::PostgreSQL;
        if (!server)
            GTEST_SKIP() << "no PostgreSQL server to lose (ERP_TEST_PG_HOST)";
    }
};

// The line cut after COMMIT and down for longer than the workstation asks: the user is told
// neither that the save went through nor that it did not, and the input stays to be looked at.
// One save shows it: each waits seconds for the server.
TEST_F(UnconfirmedCommit, IsToldSoAndNotAsFailed)
{
    const test::WritingAction& action = actionAt(3);
    FaultRun::Prepared prepared(db::Backend::PostgreSQL, action);
    FaultRun run(prepared);
    CuttingProxy proxy(run.settings());
    run.connection().open(proxy.through(run.settings()));
    const QString input = run.input();
    proxy.stayDown(true);
    proxy.arm(CuttingProxy::Cut::AfterCommit);
    run.press(db::FaultHook::Strike::Count);
    EXPECT_TRUE(proxy.hasCut());
    const QStringList told = run.messages();
    EXPECT_EQ(told.filter(QStringLiteral("无法确认")).size(), 1) << told.join(u'\n').toStdString();
    EXPECT_FALSE(told.contains(kSaveFailed)) << told.join(u'\n').toStdString();
    EXPECT_TRUE(inputKept(run.input(), input));
    proxy.stayDown(false);
    run.connection().open(run.settings());
    run.finish();
}

} // namespace
