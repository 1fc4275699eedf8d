// Payments through their window: what a saved payment does to the payables, the journal and
// the account balances, the saves that must change nothing, and two workstations paying one
// payable from one account.
#include "core/ChooserBox.h"
#include "core/ColumnChooser.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/GridExport.h"
#include "core/print/ReportPreview.h"
#include "core/services/MoneyLedger.h"
#include "db/Connection.h"
#include "finance/Cas_EnterPayMemoryForm.h"
#include "finance/Cas_FindMustPayMemoryForm.h"
#include "finance/Cas_FindPayMemoryForm.h"
#include "finance/Cas_ShowPayMemoryForm.h"
#include "finance/CashForms.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

using namespace core;
using finance::Cas_EnterPayMemoryForm;

// Fixture for the payment windows. SetUp leaves one supplier, P001, plus the seeded accounts and
// payables. w is the entry window that the helpers type into and click.
class PaymentTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Every supplier is removed and only P001 is inserted, so row 0 of the provider list
        // picked by newPayment is P001. Its account number holds a quote, and that quote must
        // reach the journal's 对应账号 unchanged.
        conn().exec(QStringLiteral("Delete From Bas_供应商信息表"));
        conn().insert(QStringLiteral("Bas_供应商信息表"),
                      {{QStringLiteral("供应商编号"), "P001"},
                       {QStringLiteral("供应商名称"), QStringLiteral("宏达纸业")},
                       {QStringLiteral("帐号"), "88'01"},
                       {QStringLiteral("机构编号"), "18"}});
        seed();
    }
    void TearDown() override
    {
        // Pick lists are found by name and can outlive a test, so any that are still open are
        // deleted here; deleting the nullptr that find returns when none is open does nothing.
        for (const char* list : {"Pub_ListProviderForm", "Pub_ListBankCodeForm", "Pub_ListPayOutListForm",
                                 "Pub_ListDataDictForm"})
            delete PickListForm::find(QString::fromUtf8(list));
        WindowTest::TearDown();
    }

    // Accounts: cash 80.00, two banks 5000.00 and 2000.00, one of neither type; two open
    // payables of P001 (300.00 and 500.00 with 100.00 paid).
    void seed()
    {
        // The first test calls seed again before each case, so it empties the journal, both
        // payment tables, the payables and the accounts before inserting, and every case starts
        // from the same balances.
        for (const char* table :
             {"Cas_日记帐表", "Cas_付款单主表", "Cas_付款单子表", "Cas_应付款信息表", "Bas_帐户信息表"})
            conn().exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
        struct Account
        {
            const char *number, *name, *type;
            double balance;
        } accounts[] = {{"1001", "现金", "现金账户", 80},
                        {"6222", "工行", "银行账户", 5000},
                        {"6333", "建行", "银行账户", 2000},
                        {"7777", "备查", "其他账户", 0}};
        for (const Account& a : accounts)
            conn().insert(QStringLiteral("Bas_帐户信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("账户编号"), QString::fromUtf8(a.number)},
                           {QStringLiteral("账户名称"), QString::fromUtf8(a.name)},
                           {QStringLiteral("账户类型"), QString::fromUtf8(a.type)},
                           {QStringLiteral("账户余额"), a.balance}});
        // Inserts two payables of P001: the 001 note is open for all of its 300, and the 002 note
        // has 100 of its 500 paid, so 400 is open. 对应单号 is CG plus the note's last three digits,
        // so CG001 and CG002.
        for (const auto& [note, amount, paid] :
             {std::tuple{"LI20261201001", 300.0, 0.0}, {"LI20261201002", 500.0, 100.0}})
            conn().insert(
                QStringLiteral("Cas_应付款信息表"),
                {{QStringLiteral("机构编号"), "18"},
                 {QStringLiteral("供应商编号"), "P001"},
                 {QStringLiteral("入库单号"), QString::fromUtf8(note)},
                 {QStringLiteral("对应单号"), QStringLiteral("CG") + QString::fromUtf8(note).right(3)},
                 {QStringLiteral("日期"), QDate(2026, 12, 1)},
                 {QStringLiteral("单据金额"), amount},
                 {QStringLiteral("已付金额"), paid},
                 {QStringLiteral("完成标志"), 0}});
    }

    // Chooses rows in the named pick list as a user would. The first row becomes current, each
    // listed row is added to the selection, and the choose button that belongs to the list's
    // layout is clicked.
    QStringList pickRows(const char* component, QList<int> rows, const char* tag = "付款单录入")
    {
        PickListForm* list = PickListForm::find(QString::fromUtf8(component));
        if (!list) {
            ADD_FAILURE() << component << " is not open";
            return {};
        }
        // The list must have been opened by the window named by tag; that is 付款单录入 for goods
        // payments and 付款单录入_费用 for expense items.
        EXPECT_EQ(list->callerTag(), QString::fromUtf8(tag));
        list->grid()->setCurrentIndex(list->grid()->model()->index(rows.value(0), 0));
        for (int r : rows)
            list->grid()->selectionModel()->select(list->grid()->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const char* choose = list->list().layout == PickLayout::A ? "RzToolButton2" : "ToolButton2";
        QTest::mouseClick(list->toolButton(QString::fromUtf8(choose)), Qt::LeftButton);
        settle();
        // Deferred deletes are flushed so that a list closed by the choice is really gone before
        // the next PickListForm::find runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Focus goes back to the entry window, so the typing and clicks that follow reach it and
        // not the closed list.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        return {};
    }

    // Returns the line edit bound to a column of the entry window, or nullptr when that column's
    // box is another kind of widget.
    QLineEdit* box(const char* column) { return qobject_cast<QLineEdit*>(w->box(column)); }

    // 新建 with the account, the amount and the payee P001 from the provider list.
    void newPayment(const char* account, const char* amount, const char* kind = "应付货款")
    {
        // Clicking ToolButton1 starts a new payment. The account and the amount are typed, then
        // the payee is chosen from the provider list, which fills in the payee's name and account.
        click(w, "ToolButton1");
        w->accountBox()->setKey(QString::fromUtf8(account));
        box("付款金额")->setText(QString::fromUtf8(amount));
        QTest::mouseClick(w->payeeBox()->button(), Qt::LeftButton);
        settle();
        pickRows("Pub_ListProviderForm", {0});
        // The summary holds quotes, so the saved header, the journal summary and the print show
        // that it is stored as typed.
        box("款项摘要")->setText(QStringLiteral("O'Neil 的'货款'"));
        w->kindBox()->setCurrentText(QString::fromUtf8(kind));
        // Leaving the kind box runs whatever the window does when the kind is left; a case that
        // types a payee account does so only after this.
        leave(w->kindBox());
    }
    void pickPayables(QList<int> rows)
    {
        // Opens the list of open payables for the chosen payee and picks the given rows; picking a
        // payable that is already in the lines is refused there.
        w->pickPayables();
        pickRows("Pub_ListPayOutListForm", rows);
    }

    // Runs sql and returns each row as its cells joined by '|', so a whole table compares as one
    // list of strings. Numbers appear as asString gives them, for example 4987.5 and 300.
    QStringList rowsOf(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.field(i, r.columns().at(c)).asString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList journal()
    {
        return rowsOf(
            QStringLiteral("Select 账号, 类别名称, 借方金额, 贷方金额, 余额, 对应账号, 支付类型 From "
                           "Cas_日记帐表 Order By 序号"));
    }
    QStringList balances()
    {
        return rowsOf(QStringLiteral("Select 账户编号, 账户余额 From Bas_帐户信息表 Order By 账户编号"));
    }
    QStringList payables()
    {
        return rowsOf(
            QStringLiteral("Select 入库单号, 已付金额, 完成标志 From Cas_应付款信息表 Order By 序号"));
    }
    // Everything a save can change, in a fixed order: journal rows, then the balances, then the
    // payables; a refused or failed save must leave exactly kBalances + kPayables.
    QStringList ledgers() { return journal() + balances() + payables(); }
    // kBalances and kPayables are the state that seed leaves: the four starting balances, and the
    // payables paid 0 and 100, both open.
    const QStringList kBalances = {"1001|80", "6222|5000", "6333|2000", "7777|0"};
    const QStringList kPayables = {"LI20261201001|0|0", "LI20261201002|100|0"};

    // The entry window under test; the first test deletes it and opens a new one for each case, so
    // no input carries over.
    Cas_EnterPayMemoryForm* w = nullptr;
};

TEST_P(PaymentTest, PaymentsSettlePayablesAndPostTheirJournalRowsOrWriteNothing)
{
    // One save per case: the inputs, then the journal rows, balances and payables expected
    // afterwards, and the message shown. An empty journal marks a save that must be refused and
    // write nothing.
    struct Case
    {
        const char* what;
        const char* account;
        const char* kind;
        const char* total;
        QList<int> picked;
        QList<double> paid;       // each line's 支付金额 typed over the open amount (0: kept)
        const char* payeeAccount; // typed after the kind was left; none: as filled
        QStringList journal, balances, payables;
        const char* message;
    } cases[] = {
        {"300 closes the payable",
         "6222",
         "应付货款",
         "300",
         {0},
         {},
         nullptr,
         {"6222|银行|0|300|4700|88'01|应付货款"},
         {"1001|80", "6222|4700", "6333|2000", "7777|0"},
         {"LI20261201001|300|1", "LI20261201002|100|0"},
         "付款单保存成功，并已记入对应的日记帐！"},
        {"two lines, one paid in part",
         "6333",
         "应付货款",
         "450",
         {0, 1},
         {0, 150},
         nullptr,
         {"6333|银行|0|450|1550|88'01|应付货款"},
         {"1001|80", "6222|5000", "6333|1550", "7777|0"},
         {"LI20261201001|300|1", "LI20261201002|250|0"},
         "付款单保存成功，并已记入对应的日记帐！"},
        {"cash 50 of 80 leaves 30, no lines for 预付货款",
         "1001",
         "预付货款",
         "50",
         {},
         {},
         nullptr,
         {"1001|现金|0|50|30|88'01|预付货款"},
         {"1001|30", "6222|5000", "6333|2000", "7777|0"},
         kPayables,
         "付款单保存成功，并已记入对应的日记帐！"},
        {"其他付款 by transfer",
         "6222",
         "其他付款",
         "12.5",
         {},
         {},
         nullptr,
         {"6222|银行|0|12.5|4987.5|88'01|其他付款"},
         {"1001|80", "6222|4987.5", "6333|2000", "7777|0"},
         kPayables,
         "付款单保存成功，并已记入对应的日记帐！"},
        {"提取现金: cash in first, bank out",
         "6222",
         "提取现金",
         "1000",
         {},
         {},
         nullptr,
         {"1001|现金|1000|0|1080|6222|提取现金", "6222|银行|0|1000|4000|1001|提取现金"},
         {"1001|1080", "6222|4000", "6333|2000", "7777|0"},
         kPayables,
         "付款单保存成功，并已记入对应的日记帐！"},
        {"an account of neither type writes nothing",
         "7777",
         "其他付款",
         "10",
         {},
         {},
         nullptr,
         {},
         kBalances,
         kPayables,
         "没有该帐户, 请选择其他账户!"},
        {"lines' sum below the amount",
         "6222",
         "应付货款",
         "500",
         {0, 1},
         {0, 150},
         nullptr,
         {},
         kBalances,
         kPayables,
         "您所选择的单据的金额不等于您输入的付款单的金额！"},
        {"a goods payment without lines",
         "6222",
         "应付货款",
         "500",
         {},
         {},
         nullptr,
         {},
         kBalances,
         kPayables,
         "付款单没有选择对应的采购单"},
        {"提取现金 into a bank account",
         "6222",
         "提取现金",
         "100",
         {},
         {},
         "6333",
         {},
         kBalances,
         kPayables,
         "收款账号6333不是本机构的现金帐户, 不能提取现金!"},
        {"提取现金 out of a cash account",
         "1001",
         "提取现金",
         "10",
         {},
         {},
         nullptr,
         {},
         kBalances,
         kPayables,
         "支付账号1001不是本机构的银行帐户, 不能提取现金!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reseeds the tables and opens a fresh window; the first delete meets a nullptr
        // w and does nothing.
        seed();
        delete w;
        w = open<Cas_EnterPayMemoryForm>();
        newPayment(c.account, c.total, c.kind);
        // The transfer button follows the account type, and here every bank account number starts
        // with 6. For 提取现金 the button is checked whatever account is typed, until a cash account
        // is chosen.
        EXPECT_EQ(w->transferButton()->isChecked(),
                  QByteArray(c.account).startsWith('6') || QByteArray(c.kind) == "提取现金")
            << "the account's kind; 提取现金 by transfer until a cash account is chosen";
        // For 提取现金 the account is set again after the kind was chosen, so the save runs with the
        // account that the case names.
        if (QByteArray(c.kind) == "提取现金")
            w->accountBox()->setKey(QString::fromUtf8(c.account));
        if (!c.picked.isEmpty())
            pickPayables(c.picked);
        ASSERT_EQ(w->lines()->rowCount(), c.picked.size());
        // A zero keeps the open amount. In the second case the first line pays its 300 and the 150
        // typed over the second line's open 400 makes 450: account 6333 goes from 2000 − 450 =
        // 1550, and the second payable's paid goes 100 + 150 = 250 while it stays open.
        for (int r = 0; r < c.paid.size(); ++r)
            if (c.paid[r] != 0)
                w->lines()->setValue(r, QStringLiteral("支付金额"), c.paid[r]);
        // The payee account is typed only in the refusal of 提取现金 into 6333, which is a bank
        // account, not a cash account.
        if (c.payeeAccount)
            box("收款人账号")->setText(QString::fromUtf8(c.payeeAccount));
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(journal(), c.journal);
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(payables(), c.payables);
        // A refused save writes no header, no lines and no log entry, and the window stays in
        // entry so the user can correct the input.
        if (c.journal.isEmpty()) {
            EXPECT_TRUE(w->entering()) << "the input stays";
            EXPECT_EQ(count(QStringLiteral("Cas_付款单主表")), 0);
            EXPECT_EQ(count(QStringLiteral("Cas_付款单子表")), 0);
            EXPECT_TRUE(logTexts().isEmpty());
            continue;
        }
        EXPECT_FALSE(w->entering());
        // Each successful case saves into freshly emptied tables, so each one gets the first
        // number of the day, ending 001, and one log entry naming it.
        EXPECT_EQ(w->documentNumber(), QStringLiteral("PM20261212001"));
        EXPECT_EQ(logTexts().value(0), QStringLiteral("录入付款单，付款单号是：PM20261212001"));
        // seed does not empty the operation log, so it is cleared here; otherwise the next case's
        // logTexts checks would see this entry.
        conn().exec(QStringLiteral("Delete From Sys_操作流水表"));
    }
}

TEST_P(PaymentTest, TheSavedPaymentHoldsWhatWasTypedAndAFailingJournalWritesNothing)
{
    w = open<Cas_EnterPayMemoryForm>();
    // Clicking print before any payment has been saved is refused with a message.
    click(w, "ToolButton5");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先新建并保存后再进行打印！"));
    newPayment("6222", "300");
    // A payee account with quotes is typed over the one that was filled in; it has to survive the
    // failed save and be stored by the later one.
    box("收款人账号")->setText(QStringLiteral("O'Brien 88'02"));
    pickPayables({0});
    ASSERT_EQ(w->lines()->rowCount(), 1);
    w->lines()->setValue(0, QStringLiteral("备注"), QStringLiteral("含'引号"));
    {
        // Inside this scope every INSERT into the journal fails. The save must then leave the
        // balances, payables, header and lines as they were, keep the log empty, and keep every
        // typed value in the window.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Cas_日记帐表"));
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(ledgers(), kBalances + kPayables);
        EXPECT_EQ(count(QStringLiteral("Cas_付款单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Cas_付款单子表")), 0);
        EXPECT_TRUE(logTexts().isEmpty());
        EXPECT_TRUE(w->entering());
        EXPECT_EQ(w->lines()->rowCount(), 1);
        EXPECT_EQ(box("收款人账号")->text(), QStringLiteral("O'Brien 88'02"));
    }
    // With the failing writes gone, the same input saves on the next click.
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    // The saved header as typed: the quoted summary and payee account, payment type 转帐 for bank
    // account 6222, expense flag 0, and an empty 复核人.
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "Select 付款单号, 机构编号, 付款金额, 款项摘要, 账号, 单位编号, 收款人, "
                  "收款人账号, 付款类型, 费用标志, 制单人, 复核人, 款项类别 From Cas_付款单主表")),
              QStringList{
                  QStringLiteral("PM20261212001|18|300|O'Neil 的'货款'|6222|P001|宏达纸业|O'Brien 88'02|转帐|"
                                 "0|系统管理员||应付货款")});
    // One line ties CG001 and the 001 note to the payment, pays 300 of its 300, and keeps the
    // quoted remark.
    EXPECT_EQ(rowsOf(QStringLiteral("Select 付款单号, 对应单号, 入库单号, 支付金额, 单据金额, 款项类别, 备注 "
                                    "From Cas_付款单子表")),
              QStringList{QStringLiteral("PM20261212001|CG001|LI20261201001|300|300|应付货款|含'引号")});
    EXPECT_EQ(rowsOf(QStringLiteral("Select 摘要, 单据编号 From Cas_日记帐表")),
              QStringList{QStringLiteral("支付 宏达纸业应付货款O'Neil 的'货款'|PM20261212001")});

    // The print: the format row's statements for this payment into the shipped template.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    // The print reads the saved payment by 付款单号 and fills the template named 付款单 from the
    // directory that was just set.
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("付款单");
    job.templateName = QStringLiteral("付款单");
    job.keyColumn = QStringLiteral("付款单号");
    job.number = w->documentNumber();
    const print::Prepared report = print::prepareFormatRowPrint(conn(), job);
    // The template directory is reset before the assertions, so a failing ASSERT cannot leave it
    // set for later tests.
    print::setTemplateDirectory(QString());
    ASSERT_TRUE(report);
    ASSERT_FALSE(report->isEmpty()) << "the template is shipped";
    QStringList printed;
    for (const print::Report::Page& page : report->layout())
        for (const print::Report::Item& item : page)
            printed << item.text;
    // The expected texts include the amount in two decimals, both in the lines and after the
    // currency sign in the total.
    for (const char* text : {"付款单号：PM20261212001", "收款人：宏达纸业", "LI20261201001", "300.00",
                             "付款金额：￥300.00", "款项摘要：O'Neil 的'货款'"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text)))
            << text << " in " << printed.join(u'/').toStdString();
}

