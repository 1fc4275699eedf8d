// The copy of an embedded database into a new server database: every row, the counters
// continued, the check clean on the copy; a target that holds tables is refused, and a copy
// that fails leaves the target empty.

#include "admin/DatabaseCheck.h"
#include "admin/DatabaseCopy.h"
#include "admin/DatabaseSetup.h"
#include "core/services/DocumentNumbers.h"
#include "db/Schema.h"
#include "tests/TestDatabase.h"

namespace test {
void writeLedgerBusiness(db::Connection& connection);
}

namespace {

qint64 count(db::Connection& c, const QString& table)
{
    return c.query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)
        .field(0, QStringLiteral("n"))
        .value()
        .toLongLong();
}

qint64 highest(db::Connection& c, const QString& table)
{
    return c.query(QStringLiteral("SELECT MAX(序号) AS n FROM ") + table)
        .field(0, QStringLiteral("n"))
        .value()
        .toLongLong();
}

// The source is the embedded database; the target a new database on the test server.
class DatabaseCopyTest : public test::InstalledServiceTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"))
            GTEST_SKIP() << "no PostgreSQL server to copy to";
        test::InstalledServiceTest::SetUp();
        m_target =
            std::make_unique<test::TestDatabase>(db::Backend::PostgreSQL, test::TestDatabase::Content::Empty);
        m_targetConnection = m_target->connect();
    }
    void TearDown() override
    {
        m_targetConnection.reset();
        m_target.reset();
        test::InstalledServiceTest::TearDown();
    }

    db::Connection& target() { return *m_targetConnection; }

private:
    std::unique_ptr<test::TestDatabase> m_target;
    std::unique_ptr<db::Connection> m_targetConnection;
};

TEST_P(DatabaseCopyTest, everyRowArrivesAndTheCountersContinue)
{
    test::writeLedgerBusiness(conn());
    conn().insert(QStringLiteral("Lib_入库单主表"),
                  {{QStringLiteral("入库单号"), QStringLiteral("IL20261212007")},
                   {QStringLiteral("机构编号"), QStringLiteral("18")},
                   {QStringLiteral("日期"), QDate(2026, 12, 12)}});
    conn().insert(QStringLiteral("HR_员工信息表"),
                  {{QStringLiteral("员工编号"), QStringLiteral("E1")},
                   {QStringLiteral("员工照片"), QByteArray("\x00\xff'\\", 4)}});

    QStringList progress;
    const QList<admin::DatabaseCopy::Table> copied =
        admin::DatabaseCopy::copy(conn(), target(), [&](const QString& line) { progress << line; });

    ASSERT_EQ(copied.size(), db::Schema::standard().tables().size());
    qint64 rows = 0;
    for (const admin::DatabaseCopy::Table& t : copied) {
        EXPECT_EQ(count(target(), t.name), count(conn(), t.name)) << t.name.toStdString();
        EXPECT_EQ(t.rows, count(conn(), t.name)) << t.name.toStdString();
        rows += t.rows;
    }
    EXPECT_GT(rows, 100); // the installation data and the business
    EXPECT_TRUE(progress.contains(QStringLiteral("Lib_库存变动表: 8 行")));

    for (const admin::Finding& f : admin::DatabaseCheck::run(target()))
        ADD_FAILURE() << f.line().toStdString();

    // the stored values as they were: a figure, a date, the photo's bytes
    const db::RowSet movement =
        target().query(QStringLiteral("SELECT * FROM Lib_库存变动表 WHERE 对应单号 = 'OL002'"));
    ASSERT_EQ(movement.rowCount(), 1);
    EXPECT_FLOAT_EQ(movement.field(0, QStringLiteral("出库数量")).asFloat(), 8.3f);
    EXPECT_EQ(movement.field(0, QStringLiteral("单据日期")).asDate(), QDate(2026, 12, 10));
    EXPECT_EQ(target()
                  .query(QStringLiteral("SELECT 员工照片 FROM HR_员工信息表 WHERE 员工编号 = 'E1'"))
                  .field(0, QStringLiteral("员工照片"))
                  .asBytes(),
              QByteArray("\x00\xff'\\", 4));

    // the next line and the next document number follow the copied ones
    const qint64 last = highest(conn(), QStringLiteral("Lib_库存变动表"));
    target().insert(QStringLiteral("Lib_库存变动表"), {{QStringLiteral("对应单号"), QStringLiteral("X")}});
    EXPECT_EQ(target().lastInsertId(), last + 1);
    EXPECT_EQ(core::newDocumentNumber(target(), QStringLiteral("IL"), QStringLiteral("Lib_入库单主表"),
                                      QStringLiteral("入库单号")),
              QStringLiteral("IL20261212008"));

    // a second copy to the same target is refused and changes nothing
    const qint64 before = count(target(), QStringLiteral("Lib_库存变动表"));
    EXPECT_THROW(admin::DatabaseCopy::copy(conn(), target()), admin::SetupRefused);
    EXPECT_EQ(count(target(), QStringLiteral("Lib_库存变动表")), before);
}

TEST_P(DatabaseCopyTest, aCopyThatFailsLeavesTheTargetEmpty)
{
    test::writeLedgerBusiness(conn());
    // The embedded database keeps text longer than its column; the server refuses it.
    conn().insert(QStringLiteral("Sys_备忘录表"), {{QStringLiteral("机构编号"), QString(40, u'8')}});
    EXPECT_THROW(admin::DatabaseCopy::copy(conn(), target()), db::Error);
    EXPECT_TRUE(target().tables().isEmpty());
    // the source is as it was, and may be written again
    conn().insert(QStringLiteral("Lib_库存变动表"), {{QStringLiteral("对应单号"), QStringLiteral("X")}});
}

INSTANTIATE_TEST_SUITE_P(Db, DatabaseCopyTest, ::testing::Values(db::Backend::SQLite),
                         ::test::backendParamName);

} // namespace
