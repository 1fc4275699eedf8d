// The consistency check: a database written by the ledgers' own services is found clean, and
// each kind of damage written into it by hand is found, and only that.

#include "admin/DatabaseCheck.h"
#include "core/services/MoneyLedger.h"
#include "core/services/StockLedger.h"
#include "tests/TestDatabase.h"

#include <functional>
#include <set>

namespace {

using admin::FindingKind;

// Organisation, warehouse and date shared by every row the business writes.
const QString kOrganisation = QStringLiteral("18");
const QString kWarehouse = QStringLiteral("1801");
const QDate kDate(2026, 12, 10);

// A money document for posting, dated with the shared date.
money::MoneyDocument moneyDocument(const QString& number, const QString& account, double amount)
{
    money::MoneyDocument d;
    d.number = number;
    d.date = kDate;
    d.account = account;
    d.amount = amount;
    return d;
}

// Writes a little of everything the ledgers write, through their services.
class LedgerBusiness
{
public:
    // Keeps a reference, so the connection must outlive this object.
    explicit LedgerBusiness(db::Connection& connection) : m_connection(connection) {}

    void insert(const char* table, const db::Values& values)
    {
        conn().insert(QString::fromUtf8(table), values);
    }

    void stockNote(stock::Writer writer, const QString& number, const QString& type,
                   const std::vector<stock::Line>& lines)
    {
        // The writer selects one of three header and line table pairs and the note number column.
        // Any writer other than these two uses the third pair.
        const bool in = writer == stock::Writer::InLibraryNote;
        const bool take = writer == stock::Writer::StockTakeNote;
        const char* header = in ? "Lib_入库单主表" : take ? "Lib_盘点单主表" : "Lib_出库单主表";
        const char* linesTable = in ? "Lib_入库单子表" : take ? "Lib_盘点单子表" : "Lib_出库单子表";
        const QString column = in     ? QStringLiteral("入库单号")
                               : take ? QStringLiteral("盘点单号")
                                      : QStringLiteral("出库单号");
        insert(
            header,
            {{column, number}, {QStringLiteral("机构编号"), kOrganisation}, {QStringLiteral("日期"), kDate}});
        for (const stock::Line& l : lines)
            insert(linesTable, {{column, number},
                                {QStringLiteral("物料编号"), l.material},
                                {in ? QStringLiteral("库存数量") : QStringLiteral("数量"), l.quantity},
                                {QStringLiteral("单价"), l.unitPrice}});
        // Booking through StockLedger after the rows are inserted gives each line of non-zero
        // quantity its movement row.
        stock::StockLedger(conn()).book({writer, number, type, kDate, lines});
    }

    // A receipt header and one line of the given amount against a document.
    void receipt(const QString& number, const QString& document, double amount)
    {
        insert("Cas_收款单主表",
               {{QStringLiteral("收款单号"), number}, {QStringLiteral("机构编号"), kOrganisation}});
        insert("Cas_收款单子表", {{QStringLiteral("收款单号"), number},
                                  {QStringLiteral("对应单号"), document},
                                  {QStringLiteral("收款金额"), amount}});
    }