TEST_P(PaymentTest, APayableIsPickedOnceAndOneClosedElsewhereMeanwhileRefusesTheSave)
{
    w = open<Cas_EnterPayMemoryForm>();
    newPayment("6222", "300");
    pickPayables({0});
    // Picking the same payable a second time is refused with a message and adds no line.
    pickPayables({0});
    EXPECT_EQ(messages().lastText(), QStringLiteral("该应付款已经选择过! 不能重复选择!!"));
    EXPECT_EQ(w->lines()->rowCount(), 1);

    // A second connection acts as another workstation. It pays off the picked payable after this
    // window picked it.
    auto other = secondConnection();
    other->exec(QStringLiteral(
        "Update Cas_应付款信息表 Set 已付金额=单据金额, 完成标志=1 Where 入库单号='LI20261201001'"));
    const QStringList before = ledgers();
    // The save checks the payable again and refuses, naming the note. Nothing is written, and the
    // window stays in entry so the line can be deleted.
    click(w, "ToolButton3");
    EXPECT_EQ(
        messages().lastText(),
        QStringLiteral("入库单LI20261201001的应付款已被其他工作站付清, 不能再付款! 请删除该行后再保存。"));
    EXPECT_TRUE(w->entering());
    EXPECT_EQ(ledgers(), before);
    EXPECT_EQ(count(QStringLiteral("Cas_付款单主表")), 0);
}

