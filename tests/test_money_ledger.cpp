// Receivables, payables and the cash and bank journal, booked the way each writer books them.

#include "core/services/Clock.h"
#include "core/services/MoneyLedger.h"
#include "core/services/Rounding.h"
#include "db/Error.h"
#include "tests/TestDatabase.h"

#include <QMap>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

using money::JournalWriter;
using money::MoneyDocument;

// The organisation the test service books under: receivables, payables and journal rows raised
// without naming an organisation come back with this 机构编号, so every check compares against it.
const QString kOrg = QStringLiteral("18");
// The date put on documents and payables; journal cases expect either this or Clock::today() in
// 日期, which is how they tell whether a writer keeps the document's date or stamps the posting day.
const QDate kDocDate(2026, 12, 10);

// Fixture for every test below; TEST_P runs each one per backend parameter. The helpers write and
// read through conn(), the test's own connection, while the threaded tests open further
// connections from database().
class MoneyLedgerTest : public test::InstalledServiceTest
{
protected:
    // Inserts one account row directly. Its 账户名称 is the number followed by 户, so C1 is named C1户,
    // the form the two-account documents below pass as their party; isDefault sets 默认标志, which
    // defaultCashAccount reads.
    void addAccount(const QString& org, const QString& number, const QString& type, double balance,
                    bool isDefault = false)
    {
        conn().insert(QStringLiteral("Bas_帐户信息表"),
                      {{QStringLiteral("机构编号"), org},
                       {QStringLiteral("账户编号"), number},
                       {QStringLiteral("账户名称"), number + QStringLiteral("户")},
                       {QStringLiteral("账户类型"), type},
                       {QStringLiteral("账户余额"), balance},
                       {QStringLiteral("默认标志"), isDefault}});
    }

    // Cash C1 (the default, 1000.50) and C2 (80), banks B1 (2000) and B2 (300) of organisation
    // 18; X1, a bank account of organisation 27.
    void addAccounts()
    {
        // The only account flagged default: the cash sale and the handover, whose documents name
        // no account, post to C1. Its half unit makes cent-level balances visible, e.g. 1000.5 +
        // 123.456 = 1123.956.
        addAccount(kOrg, QStringLiteral("C1"), QStringLiteral("现金账户"), 1000.5, true);
        addAccount(kOrg, QStringLiteral("C2"), QStringLiteral("现金账户"), 80);
        addAccount(kOrg, QStringLiteral("B1"), QStringLiteral("银行账户"), 2000);
        addAccount(kOrg, QStringLiteral("B2"), QStringLiteral("银行账户"), 300);
        // Belongs to organisation 27: the journal test checks it ends every case at 700, and
        // posting to it from organisation 18 is refused.
        addAccount(QStringLiteral("27"), QStringLiteral("X1"), QStringLiteral("银行账户"), 700);
    }

    // Looks the account up by number alone, without the organisation; the fixture's numbers are
    // distinct across organisations, so row 0 is the wanted account.
    double balanceOf(const QString& account)
    {
        return conn()
            .query(QStringLiteral("SELECT 账户余额 FROM Bas_帐户信息表 WHERE 账户编号=?"), {account})
            .field(0, QStringLiteral("账户余额"))
            .asFloat();
    }

    // Ordered by 序号 so rows come back in the order the expected rows are listed, which for two-row
    // writers is the order the writer posted them.
    db::RowSet journal() { return conn().query(QStringLiteral("SELECT * FROM Cas_日记帐表 Order By 序号")); }

    // The table name is spliced in with arg, so callers pass only the fixed table names used in
    // these tests.
    int count(const QString& table)
    {
        return conn()
            .query(QStringLiteral("SELECT Count(*) AS n FROM %1").arg(table))
            .field(0, QStringLiteral("n"))
            .asInteger();
    }
};

// ---- raising receivables ----