    // A little of everything the ledgers write, through their services: receipts and
    // issues, an issue of a material without stock, a stock take; a prepaid order paid
    // off, a sale on credit, a payable paid, a cash sale rounded to two decimals.
    void write()
    {
        for (const char* m : {"M1", "M2", "M3"})
            insert("Bas_物料信息表", {{QStringLiteral("机构编号"), kOrganisation},
                                      {QStringLiteral("物料编号"), QString::fromUtf8(m)},
                                      {QStringLiteral("仓库编号"), kWarehouse}});
        using stock::Writer;
        // M1 receives 10 and 1.3 and is issued 3 and 8.3, leaving 0. M2 receives 4 and the stock
        // take counts −1. M3 is issued 1 before any receipt.
        stockNote(Writer::InLibraryNote, QStringLiteral("IL001"), QStringLiteral("101"),
                  {{"M1", kWarehouse, 10, 2.5, 0}, {"M2", kWarehouse, 4, 1.2, 0}});
        stockNote(Writer::OutLibraryNote, QStringLiteral("OL001"), QStringLiteral("203"),
                  {{"M1", kWarehouse, 3, 2.5, 10}, {"M3", kWarehouse, 1, 0, 5}});
        stockNote(Writer::InLibraryNote, QStringLiteral("IL002"), QStringLiteral("101"),
                  {{"M3", kWarehouse, 2, 1.0, 0}, {"M1", kWarehouse, 1.3, 3.3333, 0}});
        stockNote(Writer::OutLibraryNote, QStringLiteral("OL002"), QStringLiteral("203"),
                  {{"M1", kWarehouse, 8.3, 2.61, 8.3}});
        stockNote(Writer::StockTakeNote, QStringLiteral("PD001"), QStringLiteral("301"),
                  {{"M2", kWarehouse, -1, 1.2, 0}});

        insert("Bas_帐户信息表", {{QStringLiteral("机构编号"), kOrganisation},
                                  {QStringLiteral("账户编号"), QStringLiteral("CASH1")},
                                  {QStringLiteral("账户类型"), QStringLiteral("现金账户")},
                                  {QStringLiteral("账户余额"), 100.0},
                                  {QStringLiteral("默认标志"), 1}});
        // A receivable for DD001 of 1000, with 300 as its last argument. A 300 receipt line and
        // posting match it, then 700 more settles it: 300 + 700 = 1000.
        money::raiseReceivable(
            conn(), money::orderApprovalReceivable(QStringLiteral("C1"), QStringLiteral("DD001"), 1000, 300));
        receipt(QStringLiteral("GM001"), QStringLiteral("DD001"), 300);
        money::post(conn(), money::JournalWriter::OrderPrepayment,
                    moneyDocument(QStringLiteral("DD001"), QStringLiteral("CASH1"), 300));
        // The receivable's serial, needed by settleReceivables.
        const qint64 order =
            conn()
                .query(QStringLiteral("SELECT 序号 FROM Cas_应收款信息表 WHERE 对应单号 = 'DD001'"))
                .field(0, QStringLiteral("序号"))
                .value()
                .toLongLong();
        receipt(QStringLiteral("GM002"), QStringLiteral("DD001"), 700);
        money::settleReceivables(conn(), kOrganisation, {{order, 700}});
        money::post(conn(), money::JournalWriter::ReceiptCash,
                    moneyDocument(QStringLiteral("GM002"), QStringLiteral("CASH1"), 700));
        // A credit-sale receivable of 21.66 left open; some damages below change it.
        money::raiseReceivable(conn(), money::salesOutboundReceivable(
                                           QStringLiteral("C1"), QStringLiteral("OL002"), QString(), 21.66));

        // raisePayable returns the new payable's serial, settled in full by the 29.8 payment that
        // follows.
        const qint64 payable =
            money::raisePayable(conn(), money::inLibraryPayable(QStringLiteral("P1"), QStringLiteral("IL001"),
                                                                QString(), kDate, 29.8));
        insert("Cas_付款单主表", {{QStringLiteral("付款单号"), QStringLiteral("PM001")},
                                  {QStringLiteral("机构编号"), kOrganisation}});
        insert("Cas_付款单子表", {{QStringLiteral("付款单号"), QStringLiteral("PM001")},
                                  {QStringLiteral("入库单号"), QStringLiteral("IL001")},
                                  {QStringLiteral("支付金额"), 29.8}});
        money::settlePayables(conn(), kOrganisation, {{payable, 29.8}});
        money::post(conn(), money::JournalWriter::PaymentCash,
                    moneyDocument(QStringLiteral("PM001"), QStringLiteral("CASH1"), 29.8));
        // 1070.2 + 12.345 is stored as 1082.55 (two decimals), the journal keeps 1082.545
        money::post(conn(), money::JournalWriter::OutboundCashSale,
                    moneyDocument(QStringLiteral("OL003"), QString(), 12.345));
    }

private:
    db::Connection& conn() { return m_connection; }
    db::Connection& m_connection;
};

} // namespace

namespace test {

// The same business for the copy's tests.
void writeLedgerBusiness(db::Connection& connection)
{
    LedgerBusiness(connection).write();
}

} // namespace test

namespace {

// Every test starts from the business written in SetUp.
class DatabaseCheckTest : public test::InstalledServiceTest
{
protected:
    void SetUp() override
    {
        test::InstalledServiceTest::SetUp();
        test::writeLedgerBusiness(conn());
    }

    // A multiset, so the comparison checks both which kinds were found and how many of each.
    std::multiset<FindingKind> kinds()
    {
        std::multiset<FindingKind> found;
        for (const admin::Finding& f : admin::DatabaseCheck::run(conn()))
            found.insert(f.kind);
        return found;
    }

    void exec(const QString& statement) { conn().exec(statement); }
};

TEST_P(DatabaseCheckTest, whatTheLedgersWriteIsConsistent)
{
    const QList<admin::Finding> findings = admin::DatabaseCheck::run(conn());
    // Any finding on the untouched business fails the test and prints its line.
    for (const admin::Finding& f : findings)
        ADD_FAILURE() << f.line().toStdString();
    // the business was written: stock rows, movements, journal rows
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT COUNT(*) AS n FROM Lib_库存变动表"))
                  .field(0, QStringLiteral("n"))
                  .asInteger(),
              8);
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT COUNT(*) AS n FROM Cas_日记帐表"))
                  .field(0, QStringLiteral("n"))
                  .asInteger(),
              4);
}

struct Damage
{
    const char* name;
    std::function<void(db::Connection&)> write;
    std::multiset<FindingKind> expected;
};