TEST_P(PaymentTest, TwoWorkstationsPayingPartsOfOnePayableFromOneAccountBothCount)
{
    w = open<Cas_EnterPayMemoryForm>();
    // This workstation pays 100 of the second payable, which has 400 open, from account 6222.
    newPayment("6222", "100");
    pickPayables({1});
    w->lines()->setValue(0, QStringLiteral("支付金额"), 100);
    // The other workstation pays 250 of the same payable from the same account after the pick.
    auto other = secondConnection();
    {
        // The other workstation settles 250 of the same payable and posts it from 6222 inside one
        // transaction committed before this save. That takes 6222 from 5000 to 4750.
        db::Transaction t(*other);
        const qint64 row =
            value(QStringLiteral("Select 序号 From Cas_应付款信息表 Where 入库单号='LI20261201002'"))
                .toLongLong();
        money::settlePayables(*other, QStringLiteral("18"), {{row, 250}});
        money::MoneyDocument d;
        d.number = QStringLiteral("PM20261212901");
        d.date = QDate(2026, 12, 12);
        d.account = QStringLiteral("6222");
        d.party = QStringLiteral("宏达纸业");
        d.moneyKind = QStringLiteral("应付货款");
        d.amount = 250;
        money::post(*other, money::JournalWriter::PaymentTransfer, d);
        t.commit();
    }
    // The save must build on what is stored now, not on what was read at the pick: paid becomes
    // 100 + 250 + 100 = 450, still open, and 6222 goes from 4750 − 100 = 4650.
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(payables().value(1), QStringLiteral("LI20261201002|450|0")) << "100 + 250 + 100";
    EXPECT_EQ(balances().value(1), QStringLiteral("6222|4650"));
    // The newest journal row for 6222 carries the same 4650 as the account, so the two posts did
    // not overwrite each other.
    EXPECT_EQ(value(QStringLiteral("Select 余额 From Cas_日记帐表 Where 账号='6222' Order By 序号 Desc")),
              QStringLiteral("4650"));
}

