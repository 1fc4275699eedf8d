// The money handover (entry books nothing, confirmation takes the money out of the default
// cash account once, in one transaction) and the cash and bank journals.
#include "core/ChooserBox.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/services/MoneyLedger.h"
#include "finance/CashForms.h"
#include "finance/FinanceModule.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QLabel>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <future>
#include <thread>

namespace {

using namespace core;
using finance::Cas_EnterGiveMemoryForm;
using finance::Cas_FindDiaryForm;
using finance::Cas_SureGiveMemoryForm;

// Shorthand that turns UTF-8 literals, such as the table and column names, into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class CashHandoverTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // registerWindows makes the finance windows openable by name. Two accounts follow: a
        // default cash account holding 2000 and a non-default one holding 100.
        finance::registerWindows();
        addAccount("1001", "现金", "现金账户", 2000, true);
        addAccount("6222", "工行", "银行账户", 100, false);
    }

    // Inserts an account of organisation 18. byDefault sets the default flag, which the handover
    // code uses to pick its cash account.
    void addAccount(const char* number, const char* name, const char* type, double balance, bool byDefault)
    {
        conn().insert(s("Bas_帐户信息表"), {{s("机构编号"), "18"},
                                            {s("账户编号"), s(number)},
                                            {s("账户名称"), s(name)},
                                            {s("账户类型"), s(type)},
                                            {s("账户余额"), balance},
                                            {s("默认标志"), byDefault ? 1 : 0}});
    }

    // Each row becomes its cells joined by |. Nulls are empty, and floating values go through
    // QString::number so 1500.0 reads 1500 on every backend.
    QStringList rows(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                cells << (v.isNull() ? QString()
                          : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble())
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QString balance() { return value(s("Select 账户余额 From Bas_帐户信息表 Where 账户编号='1001'")); }
    // Seven columns in serial order, so the last entry is the newest booking.
    QStringList journal()
    {
        return rows(s("Select 账号, 摘要, 借方金额, 贷方金额, 余额, 类别名称, 支付类型 From Cas_日记帐表 "
                      "Order By 序号"));
    }

    // A handover typed and saved in the entry window.
    Cas_EnterGiveMemoryForm* enterHandover(const QString& amount, const QString& giver,
                                           const QString& receiver)
    {
        // The entry window is opened once and reused, so later handovers go through the same
        // window and its list.
        if (!entry)
            entry = open<Cas_EnterGiveMemoryForm>();
        // ToolButton1 starts a new entry and ToolButton2 saves; the steps must come in this order.
        click(entry, "ToolButton1");
        EXPECT_TRUE(entry->entering());
        entry->amountBox()->clear();
        type(entry->amountBox(), amount);
        // Leaving the amount box recomputes the balance-after label.
        leave(entry->amountBox());
        entry->giverBox()->setText(giver);
        entry->receiverBox()->setText(receiver);
        // Messages are cleared so the caller reads only the save's message.
        messages().clear();
        click(entry, "ToolButton2");
        return entry;
    }

    Cas_EnterGiveMemoryForm* entry = nullptr;
};

