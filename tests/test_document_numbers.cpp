// Document numbers and the operation log: the next number of the day, its limits, and
// saves of two workstations at the same moment that must end with two numbers.
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Session.h"
#include "db/Error.h"
#include "tests/FailingWrites.h"
#include "tests/TestFixture.h"

#include <QSet>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

namespace {

// Header table of orders, its number column and the order lines table; each line row carries its
// header's number in a column of the same name, which lineCount counts by.
const QString kOrders = QStringLiteral("Pro_订货单主表");
const QString kOrderNumber = QStringLiteral("订单编号");
const QString kOrderLines = QStringLiteral("Pro_订货单子表");

// Each test runs once per backend, as instantiated at the end of the file, using conn() as the
// main workstation and database().connect() for any other workstation.
class DocumentNumberTest : public test::InstalledDatabaseTest
{
protected:
    // Inserts only a header row with no lines, under organisation 18 unless told otherwise, which
    // is enough for the numbering queries to see it.
    static void addOrder(db::Connection& c, const QString& number,
                         const QString& organisation = QStringLiteral("18"))
    {
        c.insert(kOrders, {{kOrderNumber, number}, {QStringLiteral("机构编号"), organisation}});
    }

    // An order with two lines, as a document window writes it.
    static void writeOrder(db::Connection& c, const QString& number, const QString& organisation)
    {
        addOrder(c, number, organisation);
        for (int line = 1; line <= 2; ++line)
            c.insert(kOrderLines, {{kOrderNumber, number},
                                   {QStringLiteral("生产单号"), number + QStringLiteral("-0%1").arg(line)}});
    }

    QStringList orderNumbers()
    {
        // Sorted ascending, so the concurrency tests can compare the result with an unbroken
        // sequence 001, 002, and so on.
        QStringList out;
        const db::RowSet rows =
            conn().query(QStringLiteral("Select 订单编号 From Pro_订货单主表 Order By 订单编号"));
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.field(r, kOrderNumber).asString();
        return out;
    }

