// Setting up a new database: what it holds afterwards, and the refusal to touch a database
// that already holds tables.

#include "admin/DatabaseSetup.h"
#include "core/services/ScrambleText.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "tests/TestFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

using admin::DatabaseSetup;

// SHA-256 of the file's whole contents. The tests compare two of these to show that a file's bytes
// did not change between two points.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Number of rows in the table, read as column n of the single result row. The table name is
// spliced in through %1.
int count(db::Connection& c, const QString& table)
{
    return c.query(QStringLiteral("Select Count(*) AS n From %1").arg(table))
        .field(0, QStringLiteral("n"))
        .asInteger();
}

class SetupTest : public test::DatabaseTest
{
protected:
    // The base fixture's SetUp runs first. Then the connection's dialect takes the hints of
    // db::Schema::standard(), before any test calls DatabaseSetup::setUp.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        conn().dialect().setHints(db::Schema::standard().hints());
    }
};

// Setup on an empty database must leave organisation 18 with one process-control row, where 生产单审批
// is 0, and one administrator 180001 whose stored password decodes back to the one given.
TEST_P(SetupTest, firstAdministratorCanSignInAndHoldsEveryRight)
{
    DatabaseSetup::Options options;
    // Six bytes: '!' XOR 6 is a quote, '\x07' XOR 6 a control byte.
    options.password = QStringLiteral("!\x07pw12");
    DatabaseSetup::setUp(conn(), options);

    const db::RowSet org = conn().query(QStringLiteral("Select 机构编号, 机构名称 From Bas_机构信息表"));
    ASSERT_EQ(org.rowCount(), 1);
    EXPECT_EQ(org.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(conn()
                  .query(QStringLiteral(
                      "Select * From Sys_业务流程控制表 Where (机构编号='18') AND (生产单审批 = 0)"))
                  .rowCount(),
              1);

    const db::RowSet user = conn().query(
        QStringLiteral("Select 用户姓名, 用户密码, 机构编号 From Sys_用户信息表 Where (用户编号='180001')"));
    ASSERT_EQ(user.rowCount(), 1);
    // The password column is read as bytes, not text, because the scrambled form holds a quote and
    // a control byte.
    const QByteArray stored = user.field(0, QStringLiteral("用户密码")).asBytes();
    EXPECT_EQ(stored, core::scramblePassword(options.password));
    EXPECT_TRUE(stored.contains('\''));
    // The round trip through unscramblePassword must give back exactly the six characters that
    // were given.
    EXPECT_EQ(core::unscramblePassword(stored), options.password);

    // A rights row, with every flag, for every function without children: each menu caption
    // and the reminder row, and none of the module or group names.
    const db::RowSet rights = conn().query(
        QStringLiteral("Select 功能名称 From Sys_用户权限表 Where (用户编号='180001') AND (新建=1) AND "
                       "(修改=1) AND (删除=1) AND (打印=1) AND (导出=1) AND (全查=1)"));
    // Collecting the granted names into a set lets the next check catch a function name granted
    // twice, because the set would then be smaller than the row count.
    QSet<QString> granted;
    for (int r = 0; r < rights.rowCount(); ++r)
        granted.insert(rights.field(r, QStringLiteral("功能名称")).asString());
    EXPECT_EQ(granted.size(), rights.rowCount()) << "a function granted twice";
    for (const char* f :
         {"采购单录入", "生产单查询", "交货提醒", "生产交货提醒", "款项摘要设置", "员工信息录入", "用户管理",
          "出入库额统计表", "基础资料导入", "备忘录信息管理", "费用付款录入", "费用信息设置"})
        EXPECT_TRUE(granted.contains(QString::fromUtf8(f))) << f;
    // Module and group names are parents in the catalogue and must not get a rights row.
    for (const char* group : {"采购管理模块", "员工管理", "基础数据模块"})
        EXPECT_FALSE(granted.contains(QString::fromUtf8(group))) << group;
    // The 94 distinct captions of the main menu, the reminder row 生产交货提醒 and the memo
    // window's 备忘录信息管理.
    EXPECT_EQ(granted.size(), 96);
}

TEST_P(SetupTest, aSecondSetupIsRefusedAndChangesNothing)
{
    // Default options: the test expects the administrator's password to be the scramble of 180001
    // in that case.
    DatabaseSetup::setUp(conn(), {});
    // Renaming the administrator marks the row. If a second setup rewrote it, the name check below
    // would fail.
    conn().exec(QStringLiteral("Update Sys_用户信息表 Set 用户姓名='王五'"));
    const int rights = count(conn(), QStringLiteral("Sys_用户权限表"));

    DatabaseSetup::Options other;
    other.password = QStringLiteral("other");
    // The second setup, with a different password, must throw SetupRefused before writing
    // anything. The checks that follow compare the row counts, the renamed user and the first
    // password.
    EXPECT_THROW(DatabaseSetup::setUp(conn(), other), admin::SetupRefused);

    EXPECT_EQ(count(conn(), QStringLiteral("Sys_用户权限表")), rights);
    EXPECT_EQ(count(conn(), QStringLiteral("Bas_机构信息表")), 1);
    const db::RowSet user = conn().query(QStringLiteral("Select 用户姓名, 用户密码 From Sys_用户信息表"));
    ASSERT_EQ(user.rowCount(), 1);
    EXPECT_EQ(user.field(0, QStringLiteral("用户姓名")).asString(), QStringLiteral("王五"));
    EXPECT_EQ(user.field(0, QStringLiteral("用户密码")).asBytes(),
              core::scramblePassword(QStringLiteral("180001")));
}

TEST_P(SetupTest, aDatabaseHoldingAnyTableIsRefusedUntouched)
{
    // One unrelated table is enough to refuse a setup. It is created through execNative, outside
    // the program's own table statements.
    conn().execNative(QStringLiteral("CREATE TABLE 客户资料 (编号 varchar(10))"));
    EXPECT_THROW(DatabaseSetup::setUp(conn(), {}), admin::SetupRefused);
    // Exactly one table afterwards means the refused setup created none of its own.
    EXPECT_EQ(conn().tables().size(), 1);
}

// Every print format in force answers its window's statement: the stored statement plus the
// key condition that the window appends, on every backend.
TEST_P(SetupTest, everyPrintFormatRunsWithItsWindowsKeyCondition)
{
    // Each row of formats gives a report name and the conditions that window appends to its main
    // and sub statements. The key 'X' matches no row, so only whether each statement runs and
    // returns columns is checked.
    DatabaseSetup::setUp(conn(), {});
    const struct
    {
        const char* report;
        const char* mainCondition;
        const char* subCondition;
    } formats[] = {
        {"入库单", " Where (入库单号='X')", " Where (入库单号='X')"},
        {"出库单", " Where (出库单号 = 'X')", " Where (出库单号='X')"},
        {"采购订单", " Where (Pur_采购单主表.采购单号='X')", " Where (Pur_采购单子表.采购单号='X')"},
        {"购退单", " Where (购退单号='X')", " Where (购退单号='X')"},
        {"送货单", " Where (Pro_生产送货单主表.送货单号 = 'X')", " Where (送货单号='X')"},
        {"盘点单", " Where (盘点单号='X')", " Where (盘点单号='X')"},
        {"其他出库申请单", " Where (申请编号='X')", " Where (申请编号='X')"},
        {"领料计划", " Where (计划编号='X')", " Where (计划编号='X') Order By 序号"},
        {"委外单", " Where (委外单号='X')", " Where (委外单号='X')"},
        {"生产单", " Where (生产单号='X')", " Where (生产单号='X')"},
        {"生产送库单", " Where (送库编号='X')", " Where (送库编号='X')"},
        {"收款单", " Where (收款单号='X')", " Where (收款单号='X')"},
        {"付款单", " Where (付款单号='X')", " Where (付款单号='X')"},
        {"费用单", " Where (付款单号='X')", " Where (付款单号='X')"},
    };
    // The table must hold exactly one format per report listed, no more.
    EXPECT_EQ(count(conn(), QStringLiteral("Sys_打印格式表")), int(std::size(formats)));
    for (const auto& f : formats) {
        const db::RowSet row = conn().query(
            QStringLiteral("Select TOP 1 * From Sys_打印格式表 Where (报表名称='%1') AND (生效标志=1)")
                .arg(QString::fromUtf8(f.report)));
        // Only the row with 生效标志=1 is in force. TOP 1 takes it, and the assertion stops this test
        // if a report has none.
        ASSERT_EQ(row.rowCount(), 1) << f.report;
        for (const auto& [column, condition] :
             {std::pair{"主SQL语句", f.mainCondition}, std::pair{"子SQL语句", f.subCondition}}) {
            const QString statement =
                row.field(0, QString::fromUtf8(column)).asString() + QString::fromUtf8(condition);
            // A failing statement is recorded with ADD_FAILURE and the loop continues, so one
            // report's error does not hide the others'.
            try {
                const db::RowSet result = conn().query(statement);
                EXPECT_TRUE(result.columnCount() > 0) << f.report;
            } catch (const db::Error& e) {
                ADD_FAILURE() << f.report << " " << column << ": " << e.text().toStdString();
            }
        }
    }
}

TEST_P(SetupTest, installationDataHoldsTheFixedMovementTypesAndAWellFormedCatalogue)
{
    DatabaseSetup::setUp(conn(), {});
    // Codes starting with 1 are inbound movement types and codes starting with 2 are outbound. The
    // name checks only require that the listed names appear among them.
    const db::RowSet inbound = conn().query(
        QStringLiteral("Select * From Bas_移动类型表 Where (Left(类型编号,1)='1') Order By 类型编号"));
    QStringList names;
    for (int r = 0; r < inbound.rowCount(); ++r)
        names << inbound.field(r, QStringLiteral("类型名称")).asString();
    for (const char* n : {"采购入库", "生产入库", "购退入库", "其他入库", "委外入库"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    // These four codes must map to exactly these names; some of them are referred to by code.
    for (const auto& [code, name] :
         {std::pair{"102", "生产入库"}, {"104", "其他入库"}, {"201", "领用出库"}, {"202", "发货出库"}}) {
        const db::RowSet t =
            conn().query(QStringLiteral("Select 类型名称 From Bas_移动类型表 Where (类型编号='%1')")
                             .arg(QString::fromLatin1(code)));
        ASSERT_EQ(t.rowCount(), 1) << code;
        EXPECT_EQ(t.field(0, QStringLiteral("类型名称")).asString(), QString::fromUtf8(name));
    }
    EXPECT_EQ(conn().query(QStringLiteral("Select * From Bas_移动类型表 Where (类型编号='301')")).rowCount(),
              1);
    const db::RowSet outbound =
        conn().query(QStringLiteral("Select 类型名称 From Bas_移动类型表 Where (Left(类型编号,1)='2')"));
    names.clear();
    for (int r = 0; r < outbound.rowCount(); ++r)
        names << outbound.field(r, QStringLiteral("类型名称")).asString();
    EXPECT_TRUE(names.contains(QStringLiteral("销售出库")) && names.contains(QStringLiteral("其他出库")));

    // The user window adds the functions below a node by the prefix of its number.
    const db::RowSet catalogue =
        conn().query(QStringLiteral("Select * From Sys_系统功能表 Order By 功能编号"));
    // Each function number must begin with its parent's number and be at most four characters
    // long, the property the user window relies on to find a node's children.
    for (int r = 0; r < catalogue.rowCount(); ++r) {
        const QString number = catalogue.field(r, QStringLiteral("功能编号")).asString();
        const QString parent = catalogue.field(r, QStringLiteral("父功能号")).asString();
        EXPECT_TRUE(number.startsWith(parent)) << number.toStdString();
        EXPECT_LE(number.size(), 4) << number.toStdString();
    }
    const db::RowSet staff =
        conn().query(QStringLiteral("Select * From Sys_系统功能表 Where (Left(功能编号,3)='720') And "
                                    "(功能编号<>父功能号) Order By 功能编号"));
    EXPECT_EQ(staff.rowCount(), 8); // the group and its seven items
}

ERP_ON_EVERY_BACKEND(SetupTest);

// The command itself, run twice on one embedded database.
TEST(ErpAdmin, runningTheSetupCommandTwiceRefusesTheSecondTimeAndChangesNothing)
{
    // The temporary directory and everything written in it are removed when dir leaves scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.db"));
    const QString backup = dir.filePath(QStringLiteral("Data/Data.BAK"));
    // A sanitizer build reports Qt's process-lifetime allocations at exit; the exit code
    // must speak only of the setup.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess first;
    first.setProcessEnvironment(environment);
    // The first run uses the --sqlite shorthand and the second uses --backend SQLite --database,
    // so both spellings reach the same file.
    first.start(QStringLiteral(ERP_ADMIN_PATH), {QStringLiteral("create"), QStringLiteral("--sqlite"), file,
                                                 QStringLiteral("--backup"), backup});
    // Each run may take up to 120000 ms, two minutes, before the test gives up.
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(backup));
    // The hashes are taken only after the first run has written the database and its backup, so
    // they describe the state the second run must keep.
    const QByteArray before = fileHash(file);
    const QByteArray backupBefore = fileHash(backup);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ERP_ADMIN_PATH),
                 {QStringLiteral("create"), QStringLiteral("--backend"), QStringLiteral("SQLite"),
                  QStringLiteral("--database"), file, QStringLiteral("--backup"), backup});
    ASSERT_TRUE(second.waitForFinished(120000));
    // The refusal must show in the exit code and in the message on standard error.
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("没有任何改动")));
    // Both the database and the backup must be byte for byte as the first run left them.
    EXPECT_EQ(fileHash(file), before);
    EXPECT_EQ(fileHash(backup), backupBefore);
}