// 500.00 handed over from 2,000.00 stores 1,500.00 and books nothing; the names are stored as
// typed. The checks stop the save.
TEST_P(CashHandoverTest, EntryStoresTheBalanceAfterAndBooksNothing)
{
    auto* w = open<Cas_EnterGiveMemoryForm>();
    entry = w;
    // Saving before starting a new entry writes nothing.
    click(w, "ToolButton2");
    EXPECT_EQ(count(s("Cas_款项交割记录表")), 0) << "保存 does nothing before 新建";
    click(w, "ToolButton1");
    // The label shows the default cash account's balance with two decimals.
    EXPECT_EQ(w->balanceLabel()->text(), s("2000.00"));
    click(w, "ToolButton2");
    // The required fields are checked in turn: amount, giver, receiver. Each missing one stops the
    // save with its own message; only the final save writes the single row checked below.
    EXPECT_EQ(messages().lastText(), s("请填入交出金额,然后再进行保存!"));
    type(w->amountBox(), s("500"));
    leave(w->amountBox());
    // 2000 − 500 gives 1500.00.
    EXPECT_EQ(w->afterLabel()->text(), s("1500.00"));
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(), s("请填入交出人姓名,然后再进行保存!"));
    w->giverBox()->setText(s("O'Brien"));
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(), s("请填入接收人姓名,然后再进行保存!"));
    w->receiverBox()->setText(s("张'三"));
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(), s("款项交割信息保存成功,请通知接受人确认!!"));
    EXPECT_FALSE(w->entering());
    EXPECT_EQ(rows(s("Select 交出金额, 余额, 交出人, 接收人, 确认标志, 机构编号 From Cas_款项交割记录表")),
              QStringList{s("500|1500|O'Brien|张'三|0|18")});
    // Entry leaves the account balance untouched; money moves only when the handover is confirmed.
    EXPECT_EQ(balance(), s("2000"));
    EXPECT_TRUE(journal().isEmpty());
    // The log names the signed-in user, not the giver typed.
    EXPECT_EQ(logTexts().last(), s("款项交割, 交出人: 系统管理员 接收人: 张'三 交割金额: 500"));
    // The window's list now shows the new, unconfirmed handover.
    EXPECT_EQ(w->model()->rowCount(), 1);
}

// Confirmed after a cash receipt of 300.00: the journal row takes 500.00 out against the balance
// of that moment; the confirmed row leaves the list.
TEST_P(CashHandoverTest, ConfirmationPostsAgainstTheBalanceOfItsMoment)
{
    enterHandover(s("500"), s("王五"), s("赵六"));
    // A cash receipt of 300, posted between entry and confirmation, raises the balance to 2300.
    // The handover row still stores 1500 from its entry.
    money::MoneyDocument receipt;
    receipt.number = s("SK001");
    receipt.date = Clock::today();
    receipt.account = s("1001");
    receipt.amount = 300;
    money::post(conn(), money::JournalWriter::ReceiptCash, receipt);
    auto* sure = open<Cas_SureGiveMemoryForm>();
    ASSERT_EQ(sure->model()->rowCount(), 1);
    messages().clear();
    // confirm(0) acts on the first listed handover and returns whether it was written.
    ASSERT_TRUE(sure->confirm(0)) << messages().lastText().toStdString();
    EXPECT_EQ(messages().lastText(), s("新建信息保存成功!"));
    // A credit of 500 against 2300 gives 1800, not the 1500 stored at entry.
    EXPECT_EQ(journal().last(), s("1001|交割现金款项|0|500|1800|现金|交出款项"));
    EXPECT_EQ(balance(), s("1800"));
    EXPECT_EQ(rows(s("Select 确认标志 From Cas_款项交割记录表")), QStringList{s("1")});
    EXPECT_TRUE(logTexts().last().startsWith(s("款项交割确认, 确认的序号: ")));
    EXPECT_TRUE(logTexts().last().endsWith(s(" 金额: 500")));
    // The list is read again after confirming, and the confirmed row is no longer in it.
    EXPECT_EQ(sure->model()->rowCount(), 0);
}