    int lineCount(const QString& number)
    {
        // Count(*) always returns one row, so a number with no lines gives 0 rather than an empty
        // result.
        return conn()
            .query(QStringLiteral("Select Count(*) As n From Pro_订货单子表 Where 订单编号=?"), {number})
            .field(0, QStringLiteral("n"))
            .asInteger();
    }
};

TEST_P(DocumentNumberTest, NextNumberFollowsTheHighestOfTheDayInTheWholeTable)
{
    // Each case lists the header numbers already in the table and the number the next draw must
    // return.
    struct Case
    {
        const char* what;
        QStringList existing; // "19:" in front names another organisation
        const char* expected;
    } cases[] = {
        {"empty table", {}, "PA20261212001"},
        {"first of the day: yesterday's number does not count", {"PA20261211007"}, "PA20261212001"},
        {"009 is followed by 010", {"PA20261212008", "PA20261212009"}, "PA20261212010"},
        {"099 is followed by 100", {"PA20261212099", "PA20261212007"}, "PA20261212100"},
        {"another organisation's number of the same day counts", {"19:PA20261212001"}, "PA20261212002"},
        {"a later day's number (another workstation's clock) does not count",
         {"PA20261213005"},
         "PA20261212001"},
    };
    // Only the header table is emptied between cases, which is all the numbering looks at, so no
    // case sees another's rows.
    for (const Case& c : cases) {
        conn().exec(QStringLiteral("Delete From Pro_订货单主表"));
        for (const QString& e : c.existing) {
            // mid(3) strips the three-character marker so the row is stored under organisation 19
            // with the bare number.
            if (e.startsWith(QStringLiteral("19:")))
                addOrder(conn(), e.mid(3), QStringLiteral("19"));
            else
                addOrder(conn(), e);
        }
        // Taken together, the cases require the draw to cover every organisation, count only the
        // current day, and take the numeric highest: with 099 and 007 present, the result is 100,
        // whatever order the rows were inserted in.
        EXPECT_EQ(core::newDocumentNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
}

TEST_P(DocumentNumberTest, ADayEndingInNineFindsItsNumbersAndNoneOfTheNextDays)
{
    // The day's range is closed by carrying the nines: 20261219 ends before 2026122.
    core::Clock::set(QDateTime(QDate(2026, 12, 19), QTime(9, 30, 0)));
    for (const char* number : {"PA20261218900", "PA20261219004", "PA20261220007", "PA20261229008"})
        addOrder(conn(), QString::fromUtf8(number));
    EXPECT_EQ(core::newDocumentNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber),
              QStringLiteral("PA20261219005"));
    core::Clock::set(QDateTime(QDate(2026, 12, 29), QTime(9, 30, 0)));
    EXPECT_EQ(core::newDocumentNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber),
              QStringLiteral("PA20261229009"));
    // Clock::set is shared state, so the clock is put back to the day and time the other tests'
    // expected numbers are built on.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
}

TEST_P(DocumentNumberTest, NumbersOfAnotherFormInTheTableAreLeftOut)
{
    // Production notes generated from an order carry the order number and a line suffix;
    // notes entered directly are numbered PP in the same table.
    for (const char* number : {"PA20261212005-01", "PA20261212005-02", "PP20261212002"})
        conn().insert(
            QStringLiteral("Pro_生产单主表"),
            {{QStringLiteral("生产单号"), QString::fromUtf8(number)}, {QStringLiteral("机构编号"), "18"}});
    EXPECT_EQ(core::newDocumentNumber(conn(), QStringLiteral("PP"), QStringLiteral("Pro_生产单主表"),
                                      QStringLiteral("生产单号")),
              QStringLiteral("PP20261212003"));
}

TEST_P(DocumentNumberTest, ANumberThatCannotBeGivenIsRefusedClearly)
{
    struct Case
    {
        const char* what;
        const char* highest;
    } cases[] = {
        {"the day's 999 numbers are used", "PA20261212999"},
        {"the highest number does not end in digits", "PA2026121200X"},
    };
    for (const Case& c : cases) {
        conn().exec(QStringLiteral("Delete From Pro_订货单主表"));
        addOrder(conn(), QString::fromUtf8(c.highest));
        try {
            const QString number =
                core::newDocumentNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber);
            // Reached only if a number was returned, which this test counts as a failure.
            ADD_FAILURE() << c.what << ": got " << number.toStdString();
        } catch (const core::NumberingError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << c.what;
        }
    }
    // The save draws the same way and writes nothing.
    bool wrote = false;
    // The table still holds the non-digit number from the last case, so the save's draw fails
    // before the writer callback runs and nothing is written.
    EXPECT_THROW(core::saveWithNewNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber,
                                         [&](const QString&) { wrote = true; }),
                 core::NumberingError);
    EXPECT_FALSE(wrote);
}

TEST_P(DocumentNumberTest, TwoOrganisationsSavingOnOneDayGetDifferentNumbers)
{
    // The first save runs under the fixture's signed-in session and writes organisation 18; the
    // second runs after signing in with another user code and writes organisation 19, yet both
    // draw from one table-wide sequence, so the numbers are 001 and then 002.
    const QString first = core::saveWithNewNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber,
                                                  [&](const QString& n) { writeOrder(conn(), n, "18"); });
    core::Session::signIn(QStringLiteral("190001"), QStringLiteral("分部录入员"), core::Clock::today());
    const QString second = core::saveWithNewNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber,
                                                   [&](const QString& n) { writeOrder(conn(), n, "19"); });
    EXPECT_EQ(first, QStringLiteral("PA20261212001"));
    EXPECT_EQ(second, QStringLiteral("PA20261212002"));
    // Each organisation's lines stay with its own order.
    EXPECT_EQ(lineCount(first), 2);
    EXPECT_EQ(lineCount(second), 2);
}