// The program's first start on a workstation without a database.
TEST(EmbeddedDatabase, isCreatedOnceWithTheFirstAdministrator)
{
    QTemporaryDir dir;
    db::ConnectionSettings settings;
    settings.backend = db::Backend::SQLite;
    // The Data folder does not exist in the fresh temporary directory, yet creation is expected to
    // succeed.
    settings.database = dir.filePath(QStringLiteral("Data/Lumra_EAP_DB.db"));
    // True means the file was made now. The second call answers false and must leave the file's
    // hash unchanged.
    ASSERT_TRUE(DatabaseSetup::createEmbeddedIfMissing(settings));
    const QByteArray made = fileHash(settings.sqliteFile());
    EXPECT_FALSE(DatabaseSetup::createEmbeddedIfMissing(settings));
    EXPECT_EQ(fileHash(settings.sqliteFile()), made);

    db::Connection c;
    c.open(settings);
    const db::RowSet user =
        c.query(QStringLiteral("Select 用户密码 From Sys_用户信息表 Where (用户编号='180001')"));
    ASSERT_EQ(user.rowCount(), 1);
    // When no password is chosen, the first administrator's password is its own number, 180001.
    EXPECT_EQ(core::unscramblePassword(user.field(0, QStringLiteral("用户密码")).asBytes()),
              QStringLiteral("180001"));
}

} // namespace