TEST_P(MoneyLedgerTest, receivablesCarryEachRaisersValues)
{
    // One order number shared by every approval case; each case still raises a row of its own and
    // reads it back by its serial.
    const QString order = QStringLiteral("DH20261212001");
    // Each case pairs a receivable built by one of the factories with the column values its stored
    // row must hold; the factories only build the value and raiseReceivable writes it.
    const struct Case
    {
        const char* what;
        money::Receivable receivable;
        double amount, received;
        bool settled;
        const char* documentNo;
        const char* orderNo;
        const char* kind;
        const char* remark; // nullptr: NULL
    } cases[] = {
        {"approval, part prepaid", money::orderApprovalReceivable(QStringLiteral("K1"), order, 1000, 300),
         1000, 300, false, "DH20261212001", "DH20261212001", "订货单", "预收货款"},
        {"approval, prepaid in full from two amounts",
         money::orderApprovalReceivable(QStringLiteral("K1"), order, 600.05, 300.02 + 300.03), 600.05, 600.05,
         true, "DH20261212001", "DH20261212001", "订货单", "预收货款"},
        {"approval, nothing prepaid", money::orderApprovalReceivable(QStringLiteral("K1"), order, 1000, 0),
         1000, 0, false, "DH20261212001", "DH20261212001", "订货单", "没有预收货款"},
        {"approval of a zero order", money::orderApprovalReceivable(QStringLiteral("K1"), order, 0, 0), 0, 0,
         true, "DH20261212001", "DH20261212001", "订货单", "没有预收货款"},
        {"sales out-library note, total as shown",
         money::salesOutboundReceivable(QStringLiteral("K1"), QStringLiteral("OL20261212001"),
                                        QStringLiteral("XS0001"), 123.456),
         123.46, 0, false, "OL20261212001", "XS0001", "送货单", nullptr},
    };
    for (const Case& c : cases) {
        // raiseReceivable returns the new row's 序号; distinct serials let all cases share the table
        // without clearing it between them.
        const qint64 serial = money::raiseReceivable(conn(), c.receivable);
        const db::RowSet r =
            conn().query(QStringLiteral("SELECT * FROM Cas_应收款信息表 WHERE 序号=?"), {serial});
        ASSERT_EQ(r.rowCount(), 1) << c.what;
        EXPECT_EQ(r.field(0, QStringLiteral("机构编号")).asString(), kOrg) << c.what;
        EXPECT_EQ(r.field(0, QStringLiteral("客户编号")).asString(), QStringLiteral("K1")) << c.what;
        // Receivables take the day they are raised, not a document date; the sales factory is
        // given no date at all.
        EXPECT_EQ(r.field(0, QStringLiteral("日期")).asDate(), core::Clock::today()) << c.what;
        // For an approval the document and order numbers are both the order; for the sales note
        // 对应单号 is the note, OL20261212001, and 订单编号 the source, XS0001.
        EXPECT_EQ(r.field(0, QStringLiteral("对应单号")).asString(), QString::fromUtf8(c.documentNo))
            << c.what;
        EXPECT_EQ(r.field(0, QStringLiteral("订单编号")).asString(), QString::fromUtf8(c.orderNo)) << c.what;
        // The sales total of 123.456 is stored as 123.46, so this factory rounds the amount to two
        // decimals, while the approval amounts pass through as given.
        EXPECT_DOUBLE_EQ(r.field(0, QStringLiteral("单据金额")).asFloat(), c.amount) << c.what;
        EXPECT_DOUBLE_EQ(r.field(0, QStringLiteral("已收金额")).asFloat(), c.received) << c.what;
        // 完成标志 is set at raising when the prepayment covers the amount: 300 of 1000 stays open,
        // 600.05 of 600.05 closes, and a zero order with nothing prepaid also closes since 0
        // covers 0.
        EXPECT_EQ(r.field(0, QStringLiteral("完成标志")).asBoolean(), c.settled) << c.what;
        EXPECT_EQ(r.field(0, QStringLiteral("单据类别")).asString(), QString::fromUtf8(c.kind)) << c.what;
        // 款项类别 is the same for both factories; 单据类别 and 备注 are what tell an approval from a sales
        // note.
        EXPECT_EQ(r.field(0, QStringLiteral("款项类别")).asString(), QStringLiteral("应收货款")) << c.what;
        // Approvals write a remark depending on whether anything was prepaid; the sales note
        // leaves 备注 NULL, which is checked with isNull rather than as an empty string.
        if (c.remark)
            EXPECT_EQ(r.field(0, QStringLiteral("备注")).asString(), QString::fromUtf8(c.remark)) << c.what;
        else
            EXPECT_TRUE(r.field(0, QStringLiteral("备注")).isNull()) << c.what;
    }
}

TEST_P(MoneyLedgerTest, aNegativePrepaymentIsRefusedInsteadOfBookingNoReceivable)
{
    // The factory itself throws, before conn() is ever used, so a refused approval leaves no row
    // behind; FAIL() only runs if it returned.
    try {
        money::orderApprovalReceivable(QStringLiteral("K1"), QStringLiteral("DH20261212001"), 1000, -50);
        FAIL() << "a negative prepayment was accepted";
    } catch (const money::LedgerError& e) {
        // Checked by substring, so the rest of the message's wording may change without breaking
        // this.
        EXPECT_TRUE(e.message().contains(QStringLiteral("负数"))) << e.what();
    }
}

// ---- raising payables, and which notes book anything ----