TEST_P(DocumentNumberTest, ANumberSavedByAnotherWorkstationMeanwhileGivesWayToTheNext)
{
    // Workstation B saves an order while A is between drawing its number and writing it. A
    // server lets B through and refuses A's insert of the same number, and A draws the next
    // one; the embedded database holds B at its first statement until A has committed, and
    // B draws the next one. Either way both orders are saved whole under two numbers.
    const bool server = backend() != db::Backend::SQLite;
    std::promise<void> held;
    std::future<void> bHeld = held.get_future();
    // The waiting handler may fire more than once while B is blocked; exchange makes sure the
    // promise is fulfilled only on the first call, since a second set_value would throw.
    std::atomic<bool> told{false};
    QString otherNumber, otherError;
    std::thread other;
    auto workstationB = [&] {
        try {
            // B uses its own connection, so its statements contend with A's open transaction like
            // a separate workstation would.
            auto b = database().connect();
            b->setWaitingHandler([&] {
                if (!told.exchange(true))
                    held.set_value();
            });
            otherNumber = core::saveWithNewNumber(*b, QStringLiteral("PA"), kOrders, kOrderNumber,
                                                  [&](const QString& m) { writeOrder(*b, m, "18"); });
        } catch (const std::exception& e) {
            otherError = QString::fromUtf8(e.what());
        }
    };
    int attempts = 0;
    bool bWaited = false;
    QString mine, myError;
    try {
        mine = core::saveWithNewNumber(
            conn(), QStringLiteral("PA"), kOrders, kOrderNumber, [&](const QString& n) {
                // B is started only in A's first writer call; on a server, joining here lets B
                // commit 001 first, so A's insert of 001 is refused and saveWithNewNumber calls
                // the writer a second time with 002.
                if (++attempts == 1) {
                    other = std::thread(workstationB);
                    if (server)
                        other.join(); // B's whole save goes through while A's transaction is open
                    else
                        bWaited = bHeld.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
                }
                writeOrder(conn(), n, "18");
            });
    } catch (const std::exception& e) {
        myError = QString::fromUtf8(e.what());
    }
    // B may still be running if A's save threw before reaching its own join.
    if (other.joinable())
        other.join();
    EXPECT_TRUE(myError.isEmpty()) << myError.toStdString();
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    if (server) {
        EXPECT_EQ(attempts, 2) << "A did not draw again after B took its number";
        EXPECT_EQ(otherNumber, QStringLiteral("PA20261212001"));
        EXPECT_EQ(mine, QStringLiteral("PA20261212002"));
    } else {
        EXPECT_TRUE(bWaited) << "B was not held by A's transaction";
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(mine, QStringLiteral("PA20261212001"));
        EXPECT_EQ(otherNumber, QStringLiteral("PA20261212002"));
    }
    EXPECT_EQ(orderNumbers(), QStringList({"PA20261212001", "PA20261212002"}));
    EXPECT_EQ(lineCount(mine), 2);
    EXPECT_EQ(lineCount(otherNumber), 2);
}