// ---- the queries and the view ----

TEST_P(PaymentTest, PaymentQueryShowsEachPaymentOnceSearchesItsLinesAndOpensItsView)
{
    w = open<Cas_EnterPayMemoryForm>();
    // The first payment pays both payables, 300 + 400 = 700, so it has two lines.
    newPayment("6222", "700");
    pickPayables({0, 1});
    ASSERT_EQ(w->lines()->rowCount(), 2);
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    // The second payment pays 20 in cash as 其他付款 and has no lines.
    newPayment("1001", "20", "其他付款");
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    // An expense payment written by an older workstation: its lines are the expense lines.
    conn().insert(QStringLiteral("Cas_付款单主表"),
                  {{QStringLiteral("付款单号"), "PM20261212099"},
                   {QStringLiteral("机构编号"), "18"},
                   {QStringLiteral("日期"), QDate(2026, 12, 12)},
                   {QStringLiteral("付款金额"), 35.0},
                   {QStringLiteral("收款人"), QStringLiteral("运输队")},
                   {QStringLiteral("付款类型"), QStringLiteral("现金")},
                   {QStringLiteral("费用标志"), true},
                   {QStringLiteral("款项类别"), QStringLiteral("支付费用")}});
    // The expense payment written directly has its one line in the expense line table and none
    // among the goods lines.
    conn().insert(QStringLiteral("Cas_费用付款子表"), {{QStringLiteral("付款单号"), "PM20261212099"},
                                                       {QStringLiteral("费用名称"), QStringLiteral("运费")},
                                                       {QStringLiteral("生产单号"), "SC001"},
                                                       {QStringLiteral("金额"), 35.0},
                                                       {QStringLiteral("机构编号"), "18"}});

    auto* q = new finance::Cas_FindPayMemoryForm;
    // The query window is owned by keep, so it is deleted when the test ends, even after a failed
    // ASSERT.
    std::unique_ptr<QWidget> keep(q);
    q->show();
    settle();
    QStringList numbers;
    for (int r = 0; r < q->model()->rowCount(); ++r)
        numbers << q->model()->value(r, QStringLiteral("付款单号")).toString();
    // Each payment appears once: 001 despite its two lines, 002 with no lines, and 099 through its
    // expense line. The footer total is 700 + 20 + 35 = 755.
    EXPECT_EQ(numbers, (QStringList{"PM20261212001", "PM20261212002", "PM20261212099"}))
        << "two lines, one row; no lines, found";
    EXPECT_EQ(q->footer()->text(), QStringLiteral("合计    付款单数: 3    付款金额: 755.00"));
    auto* chooser = q->findChild<ColumnChooser*>(QStringLiteral("ComboBox1"));
    // Searching on a line column with ' 01002 ', spaces included, must find only the payment that
    // holds the second payable.
    ASSERT_TRUE(chooser->choose(QStringLiteral("Cas_付款单子表.入库单号")));
    q->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral(" 01002 "));
    QTest::mouseClick(q->toolButton(QStringLiteral("ToolButton1")), Qt::LeftButton);
    ASSERT_EQ(q->model()->rowCount(), 1);
    EXPECT_EQ(q->model()->value(0, QStringLiteral("付款单号")).toString(), QStringLiteral("PM20261212001"));

    // The export: the header row first, the row below it.
    QTemporaryDir dir;
    QStringList opened;
    // Exports go to the temporary directory, and opening a file only records its path, so nothing
    // outside the test is opened; the environment is reset straight after the click.
    print::exportEnvironment().directory = dir.path();
    print::exportEnvironment().openFile = [&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    };
    QTest::mouseClick(q->toolButton(QStringLiteral("ToolButton4")), Qt::LeftButton);
    print::resetExportEnvironment();
    ASSERT_EQ(opened.size(), 1) << messages().lastText().toStdString();
    const test::Cells cells = test::readWorkbook(opened.front());
    QString number;
    // Cells are keyed by (row, column). The value directly below the 付款单号 header in row 1 is the
    // exported payment number.
    for (const auto& [at, text] : cells)
        if (at.first == 1 && text == u"付款单号")
            number = cells.count({2, at.second}) ? cells.at({2, at.second}) : QString();
    EXPECT_EQ(number, QStringLiteral("PM20261212001")) << "headers in row 1, the row below";
    // Row 3 has no cell, so the file holds only the single row that the search left.
    EXPECT_FALSE(cells.count({3, 1})) << "one row";

    // The views: goods lines, or the expense lines of an expense payment.
    finance::Cas_ShowPayMemoryForm goods;
    // The open key loads a saved payment into the view. A payment by bank account shows as 转帐 with
    // its payee and its two goods lines.
    goods.applyExtras({{QStringLiteral("open"), QStringLiteral("PM20261212001")}});
    EXPECT_TRUE(goods.transferButton()->isChecked());
    EXPECT_EQ(goods.payeeBox()->text(), QStringLiteral("宏达纸业"));
    EXPECT_EQ(goods.lines()->rowCount(), 2);
    EXPECT_FALSE(goods.showsExpenses());
    finance::Cas_ShowPayMemoryForm expense;
    // The expense payment's view shows its expense lines in DBGrid1 instead of the goods lines.
    expense.applyExtras({{QStringLiteral("open"), QStringLiteral("PM20261212099")}});
    EXPECT_TRUE(expense.showsExpenses());
    auto* grid = expense.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("运费"));
}