TEST_P(MoneyLedgerTest, payablesComeFromPendingInboundNotesOnly)
{
    // All four inbound note types book a payable only on the settlement mode 待付; 即结 books none.
    for (const char* type : {"采购入库", "购退入库", "其他入库", "委外入库"}) {
        EXPECT_TRUE(money::inLibraryRaisesPayable(QString::fromUtf8(type), QStringLiteral("待付"))) << type;
        EXPECT_FALSE(money::inLibraryRaisesPayable(QString::fromUtf8(type), QStringLiteral("即结"))) << type;
        // A trailing space already fails, so the mode is compared as given, not trimmed.
        EXPECT_FALSE(money::inLibraryRaisesPayable(QString::fromUtf8(type), QStringLiteral("待付 "))) << type;
    }
    // A production inbound note books no payable even when its mode is 待付.
    EXPECT_FALSE(money::inLibraryRaisesPayable(QStringLiteral("生产入库"), QStringLiteral("待付")));
    // Outbound notes choose among three outcomes: a sales outbound on 待付 raises a receivable, on
    // 即结 it is a cash sale posted to the journal, and another outbound type books nothing whatever
    // its mode.
    EXPECT_EQ(money::outLibraryMoney(QStringLiteral("销售出库"), QStringLiteral("待付")),
              money::OutLibraryMoney::Receivable);
    EXPECT_EQ(money::outLibraryMoney(QStringLiteral("销售出库"), QStringLiteral("即结")),
              money::OutLibraryMoney::CashSale);
    EXPECT_EQ(money::outLibraryMoney(QStringLiteral("发货出库"), QStringLiteral("待付")),
              money::OutLibraryMoney::Nothing);

    // a purchase return books a negative payable
    const qint64 serial = money::raisePayable(
        conn(), money::inLibraryPayable(QStringLiteral("G1"), QStringLiteral("IL20261212001"),
                                        QStringLiteral("PR20261201001"), kDocDate, -250.5));
    // Read back by the serial raisePayable returned, as the receivable test does.
    const db::RowSet r =
        conn().query(QStringLiteral("SELECT * FROM Cas_应付款信息表 WHERE 序号=?"), {serial});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.field(0, QStringLiteral("机构编号")).asString(), kOrg);
    EXPECT_EQ(r.field(0, QStringLiteral("供应商编号")).asString(), QStringLiteral("G1"));
    EXPECT_EQ(r.field(0, QStringLiteral("入库单号")).asString(), QStringLiteral("IL20261212001"));
    EXPECT_EQ(r.field(0, QStringLiteral("对应单号")).asString(), QStringLiteral("PR20261201001"));
    // Unlike a receivable, a payable keeps the date it was given rather than today.
    EXPECT_EQ(r.field(0, QStringLiteral("日期")).asDate(), kDocDate);
    // The negative amount is stored as given; with 0 paid it is not settled, since 0 does not
    // equal -250.5.
    EXPECT_DOUBLE_EQ(r.field(0, QStringLiteral("单据金额")).asFloat(), -250.5);
    EXPECT_DOUBLE_EQ(r.field(0, QStringLiteral("已付金额")).asFloat(), 0);
    EXPECT_FALSE(r.field(0, QStringLiteral("完成标志")).asBoolean());
}

// ---- settling receivables and payables ----