// Two lists showing one handover: the second confirmation is refused and nothing is posted
// twice. Without a default cash account nothing is written. A failure at any statement leaves
// everything as it was.
TEST_P(CashHandoverTest, ConfirmationIsOnceAndAllOrNothing)
{
    enterHandover(s("500"), s("王五"), s("赵六"));
    auto* first = open<Cas_SureGiveMemoryForm>();
    // A second list built outside the registry, standing for another workstation. runQuery loads
    // it.
    Cas_SureGiveMemoryForm second;
    second.runQuery();
    ASSERT_EQ(second.model()->rowCount(), 1);

    const QStringList before = journal();
    struct Failure
    {
        const char* operation;
        const char* table;
    };
    // Each write of a confirmation fails in turn: the handover flag update, the journal insert,
    // the balance update. After each, the journal, balance and flag must be unchanged, so all
    // three writes belong to one transaction.
    for (const Failure& f : {Failure{"UPDATE", "Cas_款项交割记录表"}, Failure{"INSERT", "Cas_日记帐表"},
                             Failure{"UPDATE", "Bas_帐户信息表"}}) {
        SCOPED_TRACE(std::string(f.operation) + " " + f.table);
        {
            // FailingWrites makes the given operation on the given table fail for as long as it
            // lives. Its scope ends before the checks, so the checks run with writes working
            // normally.
            test::FailingWrites failing(conn(), s(f.operation), s(f.table));
            messages().clear();
            EXPECT_FALSE(first->confirm(0));
        }
        EXPECT_EQ(messages().lastText(),
                  s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        EXPECT_EQ(journal(), before);
        EXPECT_EQ(balance(), s("2000"));
        EXPECT_EQ(rows(s("Select 确认标志 From Cas_款项交割记录表")), QStringList{s("0")});
    }

    // With no default cash account, confirmation is refused and the flag stays 0.
    conn().exec(s("Update Bas_帐户信息表 Set 默认标志=0"));
    messages().clear();
    EXPECT_FALSE(first->confirm(0));
    EXPECT_EQ(messages().lastText(), s("本机构没有设置默认现金帐户, 不能确认款项交割!"));
    EXPECT_EQ(rows(s("Select 确认标志 From Cas_款项交割记录表")), QStringList{s("0")});
    conn().exec(s("Update Bas_帐户信息表 Set 默认标志=1 Where 账户编号='1001'"));

    ASSERT_TRUE(first->confirm(0));
    messages().clear();
    // The second list still shows the row it read earlier. The refusal must come from the row's
    // stored state, not from that list.
    EXPECT_FALSE(second.confirm(0));
    EXPECT_TRUE(messages().lastText().contains(s("不能重复确认"))) << messages().lastText().toStdString();
    EXPECT_EQ(journal().size(), before.size() + 1);
    EXPECT_EQ(balance(), s("1500"));
    EXPECT_EQ(second.model()->rowCount(), 0) << "the refused list reads its rows again";
}

// Entry and confirmation take the same account when several carry the default flag: the
// lowest number.
TEST_P(CashHandoverTest, SeveralDefaultCashAccountsGiveTheLowest)
{
    // 0999 sorts before 1001, so both entry (balance 50.00) and confirmation (50 − 20 = 30) use
    // it.
    addAccount("0999", "备用金", "现金账户", 50, true);
    enterHandover(s("20"), s("王五"), s("赵六"));
    EXPECT_EQ(entry->balanceLabel()->text(), s("50.00"));
    auto* sure = open<Cas_SureGiveMemoryForm>();
    ASSERT_TRUE(sure->confirm(0));
    EXPECT_EQ(journal().last(), s("0999|交割现金款项|0|20|30|现金|交出款项"));
}

// The cash journal lists its account's cash rows in booking order with the running balance;
// F5 opens the receipt or the payment view of the row; 打印 of an empty result does nothing.
TEST_P(CashHandoverTest, JournalInBookingOrderAndF5)
{
    // Inserts journal rows directly, without the posting service, so the stored balances are
    // exactly the ones given.
    auto addRow = [&](const char* account, const char* ledger, const QDate& date, double in, double out,
                      double after, const char* document) {
        conn().insert(s("Cas_日记帐表"), {{s("机构编号"), "18"},
                                          {s("账号"), s(account)},
                                          {s("单据编号"), s(document)},
                                          {s("日期"), date},
                                          {s("摘要"), s("摘要")},
                                          {s("借方金额"), in},
                                          {s("贷方金额"), out},
                                          {s("余额"), after},
                                          {s("类别名称"), s(ledger)}});
    };
    const QDate today = Clock::today();
    addRow("1001", "现金", today, 100, 0, 2100, "SK1");
    // FK1 is inserted after SK1, so in booking order it lists second despite its earlier date.
    addRow("1001", "现金", today.addDays(-3), 0, 40, 2060, "FK1"); // booked later, dated earlier
    addRow("6222", "银行", today, 10, 0, 110, "SK2");
    addRow("1001", "现金", today.addDays(-40), 5, 0, 2065, "SK3"); // outside the span

    // Owned by a unique_ptr and destroyed at the end of the test.
    auto* cash = new Cas_FindDiaryForm(Cas_FindDiaryForm::Journal::Cash);
    std::unique_ptr<QWidget> owner(cash);
    cash->show();
    EXPECT_EQ(cash->model()->rowCount(), 0) << "nothing runs at opening";
    cash->query();
    // Only account 1001's two recent cash rows are listed: the bank row and the 40-day-old row are
    // left out.
    ASSERT_EQ(cash->model()->rowCount(), 2);
    EXPECT_EQ(cash->model()->value(0, s("余额")).toDouble(), 2100);
    EXPECT_EQ(cash->model()->value(1, s("余额")).toDouble(), 2060);
    // The sums cover only the listed rows: debit 100, credit 40.
    EXPECT_EQ(cash->model()->sum(s("借方金额")), 100);
    EXPECT_EQ(cash->model()->sum(s("贷方金额")), 40);

    // openDocument reports the view through openRequested, with the window name and document
    // number as its first two arguments.
    QSignalSpy opened(cash, &QueryForm::openRequested);
    EXPECT_TRUE(cash->openDocument(0));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), s("Cas_ShowGetMemoryForm"));
    EXPECT_EQ(opened.at(0).at(1).toString(), s("SK1"));
    messages().clear();
    // Whether a payment view is registered decides the expected result. Without one, openDocument
    // fails and leaves a message.
    const bool payView = bool(windowFactory(s("Cas_ShowPayMemoryForm")));
    EXPECT_EQ(cash->openDocument(1), payView);
    if (!payView) {
        EXPECT_FALSE(messages().lastText().isEmpty()) << "a clear word until the payment view exists";
    }

    auto* bank = new Cas_FindDiaryForm(Cas_FindDiaryForm::Journal::Bank);
    std::unique_ptr<QWidget> bankOwner(bank);
    bank->query();
    ASSERT_EQ(bank->model()->rowCount(), 1);
    EXPECT_EQ(bank->model()->value(0, s("单据编号")).toString(), s("SK2"));
    // Only the bank journal has the settlement currency column.
    EXPECT_GE(bank->model()->columnOf(s("结算货币")), 0);
    EXPECT_LT(cash->model()->columnOf(s("结算货币")), 0);

    conn().exec(s("Delete From Cas_日记帐表"));
    cash->query();
    EXPECT_EQ(cash->model()->rowCount(), 0);
    messages().clear();
    // Printing an empty result sends nothing through the message service.
    cash->printJournal();
    EXPECT_TRUE(messages().entries().isEmpty());
}