TEST_P(PaymentTest, PayablesQueryChoosesStateAndProvider)
{
    // A second supplier is added with one settled payable of 40, so both the state choice and the
    // supplier choice have something to leave out.
    conn().insert(QStringLiteral("Bas_供应商信息表"),
                  {{QStringLiteral("供应商编号"), "P002"},
                   {QStringLiteral("供应商名称"), QStringLiteral("远东五金")},
                   {QStringLiteral("机构编号"), "18"}});
    conn().insert(QStringLiteral("Cas_应付款信息表"), {{QStringLiteral("机构编号"), "18"},
                                                       {QStringLiteral("供应商编号"), "P002"},
                                                       {QStringLiteral("入库单号"), "LI20261210001"},
                                                       {QStringLiteral("日期"), QDate(2026, 12, 10)},
                                                       {QStringLiteral("单据金额"), 40.0},
                                                       {QStringLiteral("已付金额"), 40.0},
                                                       {QStringLiteral("完成标志"), 1}});
    auto* q = new finance::Cas_FindMustPayMemoryForm;
    std::unique_ptr<QWidget> keep(q);
    q->show();
    settle();
    // Runs the query with the current choices and lists each row as note|supplier name.
    auto notes = [&] {
        QTest::mouseClick(q->toolButton(QStringLiteral("ToolButton1")), Qt::LeftButton);
        QStringList out;
        for (int r = 0; r < q->model()->rowCount(); ++r)
            out << q->model()->value(r, QStringLiteral("入库单号")).toString() + u'|' +
                       q->model()->value(r, QStringLiteral("供应商名称")).toString();
        return out;
    };
    EXPECT_EQ(notes(),
              (QStringList{"LI20261201001|宏达纸业", "LI20261201002|宏达纸业", "LI20261210001|远东五金"}));
    // Totals over all three rows: 300 + 500 + 40 = 840 billed and 0 + 100 + 40 = 140 paid.
    EXPECT_EQ(q->footer()->text(), QStringLiteral("合计    单据金额: 840.00    已付金额: 140.00"));
    // The radio buttons choose open, settled or all, and each run of the query reads the button
    // that is currently checked.
    q->openButton()->setChecked(true);
    EXPECT_EQ(notes(), (QStringList{"LI20261201001|宏达纸业", "LI20261201002|宏达纸业"}));
    q->settledButton()->setChecked(true);
    EXPECT_EQ(notes(), QStringList{"LI20261210001|远东五金"});
    q->allButton()->setChecked(true);
    // The supplier box's button opens the provider list tagged 应付款查询. Choosing its row 0 restricts
    // the query to P001's two payables, with all states chosen.
    QTest::mouseClick(q->clientBox()->button(), Qt::LeftButton);
    settle();
    PickListForm* providers = PickListForm::find(QStringLiteral("Pub_ListProviderForm"));
    ASSERT_NE(providers, nullptr);
    EXPECT_EQ(providers->callerTag(), QStringLiteral("应付款查询"));
    providers->grid()->setCurrentIndex(providers->model()->index(0, 0));
    QTest::mouseClick(providers->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    EXPECT_EQ(notes(), (QStringList{"LI20261201001|宏达纸业", "LI20261201002|宏达纸业"}));
    // This query window has no export button.
    EXPECT_EQ(q->toolButton(QStringLiteral("ToolButton2")), nullptr) << "no export";
    // A click first selects the cell, then a double-click on it asks to open the note's view. The
    // signal carries the view's window name and the note number.
    QSignalSpy opened(q, &QueryForm::openRequested);
    const QRect cell = q->grid()->visualRect(q->model()->index(0, 1));
    QTest::mouseClick(q->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(q->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("Lib_ShowInLibNoteForm"));
    EXPECT_EQ(opened.at(0).at(1).toString(), QStringLiteral("LI20261201001"));
}

// ---- expense payments ----

// An expense payment: its lines name expense items (typed or from the dictionary category
// 费用信息设置) and no payable; the header is flagged as an expense, the journal row worded as
// one, and any write failing leaves nothing. It prints through 费用单 and is found by the
// payment query and the cash journal. Entering one is a right apart from goods payments.
TEST_P(PaymentTest, AnExpensePaymentStoresItsLinesAndJournalRowInOneUnitOrNothing)
{
    // The expense entry window is held in w as well, so newPayment, box and pickRows act on it.
    auto* expense = open<finance::Cas_EnterExpensePayForm>();
    w = expense;
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("控制显示"))->isChecked());
    newPayment("1001", "50", "支付费用");
    // Its kind box offers only 支付费用.
    EXPECT_EQ(w->kindBox()->count(), 1);
    EXPECT_EQ(w->kindBox()->currentText(), QStringLiteral("支付费用"));

    // No line, then a line with an amount but no item, then lines not adding up.
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("费用付款单还没有录入费用明细，请先录入费用明细再进行保存！"));
    // appendLine returns the new line's index. The refusal names that line as 1 and the missing
    // 费用名称 column, because it has an amount but no item.
    const int first = w->appendLine();
    w->lines()->setValue(first, QStringLiteral("金额"), 20);
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), w->messages().unstoredAmount.arg(1).arg(QStringLiteral("费用名称")));
    // The item, production note and remark hold quotes so that the stored lines show they are kept
    // as typed. Their 20 is still short of the 50 entered, so this save is refused as well.
    w->lines()->setValue(first, QStringLiteral("费用名称"), QStringLiteral("O'Neil 运费"));
    w->lines()->setValue(first, QStringLiteral("生产单号"), QStringLiteral("SC'001"));
    w->lines()->setValue(first, QStringLiteral("备注"), QStringLiteral("含'引号"));
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("费用明细的金额合计不等于您输入的付款金额！"));
    // The second item from the dictionary: a double-click on the cell, as the user picks it.
    const int second = w->appendLine();
    // Picking in the item cell opens the dictionary's list of expense items, tagged 付款单录入_费用. 安装费
    // is looked up by name because its row is not fixed.
    w->pickInLine(second, "费用名称");
    settle();
    PickListForm* dictionary = PickListForm::find(QStringLiteral("Pub_ListDataDictForm"));
    ASSERT_NE(dictionary, nullptr);
    int fitting = -1;
    for (int r = 0; r < dictionary->model()->rowCount(); ++r)
        if (dictionary->model()->value(r, QStringLiteral("名称")).toString() == u"安装费")
            fitting = r;
    ASSERT_GE(fitting, 0) << "the organisation's expense items are offered";
    pickRows("Pub_ListDataDictForm", {fitting}, "付款单录入_费用");
    EXPECT_EQ(w->lines()->value(second, QStringLiteral("费用名称")).toString(), QStringLiteral("安装费"));
    // 20 + 30 = 50 now equals the payment, so nothing is left for a save to refuse.
    w->lines()->setValue(second, QStringLiteral("金额"), 30);
    EXPECT_EQ(count(QStringLiteral("Cas_付款单主表")), 0) << "every refusal comes before a write";

    // A failure at any write: nothing of the payment stays, and the input is kept.
    const struct
    {
        const char *operation, *table;
    } failures[] = {{"INSERT", "Cas_付款单主表"},
                    {"UPDATE", "Cas_付款单主表"},
                    {"INSERT", "Cas_费用付款子表"},
                    {"INSERT", "Cas_日记帐表"},
                    {"UPDATE", "Bas_帐户信息表"}};
    // Each write fails in turn. Every time, none of the payment stays, the ledgers match what seed
    // left, the log is empty, and both lines remain in the window.
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(f.operation) + " " + f.table);
        test::FailingWrites failing(conn(), QString::fromUtf8(f.operation), QString::fromUtf8(f.table));
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(ledgers(), kBalances + kPayables);
        EXPECT_EQ(count(QStringLiteral("Cas_付款单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Cas_费用付款子表")), 0);
        EXPECT_TRUE(logTexts().isEmpty());
        EXPECT_TRUE(w->entering());
        EXPECT_EQ(w->lines()->rowCount(), 2);
    }

    // With no write failing, the same input saves.
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    const QString number = w->documentNumber();
    EXPECT_EQ(number, QStringLiteral("PM20261212001"));
    // The header is saved with payment type 现金 for account 1001, expense flag 1 and kind 支付费用; the
    // lines are read back ordered by amount, 20 then 30.
    EXPECT_EQ(rowsOf(QStringLiteral("Select 付款单号, 付款金额, 账号, 收款人, 付款类型, 费用标志, 款项类别 "
                                    "From Cas_付款单主表")),
              QStringList{QStringLiteral("PM20261212001|50|1001|宏达纸业|现金|1|支付费用")});
    EXPECT_EQ(rowsOf(QStringLiteral("Select 付款单号, 费用名称, 生产单号, 金额, 机构编号, 备注 From "
                                    "Cas_费用付款子表 Order By 金额")),
              (QStringList{QStringLiteral("PM20261212001|O'Neil 运费|SC'001|20|18|含'引号"),
                           QStringLiteral("PM20261212001|安装费||30|18|")}));
    // An expense payment writes no goods lines and settles no payable.
    EXPECT_EQ(count(QStringLiteral("Cas_付款单子表")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Select 摘要, 单据编号 From Cas_日记帐表")),
              QStringList{QStringLiteral("支付费用 宏达纸业支付费用O'Neil 的'货款'|PM20261212001")});
    // One journal row credits the cash account: 80 − 50 = 30.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("1001|现金|0|50|30|88'01|支付费用")});
    EXPECT_EQ(balances(), (QStringList{"1001|30", "6222|5000", "6333|2000", "7777|0"}));
    EXPECT_EQ(payables(), kPayables) << "an expense settles no payable";
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("录入付款单，付款单号是：PM20261212001")});

    // 打印 after the save: the expense note's template with the expense lines.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    // Clicking ToolButton5 prints through the expense note's template; the preview is found as a
    // child of the window, and the template directory is reset right after the click.
    click(w, "ToolButton5");
    print::setTemplateDirectory(QString());
    auto* preview = w->findChild<print::ReportPreview*>();
    ASSERT_NE(preview, nullptr) << messages().lastText().toStdString();
    QStringList printed;
    for (const print::Report::Page& page : preview->report().layout())
        for (const print::Report::Item& item : page)
            printed << item.text;
    for (const char* text : {"费 用 单", "付款单号：PM20261212001", "O'Neil 运费", "安装费", "SC'001"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text)))
            << text << " in " << printed.join(u'/').toStdString();
    // The preview is deleted here once its texts are checked.
    delete preview;

    // Found by the payment query, and in the cash journal.
    auto* q = new finance::Cas_FindPayMemoryForm;
    std::unique_ptr<QWidget> keepQuery(q);
    q->show();
    settle();
    ASSERT_EQ(q->model()->rowCount(), 1);
    EXPECT_EQ(q->model()->value(0, QStringLiteral("付款单号")).toString(), number);
    EXPECT_EQ(q->model()->value(0, QStringLiteral("款项类别")).toString(), QStringLiteral("支付费用"));
    // The cash journal query lists the single journal row under the payment's number.
    auto* cash = new finance::Cas_FindDiaryForm(finance::Cas_FindDiaryForm::Journal::Cash);
    std::unique_ptr<QWidget> keepCash(cash);
    cash->show();
    cash->query();
    ASSERT_EQ(cash->model()->rowCount(), 1);
    EXPECT_EQ(cash->model()->value(0, QStringLiteral("单据编号")).toString(), number);

    // Entering an expense payment is a right of its own: withdrawn, goods payments go on.
    withdrawRight(QStringLiteral("费用付款录入"), QStringLiteral("新建"));
    messages().clear();
    click(w, "ToolButton1");
    EXPECT_FALSE(w->entering());
    EXPECT_FALSE(messages().lastText().isEmpty());
    delete expense;
    w = open<Cas_EnterPayMemoryForm>();
    click(w, "ToolButton1");
    EXPECT_TRUE(w->entering()) << messages().lastText().toStdString();
}

// Instantiates the TEST_P cases above; a parameterised test without an instantiation does not run.
ERP_ON_EVERY_BACKEND(PaymentTest);

} // namespace