TEST_P(MoneyLedgerTest, settlementClosesExactlyPaidRowsAndLeavesOverAndUnderpaidOnesOpen)
{
    // Describes one side of the ledger so a single body checks both: the table, its paid column,
    // how to raise a row for an organisation and how to settle a list of (serial, amount) pairs.
    struct Ledger
    {
        const char* table;
        const char* paid;
        std::function<qint64(double amount, const QString& org)> raise;
        std::function<money::SettlementResult(const QString& org, const QList<money::Settlement>&)> settle;
    };
    const Ledger ledgers[] = {
        {"Cas_应收款信息表", "已收金额",
         [this](double amount, const QString& org) {
             money::Receivable r =
                 money::orderApprovalReceivable(QStringLiteral("K1"), QStringLiteral("DH1"), amount, 0);
             // The factories take no organisation, so it is set on the value afterwards; this is
             // how the organisation 27 row gets raised.
             r.organisation = org;
             return money::raiseReceivable(conn(), r);
         },
         [this](const QString& org, const QList<money::Settlement>& l) {
             return money::settleReceivables(conn(), org, l);
         }},
        {"Cas_应付款信息表", "已付金额",
         [this](double amount, const QString& org) {
             money::Payable p = money::inLibraryPayable(QStringLiteral("G1"), QStringLiteral("IL1"),
                                                        QStringLiteral("CG1"), kDocDate, amount);
             p.organisation = org;
             return money::raisePayable(conn(), p);
         },
         [this](const QString& org, const QList<money::Settlement>& l) {
             return money::settlePayables(conn(), org, l);
         }},
    };
    for (const Ledger& ledger : ledgers) {
        SCOPED_TRACE(ledger.table);
        const QString table = QString::fromUtf8(ledger.table);
        const QString paid = QString::fromUtf8(ledger.paid);
        // Settled in two parts below, 300.02 then 300.03, to show payments add onto 已收金额 or 已付金额
        // rather than replace it.
        const qint64 twoParts = ledger.raise(600.05, kOrg);
        const qint64 under = ledger.raise(1000, kOrg);
        const qint64 over = ledger.raise(500, kOrg);
        // Paid 0 first and 300 second: a zero payment neither closes the row nor is reported as
        // missing.
        const qint64 inOneGo = ledger.raise(300, kOrg);
        // a total summed from its lines is not the double that 0.30 is
        const qint64 summed = ledger.raise(0.1 + 0.2, kOrg);
        // Raised under organisation 27 and settled from 18, so it is reported missing and left
        // unpaid.
        const qint64 foreign = ledger.raise(100, QStringLiteral("27"));
        // Reads one row of the current ledger's table by serial; the table name comes from the
        // fixed ledger list.
        const auto row = [&](qint64 serial) {
            return conn().query(QStringLiteral("SELECT * FROM %1 WHERE 序号=?").arg(table), {serial});
        };

        // First round: 300.02 of 600.05 stays open, 999.996 of 1000 stays open although it rounds
        // to 1000.00 at cents, 500.01 of 500 is overpaid and stays open, 0 of 300 stays open; the
        // foreign row and the nonexistent serial 99999 are skipped.
        money::SettlementResult first = ledger.settle(
            kOrg,
            {{twoParts, 300.02}, {under, 999.996}, {over, 500.01}, {inOneGo, 0}, {foreign, 100}, {99999, 5}});
        // missing lists the skipped serials in the order they were passed, the foreign one
        // included even though its row exists.
        EXPECT_EQ(first.missing, (QList<qint64>{foreign, 99999}));
        EXPECT_TRUE(first.closed.isEmpty());
        // Second round: 300.02 + 300.03 reaches 600.05, 0 + 300 reaches 300, and 0.3 against the
        // summed 0.1 + 0.2 closes; together with 999.996 staying open, closing tolerates
        // representation error but not a difference of 0.004.
        money::SettlementResult second =
            ledger.settle(kOrg, {{twoParts, 300.03}, {inOneGo, 300}, {summed, 0.3}});
        // closed lists exactly the rows this call closed, in the order they were passed.
        EXPECT_EQ(second.closed, (QList<qint64>{twoParts, inOneGo, summed}));

        // The stored state after both rounds: paid amounts accumulate as given without rounding,
        // and only exact payments carry 完成标志.
        const struct
        {
            qint64 serial;
            double paid;
            bool closed;
        } expected[] = {
            {twoParts, 600.05, true}, {under, 999.996, false}, {over, 500.01, false},
            {inOneGo, 300, true},     {summed, 0.3, true},     {foreign, 0, false},
        };
        for (const auto& e : expected) {
            const db::RowSet r = row(e.serial);
            EXPECT_DOUBLE_EQ(r.field(0, paid).asFloat(), e.paid) << e.serial;
            EXPECT_EQ(r.field(0, QStringLiteral("完成标志")).asBoolean(), e.closed) << e.serial;
        }
    }
}

// ---- posting to the journal ----

struct ExpectedRow
{
    // Each field is the expected value of one Cas_日记帐表 column: in is 借方金额, out 贷方金额, balance the
    // 余额 after the row, ledger 类别名称, kind 支付类型, counter 对应账号 and document 单据编号.
    const char* account;
    const char* summary;
    double in, out, balance;
    const char* ledger;
    const char* kind;
    QDate date;
    const char* counter;  // nullptr: NULL
    const char* document; // nullptr: NULL
};

// One posting: the writer, the document handed to money::post, the rows it must leave in 序号 order,
// and the stored 账户余额 of each account it touches.
struct JournalCase
{
    const char* what;
    JournalWriter writer;
    MoneyDocument document;
    std::vector<ExpectedRow> rows;
    std::vector<std::pair<const char*, double>> balances; // 账户余额 afterwards
};

// Builds a document dated kDocDate; unnamed parts stay empty strings, not null. For the
// two-account writers partyAccount names the other account, e.g. account B1 with party account C1
// posts C1 out and B1 in.
MoneyDocument doc(const char* number, double amount, const char* account, const char* party = "",
                  const char* partyAccount = "", const char* kind = "", const char* text = "")
{
    MoneyDocument d;
    d.number = QString::fromUtf8(number);
    d.date = kDocDate;
    d.amount = amount;
    d.account = QString::fromUtf8(account);
    d.party = QString::fromUtf8(party);
    d.partyAccount = QString::fromUtf8(partyAccount);
    d.moneyKind = QString::fromUtf8(kind);
    d.description = QString::fromUtf8(text);
    return d;
}

// Takes the document by value and returns the flagged copy; the one case using it expects 支付费用 in
// front of the summary.
MoneyDocument expense(MoneyDocument d)
{
    d.expense = true;
    return d;
}

// A cash sale names no account, so the posting must find the default cash account itself; source
// appears in the summary while number becomes 单据编号.
MoneyDocument sale(const char* number, double amount, const char* source)
{
    MoneyDocument d = doc(number, amount, "");
    d.source = QString::fromUtf8(source);
    return d;
}