// Both journal templates print their rows, the account of the first row and the sums.
TEST_P(CashHandoverTest, JournalTemplatesPrintTheRows)
{
    // Templates come from the reports directory set at build time. The directory is reset to empty
    // at the end.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    for (const char* name : {"现金日记帐", "银行日记帐"}) {
        SCOPED_TRACE(name);
        conn().exec(s("Delete From Cas_日记帐表"));
        conn().insert(s("Cas_日记帐表"), {{s("机构编号"), "18"},
                                          {s("账号"), s("1001")},
                                          {s("日期"), Clock::today()},
                                          {s("摘要"), s("交割现金款项")},
                                          {s("借方金额"), 0.0},
                                          {s("贷方金额"), 1234.5},
                                          {s("余额"), 765.5},
                                          {s("类别名称"), s("现金")}});
        // prepareListPrint fills the named template with the query's rows; the last two arguments
        // are left empty.
        const print::Prepared report = print::prepareListPrint(
            s(name), conn().query(s("Select * From Cas_日记帐表 Order By 序号")), std::nullopt, {});
        ASSERT_TRUE(report);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.pdf"));
        ASSERT_TRUE(report->writePdf(path));
        QPdfDocument pdf;
        // The text of every page is read back. Amounts print with thousands separators and two
        // decimals, so 1234.5 appears as 1,234.50.
        pdf.load(path);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        for (const QString& expected : {s(name), s("1001"), s("交割现金款项"), s("1,234.50"), s("765.50")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    print::setTemplateDirectory(QString());
}

// Another workstation's work on the default cash account, booked and not yet committed while
// this one confirms: this one waits for it. What the other does is given as work on its own
// connection.
void whileAnotherWorkstationHolds(test::WindowTest& test, std::unique_ptr<db::Connection> other,
                                  const std::function<void(db::Connection&)>& work,
                                  const std::function<void()>& here)
{
    (void)test;
    // Tells the main thread whether the other work ran: true once it is done inside the still-open
    // transaction, false if it threw first.
    std::promise<bool> booked;
    std::thread thread([&] {
        bool told = false;
        try {
            db::Transaction transaction(*other);
            work(*other);
            booked.set_value(true);
            told = true;
            // The transaction stays open 300 ms after booking, so here() runs while the other
            // connection has not committed.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transaction.commit();
        } catch (...) {
            // A throw after set_value, such as from commit, must not set the promise again, since
            // a second set_value throws std::future_error inside the handler.
            if (!told)
                booked.set_value(false);
        }
    });
    // If the other work failed, the thread is joined and the failure reported, and here() is not
    // run.
    if (!booked.get_future().get()) {
        thread.join();
        ADD_FAILURE() << "the other workstation's work failed";
        return;
    }
    // here() runs while the other transaction is open; the thread is joined after it returns.
    here();
    thread.join();
}

// Two workstations confirming one handover post one row; a confirmation racing a cash receipt
// on the same account counts both.
TEST_P(CashHandoverTest, TwoWorkstationsOnOneAccount)
{
    enterHandover(s("500"), s("王五"), s("赵六"));
    auto* sure = open<Cas_SureGiveMemoryForm>();
    ASSERT_EQ(sure->model()->rowCount(), 1);
    // serial identifies the handover. The other workstation confirms it with a guarded update that
    // changes the row only while its flag is 0.
    const qint64 serial = sure->model()->value(0, s("序号")).toLongLong();
    whileAnotherWorkstationHolds(
        *this, secondConnection(),
        [serial](db::Connection& c) {
            // The 500 is posted only if this update changed exactly one row.
            if (c.exec(s("Update Cas_款项交割记录表 Set 确认标志=1 Where 序号=? And 确认标志=0"), {serial}) ==
                1) {
                money::MoneyDocument d;
                d.amount = 500;
                money::post(c, money::JournalWriter::HandoverConfirmation, d);
            }
        },
        [&] {
            messages().clear();
            // Confirming here meets the other's confirmation of the same handover and must be
            // refused.
            EXPECT_FALSE(sure->confirm(0));
        });
    EXPECT_TRUE(messages().lastText().contains(s("不能重复确认"))) << messages().lastText().toStdString();
    EXPECT_EQ(journal().size(), 1);
    // 2000 − 500 is taken out once.
    EXPECT_EQ(balance(), s("1500"));

    enterHandover(s("200"), s("王五"), s("赵六"));
    // Reloads the list so it shows the new 200 handover.
    sure->runQuery();
    ASSERT_EQ(sure->model()->rowCount(), 1);
    whileAnotherWorkstationHolds(
        *this, secondConnection(),
        [](db::Connection& c) {
            money::MoneyDocument receipt;
            receipt.number = s("SK009");
            receipt.date = Clock::today();
            receipt.account = s("1001");
            receipt.amount = 300;
            money::post(c, money::JournalWriter::ReceiptCash, receipt);
        },
        [&] { EXPECT_TRUE(sure->confirm(0)) << messages().lastText().toStdString(); });
    // The other's receipt, committed during this confirmation, is counted: 1500 + 300 − 200 =
    // 1600.
    EXPECT_EQ(balance(), s("1600")) << "1500 + 300 - 200";
    EXPECT_EQ(journal().last(), s("1001|交割现金款项|0|200|1600|现金|交出款项"));
}

ERP_ON_EVERY_BACKEND(CashHandoverTest);

} // namespace