TEST_P(DocumentNumberTest, TwoWorkstationsSavingAtOnceNeverShareANumber)
{
    // With two workstations saving 12 times each, the table must end with exactly 24 orders.
    constexpr int kEach = 12;
    std::latch start(2);
    QStringList numbers[2];
    QString errors[2];
    auto workstation = [&](int which) {
        try {
            auto c = database().connect();
            // Both threads connect first and then start saving together, so their saves overlap.
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i)
                numbers[which] << core::saveWithNewNumber(*c, QStringLiteral("PA"), kOrders, kOrderNumber,
                                                          [&](const QString& n) { writeOrder(*c, n, "18"); });
        } catch (const std::exception& e) {
            errors[which] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    ASSERT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    ASSERT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    const QStringList saved = orderNumbers();
    // The saved numbers must run 001 to 024 with no gap or repeat, and each must keep its two
    // lines.
    ASSERT_EQ(saved.size(), 2 * kEach);
    for (int i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i], QStringLiteral("PA20261212%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(lineCount(saved[i]), 2) << saved[i].toStdString();
    }
    // The numbers the saves returned must match the numbers stored, so no save reported a number
    // it did not write.
    EXPECT_EQ(QSet<QString>(numbers[0].begin(), numbers[0].end()) +
                  QSet<QString>(numbers[1].begin(), numbers[1].end()),
              QSet<QString>(saved.begin(), saved.end()));
}

TEST_P(DocumentNumberTest, AFailureOtherThanTheNumberIsNotRetried)
{
    // A line the database refuses fails the whole save: header and earlier lines are undone.
    test::FailingWrites failing(conn(), QStringLiteral("INSERT"), kOrderLines, QStringLiteral("生产单号"),
                                QStringLiteral("PA20261212001-02"));
    int attempts = 0;
    // The failure surfaces as db::Error rather than being taken as a number clash, so the writer
    // runs once and both earlier rows are rolled back.
    EXPECT_THROW(core::saveWithNewNumber(conn(), QStringLiteral("PA"), kOrders, kOrderNumber,
                                         [&](const QString& n) {
                                             ++attempts;
                                             writeOrder(conn(), n, "18");
                                         }),
                 db::Error);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(orderNumbers().isEmpty());
    EXPECT_EQ(lineCount(QStringLiteral("PA20261212001")), 0);
}

TEST_P(DocumentNumberTest, MasterNumbersCountPerOrganisationUpTo99)
{
    const QString warehouses = QStringLiteral("Bas_仓库信息表");
    const QString column = QStringLiteral("仓库编号");
    // Master numbers are the organisation code followed by two digits, counted per organisation.
    auto add = [&](const QString& organisation, const QString& number) {
        conn().insert(warehouses, {{QStringLiteral("机构编号"), organisation}, {column, number}});
    };
    // With no rows, organisation 19 starts at 1901; after 1901 and 1903, the next is 1904, one
    // past the highest, so the gap at 1902 is not filled, while 18's 1807 leads to 1808
    // independently.
    EXPECT_EQ(core::newMasterNumber(conn(), warehouses, column, "19"), QStringLiteral("1901"));
    add("19", "1901");
    add("19", "1903");
    add("18", "1807");
    EXPECT_EQ(core::newMasterNumber(conn(), warehouses, column, "19"), QStringLiteral("1904"));
    EXPECT_EQ(core::newMasterNumber(conn(), warehouses, column, "18"), QStringLiteral("1808"));
    // 1999 uses the last two-digit value for organisation 19, so the next draw throws.
    add("19", "1999");
    EXPECT_THROW(core::newMasterNumber(conn(), warehouses, column, "19"), core::NumberingError);
}

TEST_P(DocumentNumberTest, OperationLogRowCarriesTimeOrganisationAndUserName)
{
    // The text contains a single quote, which must reach the row unchanged.
    const QString text = QStringLiteral("新建机构信息，机构编号：19机构名称：O'Neil 分部");
    EXPECT_TRUE(core::writeOperationLog(text));
    const db::RowSet rows = conn().query(QStringLiteral("Select * From Sys_操作流水表 Order By 序号"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.field(0, QStringLiteral("操作内容")).asString(), text);
    // The time, organisation and operator come from the fixture's clock and signed-in session, not
    // from the text.
    EXPECT_EQ(rows.field(0, QStringLiteral("发生时间")).asDateTime(),
              QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    EXPECT_EQ(rows.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(rows.field(0, QStringLiteral("操作员")).asString(), QStringLiteral("系统管理员"));
}

TEST_P(DocumentNumberTest, AFailedLogWriteIsShownAndReported)
{
    // Every insert into the log table fails, so writeOperationLog returns false and posts exactly
    // one error message.
    test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Sys_操作流水表"));
    EXPECT_FALSE(core::writeOperationLog(QStringLiteral("导出出入库流水帐")));
    ASSERT_EQ(messages().entries().size(), 1);
    EXPECT_EQ(messages().entries().front().kind, core::MessageService::Kind::Error);
}

// Instantiates every test above once for each database backend.
ERP_ON_EVERY_BACKEND(DocumentNumberTest);

} // namespace