TEST_P(MoneyLedgerTest, eachJournalWriterPostsItsRowsAndMovesTheBalance)
{
    // Prepayment and handover rows are dated the posting day; every other writer keeps the
    // document's kDocDate.
    const QDate today = core::Clock::today();
    const std::vector<JournalCase> cases = {
        {"order prepayment into a bank account",
         JournalWriter::OrderPrepayment,
         doc("DH20261212001", 300, "B1"),
         {{"B1", "收到预收款, 订货单号: DH20261212001", 300, 0, 2300, "银行", "预收货款", today, "",
           "DH20261212001"}},
         {{"B1", 2300}}},
        {"order prepayment into a cash account",
         JournalWriter::OrderPrepayment,
         doc("DH20261212002", 0.12345678, "C2"),
         {{"C2", "收到预收款, 订货单号: DH20261212002", 0.12345678, 0, 80.12345678, "现金", "预收货款", today,
           "", "DH20261212002"}},
         {{"C2", 80.1235}}},
        {"receipt in cash",
         JournalWriter::ReceiptCash,
         doc("GM20261212001", 200, "C1", "华美广告", "62220001", "应收货款", "十一月货款"),
         {{"C1", "收到 华美广告应收货款十一月货款", 200, 0, 1200.5, "现金", "应收货款", kDocDate, "62220001",
           "GM20261212001"}},
         {{"C1", 1200.5}}},
        {"receipt by transfer",
         JournalWriter::ReceiptTransfer,
         doc("GM20261212002", 150.25, "B1", "华美广告", "62220001", "其他收款", "押金"),
         {{"B1", "收到 华美广告其他收款押金", 150.25, 0, 2150.25, "银行", "其他收款", kDocDate, "62220001",
           "GM20261212002"}},
         {{"B1", 2150.25}}},
        {"cash paid into the bank",
         JournalWriter::ReceiptCashIntoBank,
         doc("GM20261212003", 500, "B1", "C1户", "C1", "现金入行", "存现"),
         {{"C1", "现金入行", 0, 500, 500.5, "现金", "现金入行", kDocDate, "B1", "GM20261212003"},
          {"B1", "现金入行", 500, 0, 2500, "银行", "现金入行", kDocDate, "C1", "GM20261212003"}},
         {{"C1", 500.5}, {"B1", 2500}}},
        {"internal transfer between banks",
         JournalWriter::ReceiptInternalTransfer,
         doc("GM20261212004", 100, "B1", "B2户", "B2", "内部往来", "调拨"),
         {{"B1", "内部往来划拨", 100, 0, 2100, "银行", "内部往来", kDocDate, "B2", "GM20261212004"},
          {"B2", "内部往来划拨", 0, 100, 200, "银行", "内部往来", kDocDate, "B1", "GM20261212004"}},
         {{"B1", 2100}, {"B2", 200}}},
        {"internal transfer from an account to itself: the second row starts from the first",
         JournalWriter::ReceiptInternalTransfer,
         doc("GM20261212005", 100, "B1", "B1户", "B1", "内部往来", "调拨"),
         {{"B1", "内部往来划拨", 100, 0, 2100, "银行", "内部往来", kDocDate, "B1", "GM20261212005"},
          {"B1", "内部往来划拨", 0, 100, 2000, "银行", "内部往来", kDocDate, "B1", "GM20261212005"}},
         {{"B1", 2000}}},
        {"payment in cash",
         JournalWriter::PaymentCash,
         doc("PM20261212001", 50, "C2", "恒通材料", "88001", "应付货款", "板材"),
         {{"C2", "支付 恒通材料应付货款板材", 0, 50, 30, "现金", "应付货款", kDocDate, "88001",
           "PM20261212001"}},
         {{"C2", 30}}},
        {"expense payment by transfer",
         JournalWriter::PaymentTransfer,
         expense(doc("PM20261212002", 99.9, "B2", "电力公司", "", "支付费用", "电费")),
         {{"B2", "支付费用 电力公司支付费用电费", 0, 99.9, 200.1, "银行", "支付费用", kDocDate, "",
           "PM20261212002"}},
         {{"B2", 200.1}}},
        {"cash drawn from the bank",
         JournalWriter::PaymentWithdrawCash,
         doc("PM20261212003", 1000, "B1", "C2户", "C2", "提取现金", "备用金"),
         {{"C2", "提取现金", 1000, 0, 1080, "现金", "提取现金", kDocDate, "B1", "PM20261212003"},
          {"B1", "提取现金", 0, 1000, 1000, "银行", "提取现金", kDocDate, "C2", "PM20261212003"}},
         {{"C2", 1080}, {"B1", 1000}}},
        {"sale paid at once, balance in cents",
         JournalWriter::OutboundCashSale,
         sale("OL20261212001", 123.456, "XS0001"),
         {{"C1", "收到货款，对应单号：XS0001", 123.456, 0, 1123.956, "现金", "应收货款", kDocDate, "",
           "OL20261212001"}},
         {{"C1", 1123.96}}},
        {"handover confirmed",
         JournalWriter::HandoverConfirmation,
         doc("", 500, ""),
         {{"C1", "交割现金款项", 0, 500, 500.5, "现金", "交出款项", today, nullptr, nullptr}},
         {{"C1", 500.5}}},
    };
    // Every case resets the journal and the accounts, so each starts from the fixture balances and
    // its rows are the only journal rows.
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.what);
        conn().exec(QStringLiteral("DELETE FROM Cas_日记帐表"));
        conn().exec(QStringLiteral("DELETE FROM Bas_帐户信息表"));
        addAccounts();
        // post returns one PostedRow per journal row written, matched against the stored rows'
        // serials below.
        const std::vector<money::PostedRow> posted = money::post(conn(), c.writer, c.document);
        const db::RowSet rows = journal();
        // ASSERT rather than EXPECT: the loop indexes c.rows by the stored row count, so a
        // mismatch must stop before indexing.
        ASSERT_EQ(rows.rowCount(), int(c.rows.size()));
        ASSERT_EQ(posted.size(), c.rows.size());
        for (int i = 0; i < rows.rowCount(); ++i) {
            const ExpectedRow& e = c.rows[size_t(i)];
            EXPECT_EQ(rows.field(i, QStringLiteral("机构编号")).asString(), kOrg);
            EXPECT_EQ(rows.field(i, QStringLiteral("账号")).asString(), QString::fromUtf8(e.account));
            EXPECT_EQ(rows.field(i, QStringLiteral("摘要")).asString(), QString::fromUtf8(e.summary));
            EXPECT_DOUBLE_EQ(rows.field(i, QStringLiteral("借方金额")).asFloat(), e.in);
            EXPECT_DOUBLE_EQ(rows.field(i, QStringLiteral("贷方金额")).asFloat(), e.out);
            // 余额 in the journal keeps full precision, e.g. 80.12345678 for the prepayment into C2,
            // while the stored 账户余额 checked after the loop is rounded per writer: 80.1235 there,
            // but 1123.96 after the cash sale's 1123.956.
            EXPECT_DOUBLE_EQ(rows.field(i, QStringLiteral("余额")).asFloat(), e.balance);
            EXPECT_EQ(rows.field(i, QStringLiteral("类别名称")).asString(), QString::fromUtf8(e.ledger));
            EXPECT_EQ(rows.field(i, QStringLiteral("支付类型")).asString(), QString::fromUtf8(e.kind));
            // Every row carries the same bookkeeper name whatever the writer.
            EXPECT_EQ(rows.field(i, QStringLiteral("记帐员")).asString(), QStringLiteral("系统管理员"));
            EXPECT_EQ(rows.field(i, QStringLiteral("日期")).asDate(), e.date);
            // An empty counter is stored as an empty string, as for the prepayment; only the
            // handover leaves 对应账号 and 单据编号 NULL.
            if (e.counter)
                EXPECT_EQ(rows.field(i, QStringLiteral("对应账号")).asString(), QString::fromUtf8(e.counter));
            else
                EXPECT_TRUE(rows.field(i, QStringLiteral("对应账号")).isNull());
            if (e.document)
                EXPECT_EQ(rows.field(i, QStringLiteral("单据编号")).asString(),
                          QString::fromUtf8(e.document));
            else
                EXPECT_TRUE(rows.field(i, QStringLiteral("单据编号")).isNull());
            // post's returned serials line up one to one with the stored rows in 序号 order.
            EXPECT_EQ(posted[size_t(i)].serial, rows.field(i, QStringLiteral("序号")).value().toLongLong());
        }
        // For the transfer from B1 to itself the two rows chain, 2000 + 100 = 2100 then 2100 − 100
        // = 2000, and the stored balance is the last row's.
        for (const auto& [account, balance] : c.balances)
            EXPECT_DOUBLE_EQ(balanceOf(QString::fromUtf8(account)), balance) << account;
        // No writer touches organisation 27's account.
        EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("X1")), 700);
    }
}