TEST_P(DatabaseCheckTest, eachKindOfDamageIsFound)
{
    using K = FindingKind;
    // Wraps a statement in a write function. The captured pointer is to a string literal, which
    // lives as long as the program.
    const auto sql = [](const char* statement) {
        return [statement](db::Connection& c) { c.exec(QString::fromUtf8(statement)); };
    };
    // Each entry pairs one hand-made change with the exact multiset of kinds it must produce. The
    // zero-quantity line must produce none.
    const Damage damages[] = {
        {"a stock row moved without a movement row",
         sql("UPDATE Lib_库存信息表 SET 实有库存 = 实有库存 + 1 WHERE 物料编号 = 'M2'"),
         {K::StockRow}},
        {"a stock row's value moved without a movement row",
         sql("UPDATE Lib_库存信息表 SET 库存成本 = 库存成本 - 0.5 WHERE 物料编号 = 'M1'"),
         {K::StockRow}},
        {"a movement row that does not follow from the one before",
         sql("UPDATE Lib_库存变动表 SET 当时库存 = 当时库存 + 2 WHERE 对应单号 = 'OL001' AND 物料编号 = "
             "'M1'"),
         {K::StockChain, K::StockChain}},
        {"an account balance changed without a journal row",
         sql("UPDATE Bas_帐户信息表 SET 账户余额 = 账户余额 + 0.02 WHERE 账户编号 = 'CASH1'"),
         {K::AccountBalance}},
        {"a journal row's balance that does not follow from the one before",
         sql("UPDATE Cas_日记帐表 SET 余额 = 余额 + 1 WHERE 单据编号 = 'GM002'"),
         {K::JournalChain, K::JournalChain}},
        {"a receivable received more than its receipt lines",
         sql("UPDATE Cas_应收款信息表 SET 已收金额 = 10 WHERE 对应单号 = 'OL002'"),
         {K::Receivable}},
        {"a receivable closed while open",
         sql("UPDATE Cas_应收款信息表 SET 完成标志 = 1 WHERE 对应单号 = 'OL002'"),
         {K::Receivable}},
        {"a receipt line for a receivable that is not there",
         sql("INSERT INTO Cas_收款单子表 (收款单号, 对应单号, 收款金额) VALUES ('GM002', 'DD999', 5)"),
         {K::Receivable}},
        {"a payable paid without its payment line",
         sql("UPDATE Cas_付款单子表 SET 支付金额 = 20 WHERE 付款单号 = 'PM001'"),
         {K::Payable}},
        {"a receivable raised twice",
         [](db::Connection& c) {
             money::raiseReceivable(
                 c, money::salesOutboundReceivable(QStringLiteral("C1"), QStringLiteral("OL002"), {}, 0));
         },
         {K::DuplicateNumber}},
        {"lines and movements of a note that is gone",
         sql("DELETE FROM Lib_出库单主表 WHERE 出库单号 = 'OL001'"),
         {K::LineWithoutHeader, K::MovementWithoutNote}},
        {"receipt lines of a receipt that is gone",
         sql("DELETE FROM Cas_收款单主表 WHERE 收款单号 = 'GM001'"),
         {K::LineWithoutHeader, K::Receivable}},
        {"a booked line without its movement row",
         sql("INSERT INTO Lib_入库单子表 (入库单号, 物料编号, 库存数量) VALUES ('IL002', 'M2', 1)"),
         {K::LineWithoutMovement}},
        {"a line of quantity 0 books nothing and needs no movement row",
         sql("INSERT INTO Lib_出库单子表 (出库单号, 物料编号, 数量) VALUES ('OL002', 'M2', 0)"),
         {}},
        {"one number for two stock notes",
         sql("INSERT INTO Lib_盘点单主表 (盘点单号) VALUES ('OL002')"),
         {K::DuplicateNumber}},
    };
    // Each damage is written inside a transaction, checked, and rolled back, so every case starts
    // from the untouched business.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        conn().begin();
        d.write(conn());
        const std::multiset<FindingKind> found = kinds();
        conn().rollback();
        EXPECT_EQ(found, d.expected);
    }
    // After all the rollbacks, nothing is found.
    EXPECT_TRUE(kinds().empty());
}

TEST_P(DatabaseCheckTest, findingsAreLimitedPerCheck)
{
    // Deleting every in-library header leaves their lines and movements without a note.
    exec(QStringLiteral("DELETE FROM Lib_入库单主表"));
    const QList<admin::Finding> all = admin::DatabaseCheck::run(conn());
    // The second argument caps the findings per check, so a cap of 1 returns fewer. The first
    // finding is a tab-separated line for IL001's orphaned line.
    const QList<admin::Finding> one = admin::DatabaseCheck::run(conn(), 1);
    EXPECT_GT(all.size(), one.size());
    ASSERT_FALSE(one.isEmpty());
    EXPECT_TRUE(one.first().line().startsWith(QStringLiteral("line-without-header\tLib_入库单子表\tIL001\t")))
        << one.first().line().toStdString();
}

ERP_ON_EVERY_BACKEND(DatabaseCheckTest);

} // namespace