TEST_P(MoneyLedgerTest, aMissingAccountRefusesThePostingBeforeAnyRowIsWritten)
{
    addAccounts();
    const struct
    {
        const char* what;
        JournalWriter writer;
        MoneyDocument document;
        const char* message;
    } cases[] = {
        {"transfer into a cash account", JournalWriter::ReceiptTransfer,
         doc("GM1", 10, "C1", "某人", "1", "应收货款"), "没有银行帐户对应!"},
        {"cash into the bank from a bank account", JournalWriter::ReceiptCashIntoBank,
         doc("GM2", 10, "B1", "B2户", "B2", "现金入行"), "没有现金帐户对应!"},
        {"internal transfer out of a cash account", JournalWriter::ReceiptInternalTransfer,
         doc("GM3", 10, "B1", "C1户", "C1", "内部往来"), "没有银行帐户对应!"},
        {"cash payment from a bank account", JournalWriter::PaymentCash,
         doc("PM1", 10, "B1", "某人", "1", "其他付款"), "没有该帐户, 请选择其他账户!"},
        {"withdrawal into a bank account", JournalWriter::PaymentWithdrawCash,
         doc("PM2", 10, "B1", "B2户", "B2", "提取现金"), "没有现金帐户对应!"},
        {"another organisation's account", JournalWriter::OrderPrepayment, doc("DH1", 10, "X1"),
         "订货单的收款帐号在本机构中不存在, 预收款不能记入日记帐!"},
        {"an unknown account", JournalWriter::ReceiptCash, doc("GM4", 10, "NOPE", "某人", "1", "应收货款"),
         "没有现金帐户对应!"},
    };
    // Each case names an account of the wrong type or organisation, or none that exists: a
    // transfer receipt needs a bank account, cash into the bank a cash counter account, an
    // internal transfer two bank accounts, a cash payment a cash account and a withdrawal a cash
    // counter account.
    for (const auto& c : cases) {
        try {
            money::post(conn(), c.writer, c.document);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": posted";
        } catch (const money::LedgerError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.what;
        }
    }
    // The refusals wrote nothing: every check happens before the first row, the two-row writers
    // included.
    EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), 0);
    const QMap<QString, double> unchanged{{QStringLiteral("C1"), 1000.5},
                                          {QStringLiteral("C2"), 80},
                                          {QStringLiteral("B1"), 2000},
                                          {QStringLiteral("B2"), 300},
                                          {QStringLiteral("X1"), 700}};
    for (auto it = unchanged.begin(); it != unchanged.end(); ++it)
        EXPECT_DOUBLE_EQ(balanceOf(it.key()), it.value()) << it.key().toStdString();

    // without a default cash account neither the cash sale nor the handover can book
    conn().exec(QStringLiteral("UPDATE Bas_帐户信息表 SET 默认标志=0"));
    // With every 默认标志 cleared there is no default cash account for organisation 18.
    EXPECT_FALSE(money::defaultCashAccount(conn(), kOrg).has_value());
    // Both writers depend on the default account; the document names no account, and both throw
    // before writing.
    for (JournalWriter writer : {JournalWriter::OutboundCashSale, JournalWriter::HandoverConfirmation})
        EXPECT_THROW(money::post(conn(), writer, sale("OL1", 10, "XS1")), money::LedgerError);
    EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), 0);
}

TEST_P(MoneyLedgerTest, bookingsGoWithTheCallersTransaction)
{
    addAccounts();
    {
        // Opened and never committed: leaving the block ends it without a commit, and the checks
        // below show the raise, the settlement and the posting all went back with it, so each
        // booking runs in the caller's transaction rather than one of its own.
        db::Transaction save(conn());
        const qint64 r = money::raiseReceivable(
            conn(), money::orderApprovalReceivable(QStringLiteral("K1"), QStringLiteral("DH1"), 100, 0));
        money::settleReceivables(conn(), kOrg, {{r, 100}});
        money::post(conn(), JournalWriter::ReceiptCash, doc("GM1", 100, "C1", "K1", "", "应收货款"));
        // the save fails after its bookings: nothing of them stays
    }
    EXPECT_EQ(count(QStringLiteral("Cas_应收款信息表")), 0);
    EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), 0);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("C1")), 1000.5);
}

// The balance is the last journal row's 余额, and each row's 余额 follows from the one before.
void expectJournalInvariant(db::Connection& c, const QString& account, double opening, int decimals)
{
    // Reads the account's rows in 序号 order, the order their balances must chain in.
    const db::RowSet rows =
        c.query(QStringLiteral("SELECT * FROM Cas_日记帐表 WHERE 账号=? Order By 序号"), {account});
    double running = opening;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Each row must equal the previous balance plus 借方金额 minus 贷方金额, within 1e-6.
        running = running + rows.field(i, QStringLiteral("借方金额")).asFloat() -
                  rows.field(i, QStringLiteral("贷方金额")).asFloat();
        ASSERT_NEAR(rows.field(i, QStringLiteral("余额")).asFloat(), running, 1e-6) << "row " << i;
        // The next row starts from this row's 余额 rounded to decimals places, as the stored balance
        // is: after 80 + 0.12345678 = 80.12345678 the next row would start from 80.1235.
        running = core::roundTo(rows.field(i, QStringLiteral("余额")).asFloat(), decimals);
    }
    const double stored =
        c.query(QStringLiteral("SELECT 账户余额 FROM Bas_帐户信息表 WHERE 账户编号=?"), {account})
            .field(0, QStringLiteral("账户余额"))
            .asFloat();
    // The stored balance must equal the last row's rounded 余额, or the opening balance when the
    // account has no rows.
    EXPECT_DOUBLE_EQ(stored, running);
}

TEST_P(MoneyLedgerTest, workstationsPostingToOneAccountAtOnceAllCount)
{
    addAccounts();
    // 1,000,000 is never reached by 60 payments of 1.25, so the receivable stays open and every
    // settlement is applied.
    const qint64 receivable = money::raiseReceivable(
        conn(), money::orderApprovalReceivable(QStringLiteral("K1"), QStringLiteral("DH1"), 1000000, 0));
    constexpr int kThreads = 4;
    constexpr int kPostings = 15;
    std::atomic<int> failures{0};
    // One slot per thread, written only by its own thread and read after join, so no lock is
    // needed.
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value so each thread keeps its own index; the rest by reference, all of
        // which outlives the joins.
        threads.emplace_back([&, t] {
            try {
                // each workstation its own connection, opened on its own thread
                std::unique_ptr<db::Connection> c = database().connect();
                for (int i = 0; i < kPostings; ++i) {
                    // A receipt settles the receivable and posts the money: half the
                    // workstations as one save, half each booking on its own.
                    std::optional<db::Transaction> save;
                    // Even-numbered threads (0 and 2) wrap each settlement and posting in one
                    // transaction; odd ones let each booking stand alone.
                    if (t % 2 == 0)
                        save.emplace(*c);
                    money::settleReceivables(*c, kOrg, {{receivable, 1.25}});
                    // i = 2, 5, 8, 11 and 14 post a payment of 0.5, five per thread; the other ten
                    // iterations post receipts of 1.25.
                    if (i % 3 == 2)
                        money::post(*c, JournalWriter::PaymentCash,
                                    doc("PM", 0.5, "C1", "P", "", "其他付款"));
                    else
                        money::post(*c, JournalWriter::ReceiptCash,
                                    doc("GM", 1.25, "C1", "K1", "", "应收货款"));
                    if (save)
                        save->commit();
                }
            } catch (const std::exception& e) {
                // An exception ends that thread's loop; its message is kept for the checks after
                // the joins.
                ++failures;
                errors[size_t(t)] = e.what();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const std::string& e : errors)
        EXPECT_TRUE(e.empty()) << e;
    ASSERT_EQ(failures.load(), 0);

    // 4 × (15 / 3) = 20 payments and 60 − 20 = 40 receipts, so C1 must end at 1000.5 + 40 × 1.25 −
    // 20 × 0.5 = 1040.5; an update lost between workstations would show here.
    const int payments = kThreads * (kPostings / 3);
    const int receipts = kThreads * kPostings - payments;
    EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), kThreads * kPostings);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("C1")), 1000.5 + receipts * 1.25 - payments * 0.5);
    // All amounts here have at most two decimals, so the chain holds at four; it fails if two
    // postings computed their 余额 from the same previous balance.
    expectJournalInvariant(conn(), QStringLiteral("C1"), 1000.5, 4);
    // Each of the 60 iterations settles 1.25, payment iterations included, so 已收金额 is 60 × 1.25 =
    // 75.
    EXPECT_DOUBLE_EQ(
        conn()
            .query(QStringLiteral("SELECT 已收金额 FROM Cas_应收款信息表 WHERE 序号=?"), {receivable})
            .field(0, QStringLiteral("已收金额"))
            .asFloat(),
        kThreads * kPostings * 1.25);
}

// Transfers between the same two bank accounts in opposite directions, from two workstations:
// neither may wait for an account the other holds while holding the one it waits for.
TEST_P(MoneyLedgerTest, opposingTransfersBetweenTwoAccountsDoNotDeadlock)
{
    addAccounts();
    constexpr int kTransfers = 25;
    std::vector<std::string> errors(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            try {
                std::unique_ptr<db::Connection> c = database().connect();
                // Thread 0 moves 10 into B1 from B2 and thread 1 moves 11 into B2 from B1, so each
                // names the two accounts in the opposite order.
                const char* own = t == 0 ? "B1" : "B2";
                const char* other = t == 0 ? "B2" : "B1";
                for (int i = 0; i < kTransfers; ++i) {
                    // One transaction per transfer, committed before the next, so both rows of a
                    // transfer commit together.
                    db::Transaction save(*c);
                    money::post(*c, JournalWriter::ReceiptInternalTransfer,
                                doc("GM", 10 + t, own, "", other, "内部往来"));
                    save.commit();
                }
            } catch (const std::exception& e) {
                errors[size_t(t)] = e.what();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const std::string& e : errors)
        EXPECT_TRUE(e.empty()) << e;
    // Two rows per transfer, 25 transfers on each of two threads: 100 rows.
    EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), 4 * kTransfers);
    // B1 gains 25 × 10 and loses 25 × 11, ending at 1975; B2 ends at 325.
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("B1")), 2000 + kTransfers * (10 - 11));
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("B2")), 300 + kTransfers * (11 - 10));
    expectJournalInvariant(conn(), QStringLiteral("B1"), 2000, 4);
    expectJournalInvariant(conn(), QStringLiteral("B2"), 300, 4);
}

// Instantiates the parameterised MoneyLedgerTest cases; TEST_P bodies run only through such an
// instantiation.
ERP_ON_EVERY_BACKEND(MoneyLedgerTest);

} // namespace
