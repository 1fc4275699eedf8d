// Receipts through their windows: what a saved receipt does to the receivables, the orders,
// the journal and the account balances, the saves that must change nothing, two
// workstations on one receivable, and the receipt and receivables queries with their exports.
#include "app/AppModule.h"
#include "core/ChooserBox.h"
#include "core/ColumnChooser.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/print/DocumentPrint.h"
#include "core/print/GridExport.h"
#include "core/services/MoneyLedger.h"
#include "finance/Cas_EnterGetMemoryForm.h"
#include "finance/Cas_FindGetMemoryForm.h"
#include "finance/Cas_FindMustGetMemoryForm.h"
#include "finance/Cas_ShowGetMemoryForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <functional>

namespace {

using namespace core;
using finance::Cas_EnterGetMemoryForm;

// The export's outside world in a temporary folder; the workbooks it would open are kept.
class ExportSandbox
{
public:
    // Points the print module's export settings at this object's temporary folder and replaces the
    // file opener with one that records the local path and reports success. Exports then write
    // their workbooks here, and a test can read the workbook back from opened instead of having it
    // shown.
    ExportSandbox()
    {
        auto& env = print::exportEnvironment();
        env.directory = m_dir.path();
        env.openFile = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
    }
    // Restores the export settings before the temporary folder is removed. Without this, a later
    // export in the same process would use a folder that no longer exists and a lambda whose
    // object is gone.
    ~ExportSandbox() { print::resetExportEnvironment(); }
    // Local paths of the workbooks the export asked to open, in call order. The tests expect
    // exactly one and read the front one.
    QStringList opened;

private:
    // Declared after opened, so it is destroyed first. Both members go only after the destructor
    // body has reset the export settings.
    QTemporaryDir m_dir;
};

// Window fixture for the receipt entry form. ERP_ON_EVERY_BACKEND at the end runs each of its
// tests once for every database backend.
class ReceiptTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Two clients of organisation 18. The client pick list's row 0 is expected to be C001
        // (华联超市), as the saved receipts' 单位编号 and 付款人 show.
        for (const auto& [number, name] : {std::pair{"C001", "华联超市"}, {"C002", "百货大楼"}})
            conn().insert(QStringLiteral("Bas_客户信息表"),
                          {{QStringLiteral("客户编号"), QString::fromUtf8(number)},
                           {QStringLiteral("客户名称"), QString::fromUtf8(name)},
                           {QStringLiteral("机构编号"), "18"}});
        // The first seed runs once per test. The table-driven test calls seed() again before each
        // case.
        seed();
    }
    void TearDown() override
    {
        // Pick lists are found by name through PickListForm::find. Deleting any still open keeps
        // one test's list from being found in the next test.
        for (const char* list : {"Pub_ListClientForm", "Pub_ListBankCodeForm", "Pub_ListMustGetListForm",
                                 "Pub_ListDataDictForm"})
            delete PickListForm::find(QString::fromUtf8(list));
        WindowTest::TearDown();
    }

    // Three accounts (cash 1000.00, two banks 5000.00 and 2000.00), two orders of C001 and
    // their open receivables (1000.00 and 180.00), nothing received yet.
    void seed()
    {
        // The tables are emptied before the inserts so that seed() can run again within one test.
        // Each case then starts from the same three balances and two open receivables.
        for (const char* table : {"Cas_日记帐表", "Cas_收款单主表", "Cas_收款单子表", "Cas_应收款信息表",
                                  "Pro_订货单主表", "Bas_帐户信息表"})
            conn().exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
        struct Account
        {
            const char *number, *name, *type;
            double balance;
        } accounts[] = {{"1001", "现金", "现金账户", 1000},
                        {"6222", "工行", "银行账户", 5000},
                        {"6333", "建行", "银行账户", 2000}};
        // 1001 is the only cash account; 6222 and 6333 are bank accounts. Choosing 1001 checks the
        // cash button, and any other account checks the transfer button.
        for (const Account& a : accounts)
            conn().insert(QStringLiteral("Bas_帐户信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("账户编号"), QString::fromUtf8(a.number)},
                           {QStringLiteral("账户名称"), QString::fromUtf8(a.name)},
                           {QStringLiteral("账户类型"), QString::fromUtf8(a.type)},
                           {QStringLiteral("账户余额"), a.balance}});
        // Each order gets a receivable with 对应单号 equal to its order number. Together the two come
        // to 1000 + 180 = 1180, the figure behind the over-amount warning in the 500 cases.
        for (const auto& [order, amount] : {std::pair{"PA20261201001", 1000.0}, {"PA20261201002", 180.0}}) {
            conn().insert(QStringLiteral("Pro_订货单主表"),
                          {{QStringLiteral("订单编号"), QString::fromUtf8(order)},
                           {QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("客户编号"), "C001"},
                           {QStringLiteral("总货款额"), amount},
                           {QStringLiteral("已收金额"), 0.0}});
            conn().insert(QStringLiteral("Cas_应收款信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("客户编号"), "C001"},
                           {QStringLiteral("日期"), QDate(2026, 12, 1)},
                           {QStringLiteral("对应单号"), QString::fromUtf8(order)},
                           {QStringLiteral("订单编号"), QString::fromUtf8(order)},
                           {QStringLiteral("单据金额"), amount},
                           {QStringLiteral("已收金额"), 0.0},
                           {QStringLiteral("单据类别"), QStringLiteral("订货单")},
                           {QStringLiteral("款项类别"), QStringLiteral("应收货款")}});
        }
    }

    qint64 receivable(const char* order)
    {
        // 序号 of the receivable for this document number. It is compared with the form's
        // receivableOf and is the key another workstation settles by.
        return value(QStringLiteral("Select 序号 From Cas_应收款信息表 Where 对应单号='%1'")
                         .arg(QString::fromUtf8(order)))
            .toLongLong();
    }

    // Picks rows of the open pick list at once, as the user selects them and presses 选择.
    QStringList pickRows(const char* component, const char* tag, QList<int> rows)
    {
        // The list must already be open; the caller has clicked the button that opens it.
        PickListForm* list = PickListForm::find(QString::fromUtf8(component));
        if (!list) {
            ADD_FAILURE() << component << " is not open";
            return {};
        }
        // The list knows which window opened it, so a pick reaches the form that asked for it.
        EXPECT_EQ(list->callerTag(), QString::fromUtf8(tag));
        QStringList shown;
        // Column 1 of every row before the pick, returned in list order.
        for (int r = 0; r < list->model()->rowCount(); ++r)
            shown << list->grid()->model()->index(r, 1).data().toString();
        // The current row first (it selects only itself), then the others added to it.
        list->grid()->setCurrentIndex(list->grid()->model()->index(rows.value(0), 0));
        for (int r : rows)
            list->grid()->selectionModel()->select(list->grid()->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The two pick-list layouts name their 选择 button differently.
        const char* choose = list->list().layout == PickLayout::A ? "RzToolButton2" : "ToolButton2";
        QTest::mouseClick(list->toolButton(QString::fromUtf8(choose)), Qt::LeftButton);
        settle();
        // Runs deferred deletes so that the list closed by 选择 is really gone. After this, find
        // returns null and TearDown does not delete it a second time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Gives focus back to the receipt window. Focus-driven handling such as leave() then acts
        // on the form, not the closed list.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        return shown;
    }

    // Null when the form's box for that column is not a line edit.
    QLineEdit* box(const char* column) { return qobject_cast<QLineEdit*>(w->box(column)); }
    QComboBox* kindBox() { return qobject_cast<QComboBox*>(w->box("款项类别")); }

    // 新建 with the account, the amount and the payer C001 from the client list.
    void newReceipt(const char* account, const char* amount)
    {
        // ToolButton1 is 新建. Account and amount are filled before the payer, because the form
        // refuses the receivables until amount and payer are set.
        click(w, "ToolButton1");
        w->accountBox()->setKey(QString::fromUtf8(account));
        box("收款金额")->setText(QString::fromUtf8(amount));
        QTest::mouseClick(w->payerBox()->button(), Qt::LeftButton);
        settle();
        pickRows("Pub_ListClientForm", "收款单录入", {0});
        // The quotes in the summary check that it reaches the header row and the journal's 摘要
        // exactly as typed.
        box("款项摘要")->setText(QStringLiteral("O'Neil 的'货款'"));
    }
    // The payer's receivables, these rows of the list picked at once.
    void pickReceivables(QList<int> rows)
    {
        // Opens the payer's receivables list. It does not open when the payer is missing, as the
        // new-receipt test shows.
        w->pickReceivables();
        pickRows("Pub_ListMustGetListForm", "收款单录入", rows);
    }

    // The rows of a statement, each "值|值|...".
    QStringList rowsOf(const QString& sql)
    {
        // Cells come through asString, so whole numbers read like "1000" and fractions like
        // "200.5", not in the form's two-decimal display.
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.field(i, r.columns().at(c)).asString();
            // A row "1001|现金|1000|0|2000|..." compares as one string, so a mismatch shows the
            // whole row.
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
    QStringList receivables()
    {
        return rowsOf(
            QStringLiteral("Select 对应单号, 已收金额, 完成标志 From Cas_应收款信息表 Order By 序号"));
    }
    QStringList orders()
    {
        return rowsOf(
            QStringLiteral("Select 订单编号, 已收金额, 完成标志 From Pro_订货单主表 Order By 订单编号"));
    }
    // What a failed save must leave as it was.
    QStringList ledgers() { return journal() + balances() + receivables() + orders(); }
    // Seeded state: no journal rows, the three balances, then the two receivables and the two
    // orders, each 已收金额 0 and 完成标志 0. Receivables and orders read alike because each receivable
    // carries its order's number.
    const QStringList kUntouched = {"1001|1000",         "6222|5000",         "6333|2000",
                                    "PA20261201001|0|0", "PA20261201002|0|0", "PA20261201001|0|0",
                                    "PA20261201002|0|0"};

    // The form under test. The table-driven test deletes and reopens it for each case.
    Cas_EnterGetMemoryForm* w = nullptr;
};

// The window as a table of cases, each from the same accounts and receivables.
TEST_P(ReceiptTest, ReceiptsSettleReceivablesMoveOrdersAndPostTheirJournalRows)
{
    // One saved or refused receipt. The expected rows are compared whole against journal(),
    // balances(), receivables() and orders().
    struct Case
    {
        const char* what;
        const char* account;
        const char* kind;         // 款项类别
        const char* total;        // 收款金额
        QList<int> picked;        // rows of the receivables list
        QList<double> paid;       // each line's 收款金额 typed over the open amount (0: kept)
        // With an account, row 2 of the bank code list is picked; the test expects it to be 6333.
        const char* payerAccount; // picked from the account list; none: typed "62'22-9"
        QStringList journal, balances, receivables, orders;
        const char* message; // the save's last message
    } cases[] = {
        {"1000 closes both",
         "1001",
         "应收货款",
         "1000",
         {0},
         {0},
         nullptr,
         {"1001|现金|1000|0|2000|62'22-9|应收货款"},
         {"1001|2000", "6222|5000", "6333|2000"},
         {"PA20261201001|1000|1", "PA20261201002|0|0"},
         {"PA20261201001|1000|1", "PA20261201002|0|0"},
         "收款单保存成功，并已记入对应的日记帐！"},
        {"975 closes the order only",
         "6222",
         "应收货款",
         "975",
         {0},
         {975},
         nullptr,
         {"6222|银行|975|0|5975|62'22-9|应收货款"},
         {"1001|1000", "6222|5975", "6333|2000"},
         {"PA20261201001|975|0", "PA20261201002|0|0"},
         {"PA20261201001|975|1", "PA20261201002|0|0"},
         "收款单保存成功，并已记入对应的日记帐！"},
        {"960 leaves both open",
         "6222",
         "应收货款",
         "960",
         {0},
         {960},
         nullptr,
         {"6222|银行|960|0|5960|62'22-9|应收货款"},
         {"1001|1000", "6222|5960", "6333|2000"},
         {"PA20261201001|960|0", "PA20261201002|0|0"},
         {"PA20261201001|960|0", "PA20261201002|0|0"},
         "收款单保存成功，并已记入对应的日记帐！"},
        {"two lines for 480 on 500",
         "6222",
         "应收货款",
         "500",
         {0, 1},
         {300, 0},
         nullptr,
         {},
         {"1001|1000", "6222|5000", "6333|2000"},
         {"PA20261201001|0|0", "PA20261201002|0|0"},
         {"PA20261201001|0|0", "PA20261201002|0|0"},
         "您所选择的单据的金额不等于您输入的收款单的金额！"},
        {"现金入行: cash out, bank in",
         "6222",
         "现金入行",
         "200",
         {0},
         {200},
         nullptr,
         {"1001|现金|0|200|800|6222|现金入行", "6222|银行|200|0|5200|1001|现金入行"},
         {"1001|800", "6222|5200", "6333|2000"},
         {"PA20261201001|200|0", "PA20261201002|0|0"},
         {"PA20261201001|200|0", "PA20261201002|0|0"},
         "收款单保存成功，并已记入对应的日记帐！"},
        {"内部往来: one bank to another",
         "6222",
         "内部往来",
         "180",
         {1},
         {0},
         "6333",
         {"6222|银行|180|0|5180|6333|内部往来", "6333|银行|0|180|1820|6222|内部往来"},
         {"1001|1000", "6222|5180", "6333|1820"},
         {"PA20261201001|0|0", "PA20261201002|180|1"},
         {"PA20261201001|0|0", "PA20261201002|180|1"},
         "收款单保存成功，并已记入对应的日记帐！"},
    };
    // Every case reseeds and reopens the form, so each one starts from kUntouched. Each case also
    // gets document number GM20261212001 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        delete w;
        w = open<Cas_EnterGetMemoryForm>();
        newReceipt(c.account, c.total);
        // The account alone decides the payment type: 1001 is cash, the bank accounts are
        // transfer.
        EXPECT_EQ(w->cashButton()->isChecked(), QByteArray(c.account) == "1001");
        EXPECT_EQ(w->transferButton()->isChecked(), QByteArray(c.account) != "1001");
        pickReceivables(c.picked);
        ASSERT_EQ(w->lines()->rowCount(), c.picked.size());
        // A 0 leaves the line at the open amount it got from the pick, for example 1000 for
        // PA20261201001.
        for (int r = 0; r < c.paid.size(); ++r)
            if (c.paid[r] != 0)
                w->lines()->setValue(r, QStringLiteral("收款金额"), c.paid[r]);
        if (c.payerAccount) {
            // Picking the payer's account from the bank list fills three things: 付款人账号 with the
            // account number, the payer box's text with the account name, and its key with the
            // client.
            w->pickHeader("付款人账号");
            pickRows("Pub_ListBankCodeForm", "收款单录入", {2});
            EXPECT_EQ(box("付款人账号")->text(), QString::fromUtf8(c.payerAccount));
            EXPECT_EQ(w->payerBox()->text(), QStringLiteral("建行"))
                << "the account's name, the client's key";
            EXPECT_EQ(w->payerBox()->key().toString(), QStringLiteral("C001"));
        } else {
            box("付款人账号")->setText(QStringLiteral("62'22-9"));
        }
        // leave() moves focus out of the kind box, which runs the form's handling of the chosen
        // kind before the save.
        kindBox()->setCurrentText(QString::fromUtf8(c.kind));
        leave(kindBox());
        // ToolButton3 is 保存.
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(journal(), c.journal);
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(receivables(), c.receivables);
        EXPECT_EQ(orders(), c.orders);
        // Only the refused case has no journal rows. The 1180 picked against 500 warned at the
        // pick, and the unequal 480 refused the save. The lines and the entry both stay, and no
        // header row is written.
        if (c.journal.isEmpty()) {
            EXPECT_TRUE(
                messages().contains(QStringLiteral("请注意, 您所选择单据的金额大于付款单的支付金额！")))
                << "1180.00 picked for 500.00";
            EXPECT_TRUE(w->entering()) << "the input stays";
            EXPECT_EQ(w->lines()->rowCount(), 2);
            EXPECT_EQ(count(QStringLiteral("Cas_收款单主表")), 0);
            continue;
        }
        EXPECT_FALSE(w->entering());
        // GM, then the date, then a three-digit count. The count restarts at 001 because every
        // case reseeded the receipt tables.
        EXPECT_EQ(w->documentNumber(), QStringLiteral("GM20261212001"));
        EXPECT_EQ(logTexts().value(0), QStringLiteral("录入收款单，收款单号是：GM20261212001"));
        // Empties the operation log so that logTexts().value(0) in the next case is that case's
        // own entry.
        conn().exec(QStringLiteral("Delete From Sys_操作流水表"));
    }
}

TEST_P(ReceiptTest, TheSavedReceiptHoldsWhatWasTypedAndItsLinesAndPrints)
{
    w = open<Cas_EnterGetMemoryForm>();
    // ToolButton5 is print. It refuses before anything has been saved, and it refuses again while
    // a receipt is being entered.
    click(w, "ToolButton5");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先新建并保存后再进行打印！"));
    newReceipt("6222", "1000");
    box("付款人账号")->setText(QStringLiteral("O'Brien 62'22"));
    box("备注")->setText(QStringLiteral("含'引号"));
    pickReceivables({0, 1});
    ASSERT_EQ(w->lines()->rowCount(), 2);
    EXPECT_EQ(w->lines()->value(0, QStringLiteral("应收金额")).toDouble(), 1000.0);
    EXPECT_EQ(w->lines()->value(1, QStringLiteral("收款金额")).toDouble(), 180.0);
    // 820 + 180 = 1000 matches the receipt amount, so the two-line save is accepted.
    w->lines()->setValue(0, QStringLiteral("收款金额"), 820);
    click(w, "ToolButton5");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先新建并保存后再进行打印！")) << "not while entering";
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();

    // 收款类型 is 转帐 because 6222 is a bank account. 复核人 stays empty, and 制单人 is the signed-in user.
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "Select 收款单号, 机构编号, 收款金额, 款项摘要, 账号, 单位编号, 付款人, 付款人账号, "
                  "收款类型, 制单人, 复核人, 备注, 款项类别 From Cas_收款单主表")),
              QStringList{QStringLiteral(
                  "GM20261212001|18|1000|O'Neil 的'货款'|6222|C001|华联超市|O'Brien 62'22|转帐|"
                  "系统管理员||含'引号|应收货款")});
    EXPECT_EQ(value(QStringLiteral("Select 日期 From Cas_收款单主表")).left(10),
              QStringLiteral("2026-12-12"));
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "Select 收款单号, 对应单号, 收款金额, 应收金额, 单据类型, 订单编号 From Cas_收款单子表 "
                  "Order By 序号")),
              (QStringList{QStringLiteral("GM20261212001|PA20261201001|820|1000|订货单|PA20261201001"),
                           QStringLiteral("GM20261212001|PA20261201002|180|180|订货单|PA20261201002")}));
    // One journal row for a bank receipt. Its 摘要 is "收到 ", the payer, the kind and the summary,
    // and its 对应账号 is the typed payer account.
    EXPECT_EQ(rowsOf(QStringLiteral("Select 摘要, 对应账号, 单据编号, 记帐员 From Cas_日记帐表")),
              QStringList{QStringLiteral(
                  "收到 华联超市应收货款O'Neil 的'货款'|O'Brien 62'22|GM20261212001|系统管理员")});

    // The print: the format row's statements for this receipt into the shipped template.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    // Selects the receipt's format row by report and template name and keys it to the saved
    // number. The shipped template comes from ERP_REPORTS_DIR.
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("收款单");
    job.templateName = QStringLiteral("收款单");
    job.keyColumn = QStringLiteral("收款单号");
    job.number = w->documentNumber();
    const print::Prepared report = print::prepareFormatRowPrint(conn(), job);
    ASSERT_TRUE(report);
    ASSERT_FALSE(report->isEmpty()) << "the template is shipped";
    QStringList printed;
    // Every text item of every page is collected so that the amounts and header texts can each be
    // looked for.
    for (const print::Report::Page& page : report->layout())
        for (const print::Report::Item& item : page)
            printed << item.text;
    for (const char* text : {"收款单号：GM20261212001", "付款人：华联超市", "PA20261201002", "820.00",
                             "1000.00", "收款金额：￥1000.00", "款项摘要：O'Neil 的'货款'"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text)))
            << text << " in " << printed.join(u'/').toStdString();
}

TEST_P(ReceiptTest, NewReceiptFollowsTheAccountAndAsksForAmountAndPayerBeforeTheLines)
{
    w = open<Cas_EnterGetMemoryForm>();
    click(w, "ToolButton1");
    EXPECT_EQ(box("收款单号")->text(), QStringLiteral("GM20261212001"));
    // The cursor is in 收款金额, whose 0.00 made way for the amount to be typed.
    EXPECT_TRUE(box("收款金额")->hasFocus());
    EXPECT_TRUE(box("收款金额")->text().isEmpty());
    EXPECT_EQ(kindBox()->currentText(), QStringLiteral("应收货款"));
    // A second 新建 while entering is refused; the open receipt stays as it was.
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您已经新建了一条记录, 请先完成该记录后再进行新建!"));

    // Moving into the lines grid before typing an amount brings the message and adds no empty
    // line.
    w->grid()->setFocus();
    settle();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先输入收款金额, 然后再进行对应的单据!"));
    EXPECT_EQ(w->lines()->rowCount(), 0) << "the grid offers no empty line";
    box("收款金额")->setText(QStringLiteral("100"));
    // An amount alone is not enough: without a payer the receivables list stays closed.
    w->pickReceivables();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择付款人后再选择其名下的单据!"));
    EXPECT_EQ(PickListForm::find(QStringLiteral("Pub_ListMustGetListForm")), nullptr);

    // 6222 first, then 1001, so each radio button is seen both checked and unchecked.
    for (const auto& [account, cash] : {std::pair{"6222", false}, {"1001", true}}) {
        w->accountBox()->setKey(QString::fromUtf8(account));
        EXPECT_EQ(w->cashButton()->isChecked(), cash) << account;
        EXPECT_EQ(w->transferButton()->isChecked(), !cash) << account;
    }
    // "现金入行": the organisation's cash account becomes the payer, by transfer.
    kindBox()->setCurrentText(QStringLiteral("现金入行"));
    leave(kindBox());
    EXPECT_TRUE(w->transferButton()->isChecked());
    EXPECT_EQ(w->payerBox()->text(), QStringLiteral("现金"));
    EXPECT_EQ(box("付款人账号")->text(), QStringLiteral("1001"));
    // A second cash account in the organisation. Leaving the kind box again now warns that only
    // the first is taken, and the test expects 1000 as that one.
    conn().insert(QStringLiteral("Bas_帐户信息表"),
                  {{QStringLiteral("机构编号"), "18"},
                   {QStringLiteral("账户编号"), "1000"},
                   {QStringLiteral("账户名称"), QStringLiteral("备用金")},
                   {QStringLiteral("账户类型"), QStringLiteral("现金账户")}});
    kindBox()->setFocus();
    leave(kindBox());
    EXPECT_EQ(
        messages().lastText(),
        QStringLiteral(
            "您所在的机构在系统中定义了一个以上的现金账户，系统只是将第一个读入，若不正确请自行填写！"));
    EXPECT_EQ(box("付款人账号")->text(), QStringLiteral("1000"));

    // The save's checks, in their order.
    struct Step
    {
        std::function<void()> before;
        const char* message;
    } steps[] = {
        {[&] { w->accountBox()->setKey(QString()); }, "请选择收款帐号，然后再进行保存！"},
        {[&] { w->accountBox()->setKey(QStringLiteral("6222")); }, "请输入款项摘要，然后再进行保存！"},
        {[&] { box("款项摘要")->setText(QStringLiteral("货款")); }, "请选择付款人，然后再进行保存！"},
    };
    // The payer filled in by 现金入行 is cleared, so the third check is reached.
    box("付款人")->clear();
    for (const Step& s : steps) {
        s.before();
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), QString::fromUtf8(s.message));
    }
    QTest::mouseClick(w->payerBox()->button(), Qt::LeftButton);
    settle();
    pickRows("Pub_ListClientForm", "收款单录入", {0});
    // With account, summary and payer all set, the last check is that the receipt has at least one
    // line.
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("收款单没有选择对应的送货单!"));
    EXPECT_EQ(count(QStringLiteral("Cas_收款单主表")), 0);

    // 撤消 drops the receipt; 收款帐号 and 款项类别 stay for the next one.
    click(w, "ToolButton4");
    EXPECT_FALSE(w->entering());
    EXPECT_TRUE(box("收款单号")->text().isEmpty());
    EXPECT_EQ(box("收款金额")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->accountBox()->key(), QStringLiteral("6222"));
}

TEST_P(ReceiptTest, AReceivableIsPickedOnceAndOneSettledElsewhereMeanwhileRefusesTheSave)
{
    w = open<Cas_EnterGetMemoryForm>();
    newReceipt("6222", "1000");
    pickReceivables({0});
    // The line carries the receivable's 序号, which the save uses to find it again.
    EXPECT_EQ(w->receivableOf(0), receivable("PA20261201001"));
    // The same receivable picked again is refused by its 序号; the single line stays.
    pickReceivables({0});
    EXPECT_EQ(messages().lastText(), QStringLiteral("该应收款已经选择过! 不能重复选择!!"));
    EXPECT_EQ(w->lines()->rowCount(), 1);

    // Another workstation receives the whole of it after the pick.
    auto other = secondConnection();
    // Closes the receivable on another connection after it was picked but before the save.
    other->exec(QStringLiteral(
        "Update Cas_应收款信息表 Set 已收金额=单据金额, 完成标志=1 Where 对应单号='PA20261201001'"));
    const QStringList before = ledgers();
    click(w, "ToolButton3");
    EXPECT_EQ(
        messages().lastText(),
        QStringLiteral("单据PA20261201001的应收款已被其他工作站收讫, 不能再收款! 请删除该行后再保存。"));
    EXPECT_TRUE(w->entering());
    // A refused save leaves the journal, the balances, the receivables and the orders exactly as
    // they were before the click.
    EXPECT_EQ(ledgers(), before);
    EXPECT_EQ(count(QStringLiteral("Cas_收款单主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Cas_收款单子表")), 0);
}

// The receivable comes to more than the receipt: the warning is up while the pick list is
// closed under it (a screen reader can do that). The line is taken, the window lives on and
// the receipt saves once its line is lowered to the amount.
TEST_P(ReceiptTest, PickListClosedWhileTheOverAmountWarningIsUpLeavesTheReceiptWhole)
{
    w = open<Cas_EnterGetMemoryForm>();
    newReceipt("6222", "500");
    const QString warning = QStringLiteral("请注意, 您所选择单据的金额大于付款单的支付金额！");
    bool closed = false;
    // Runs inside the display of the warning. It closes the still-open list and flushes deferred
    // deletes, so the pick finishes with its list already destroyed.
    messages().whileShowing(warning, [&] {
        PickListForm* list = PickListForm::find(QStringLiteral("Pub_ListMustGetListForm"));
        ASSERT_NE(list, nullptr) << "the warning comes while the list is still open";
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closed = PickListForm::find(QStringLiteral("Pub_ListMustGetListForm")) == nullptr;
    });
    pickReceivables({0});
    EXPECT_TRUE(closed);
    EXPECT_TRUE(messages().contains(warning));
    ASSERT_EQ(w->lines()->rowCount(), 1);
    EXPECT_EQ(w->receivableOf(0), receivable("PA20261201001"));
    // The line keeps the full 1000 open amount even though the warning was shown; it is lowered to
    // the receipt's 500 below.
    EXPECT_DOUBLE_EQ(w->lines()->value(0, QStringLiteral("收款金额")).toDouble(), 1000);

    w->lines()->setValue(0, QStringLiteral("收款金额"), 500);
    box("付款人账号")->setText(QStringLiteral("62'22-9"));
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("收款单保存成功，并已记入对应的日记帐！"));
    EXPECT_EQ(receivables().value(0), QStringLiteral("PA20261201001|500|0"));
}

TEST_P(ReceiptTest, TwoReceiptsAgainstOneReceivableFromTwoWorkstationsBothCount)
{
    w = open<Cas_EnterGetMemoryForm>();
    newReceipt("6222", "400");
    pickReceivables({0});
    w->lines()->setValue(0, QStringLiteral("收款金额"), 400);
    // The other workstation books 600 against the same receivable after this one picked it.
    auto other = secondConnection();
    {
        db::Transaction t(*other);
        // The other workstation records 600 against the receivable in its own committed
        // transaction.
        money::settleReceivables(*other, QStringLiteral("18"), {{receivable("PA20261201001"), 600}});
        t.commit();
    }
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    // 600 + 400 = 1000 makes the receivable complete. This shows the save adds its 400 to what is
    // in the table at save time, not to what it read at the pick.
    EXPECT_EQ(receivables().value(0), QStringLiteral("PA20261201001|1000|1")) << "600 + 400 closes it";
}

TEST_P(ReceiptTest, AMissingAccountOrAFailingLastStatementLeavesEverythingAndKeepsTheInput)
{
    w = open<Cas_EnterGetMemoryForm>();
    struct Case
    {
        // Each case is a payer account and kind that the save must refuse before anything is
        // written.
        const char *what, *account, *kind, *payerAccount, *message;
    } cases[] = {
        {"内部往来 to no account", "6222", "内部往来", "9999",
         "付款人帐号9999不是本机构的银行帐户, 不能内部往来!"},
        {"现金入行 from a bank account", "6222", "现金入行", "6333",
         "付款人帐号6333不是本机构的现金帐户, 不能现金入行!"},
        {"现金入行 into a cash account", "1001", "现金入行", "1001",
         "收款帐号1001不是本机构的银行帐户, 不能现金入行!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused save keeps the entry and its line, so only the first case creates a receipt
        // and picks row 1 (PA20261201002, 180). The later cases reuse them.
        if (!w->entering())
            newReceipt(c.account, "180");
        if (w->lines()->rowCount() == 0)
            pickReceivables({1});
        w->accountBox()->setKey(QString::fromUtf8(c.account));
        kindBox()->setCurrentText(QString::fromUtf8(c.kind));
        leave(kindBox());
        box("付款人账号")->setText(QString::fromUtf8(c.payerAccount));
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(ledgers(), kUntouched);
        EXPECT_EQ(count(QStringLiteral("Cas_收款单主表")), 0);
        EXPECT_TRUE(w->entering());
        EXPECT_EQ(w->lines()->rowCount(), 1);
    }

    // The database fails at the last statement of the save: the second account's balance.
    w->accountBox()->setKey(QStringLiteral("6222"));
    kindBox()->setCurrentText(QStringLiteral("内部往来"));
    box("付款人账号")->setText(QStringLiteral("6333"));
    const QString payer = w->payerBox()->text();
    {
        // Makes the balance update that would write 1820 fail. With 内部往来 from 6333, that is 2000 −
        // 180 for the second account, the last statement of the save.
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Bas_帐户信息表"),
                                    QStringLiteral("账户余额"), QStringLiteral("1820"));
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(ledgers(), kUntouched);
        EXPECT_EQ(count(QStringLiteral("Cas_收款单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Cas_收款单子表")), 0);
        // Nothing reaches the operation log either, because the whole save fails together.
        EXPECT_TRUE(logTexts().isEmpty());
        EXPECT_TRUE(w->entering());
        // The input survives the failure, so the same click saves once the database works again.
        EXPECT_EQ(w->payerBox()->text(), payer);
        EXPECT_EQ(w->lines()->rowCount(), 1);
    }
    // The failing writes are gone at the end of their scope. The same entry now saves and moves
    // 180 from 6333 to 6222.
    click(w, "ToolButton3");
    EXPECT_FALSE(w->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(balances(), (QStringList{"1001|1000", "6222|5180", "6333|1820"}));
}

// ---- the queries ----

class ReceiptQueryTest : public ReceiptTest
{
protected:
    // Two saved receipts: 1000 for PA20261201001, 180 for PA20261201002.
    void saveTwoReceipts()
    {
        // Both receipts are paid into cash account 1001. Row 0 is picked both times; the second
        // receipt holds PA20261201002, as the search below shows.
        w = open<Cas_EnterGetMemoryForm>();
        for (const auto& [amount, row] : {std::pair{"1000", 0}, {"180", 0}}) {
            newReceipt("1001", amount);
            pickReceivables({row});
            click(w, "ToolButton3");
            ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
        }
    }
    // The ASSERT returns only from this helper; the calling test goes on.
    static void press(QueryForm* q, const char* button)
    {
        QToolButton* b = q->toolButton(QString::fromUtf8(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QStringList shown(QueryForm* q, const char* column)
    {
        // The query model's values by column name, row by row.
        QStringList out;
        for (int r = 0; r < q->model()->rowCount(); ++r)
            out << q->model()->value(r, QString::fromUtf8(column)).toString();
        return out;
    }
    // The cells of a workbook's row, by the header row's labels.
    static QString cellUnder(const test::Cells& cells, int headerRow, int row, const QString& heading)
    {
        // Finds the column whose cell in headerRow reads heading. It then returns that column's
        // cell in row, or an empty string when the cell is absent.
        for (const auto& [at, text] : cells)
            if (at.first == headerRow && text == heading)
                return cells.count({row, at.second}) ? cells.at({row, at.second}) : QString();
        // A heading that is not found yields "<no heading>", so the failing comparison names the
        // missing heading.
        return QStringLiteral("<no %1>").arg(heading);
    }
};

TEST_P(ReceiptQueryTest, ReceiptQuerySearchesTheLinesNumbersShowsAReceiptAndExportsItsRows)
{
    saveTwoReceipts();
    auto* q = new finance::Cas_FindGetMemoryForm;
    std::unique_ptr<QWidget> keep(q);
    q->show();
    settle();
    EXPECT_EQ(shown(q, "收款单号"), (QStringList{"GM20261212001", "GM20261212002"}));
    // 1000 + 180 = 1180.00 over both receipts.
    EXPECT_EQ(q->footer()->text(), QStringLiteral("收款金额合计: 1180.00"));

    auto* chooser = q->findChild<ColumnChooser*>(QStringLiteral("ComboBox1"));
    // The search column is chosen from the lines table, not the header.
    ASSERT_TRUE(chooser->choose(QStringLiteral("Cas_收款单子表.订单编号")));
    // Surrounding spaces and part of a number still find PA20261201002's receipt.
    q->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral(" 01002 "));
    press(q, "ToolButton1");
    EXPECT_EQ(shown(q, "收款单号"), QStringList{"GM20261212002"});

    // 查看 opens the receipt's view.
    QSignalSpy opened(q, &QueryForm::openRequested);
    press(q, "ToolButton2");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("Cas_ShowGetMemoryForm"));
    finance::Cas_ShowGetMemoryForm view;
    // The view opens the receipt from that value, as the main window would pass it.
    view.applyExtras({{QStringLiteral("open"), opened.at(0).at(1)}});
    EXPECT_EQ(view.documentNumber(), QStringLiteral("GM20261212002"));
    EXPECT_TRUE(view.cashButton()->isChecked());
    EXPECT_EQ(view.payerBox()->text(), QStringLiteral("华联超市"));
    EXPECT_EQ(view.lines()->rowCount(), 1);
    EXPECT_EQ(view.lines()->value(0, QStringLiteral("收款金额")).toDouble(), 180.0);
    // The view does not offer 新建.
    EXPECT_FALSE(view.toolButton(QStringLiteral("ToolButton1"))->isVisibleTo(&view));
    EXPECT_EQ(qobject_cast<QLineEdit*>(view.box("收款金额"))->text(), QStringLiteral("180.00"));

    ExportSandbox sandbox;
    press(q, "ToolButton4");
    ASSERT_EQ(sandbox.opened.size(), 1) << messages().lastText().toStdString();
    // The sandbox's opened path holds the written workbook.
    const test::Cells cells = test::readWorkbook(sandbox.opened.front());
    EXPECT_EQ(cellUnder(cells, 1, 2, QStringLiteral("收款单号")), QStringLiteral("GM20261212002"));
    EXPECT_EQ(cellUnder(cells, 1, 2, QStringLiteral("收款金额")).toDouble(), 180.0);
    EXPECT_EQ(cellUnder(cells, 1, 2, QStringLiteral("付款人")), QStringLiteral("华联超市"));
    // Row 1 holds the headings and row 2 the single filtered receipt; nothing follows it.
    EXPECT_FALSE(cells.count({3, 1})) << "one row, no totals row";
}

TEST_P(ReceiptQueryTest, ReceivablesQueryChoosesStateAndClientExportsUnderItsTitlesAndOpensTheOrder)
{
    saveTwoReceipts();
    // C002 owes 300.5 and has received 100.0, leaving 200.5 open. This is the only row the open
    // filter keeps.
    conn().insert(QStringLiteral("Cas_应收款信息表"),
                  {{QStringLiteral("机构编号"), "18"},
                   {QStringLiteral("客户编号"), "C002"},
                   {QStringLiteral("日期"), QDate(2026, 12, 10)},
                   {QStringLiteral("对应单号"), "OL20261210001"},
                   {QStringLiteral("订单编号"), "SN001"},
                   {QStringLiteral("单据金额"), 300.5},
                   {QStringLiteral("已收金额"), 100.0},
                   {QStringLiteral("单据类别"), QStringLiteral("送货单")}});
    auto* q = new finance::Cas_FindMustGetMemoryForm;
    std::unique_ptr<QWidget> keep(q);
    q->show();
    settle();
    ExportSandbox sandbox;
    // Export is disabled until a query has run.
    EXPECT_FALSE(q->action(QStringLiteral("ToolButton2"))->isEnabled())
        << "nothing queried, nothing to export";
    press(q, "ToolButton1");
    EXPECT_EQ(shown(q, "对应单号"), (QStringList{"PA20261201001", "PA20261201002", "OL20261210001"}));
    EXPECT_EQ(q->footer()->text(),
              QStringLiteral("合计    单据金额: 1480.50    已收金额: 1280.00    应收款差额: 200.50"));
    // The open-only state leaves just the partly received row.
    q->openButton()->setChecked(true);
    press(q, "ToolButton1");
    EXPECT_EQ(shown(q, "对应单号"), QStringList{"OL20261210001"});
    EXPECT_EQ(shown(q, "应收差额"), QStringList{"200.5"});
    q->settledButton()->setChecked(true);
    QTest::mouseClick(q->clientBox()->button(), Qt::LeftButton);
    settle();
    PickListForm* clients = PickListForm::find(QStringLiteral("Pub_ListClientForm"));
    ASSERT_NE(clients, nullptr);
    // The same client list reports 应收款查询 as its caller here.
    EXPECT_EQ(clients->callerTag(), QStringLiteral("应收款查询"));
    // Row 1 of the client list is C002, whose name the export's 客户名称 shows.
    clients->grid()->setCurrentIndex(clients->model()->index(1, 0));
    QTest::mouseClick(clients->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    press(q, "ToolButton1");
    // Combines the settled-only state with client C002.
    EXPECT_TRUE(shown(q, "对应单号").isEmpty()) << "C002 has nothing settled";
    q->allButton()->setChecked(true);
    press(q, "ToolButton1");
    EXPECT_EQ(shown(q, "对应单号"), QStringList{"OL20261210001"});

    press(q, "ToolButton2");
    ASSERT_EQ(sandbox.opened.size(), 1) << messages().lastText().toStdString();
    const test::Cells cells = test::readWorkbook(sandbox.opened.front());
    // The title sits in row 1, and the date range in row 2, from 2026-11-12 to 2026-12-12, in the
    // locale's short format.
    EXPECT_EQ(cells.at({1, 3}), QStringLiteral("(应收款查询)"));
    EXPECT_EQ(cells.at({2, 2}), QLocale().toString(QDate(2026, 11, 12), QLocale::ShortFormat));
    EXPECT_EQ(cells.at({2, 3}), QStringLiteral("--至--"));
    EXPECT_EQ(cells.at({2, 4}), QLocale().toString(QDate(2026, 12, 12), QLocale::ShortFormat));
    // The headings are in row 3, so the one data row is row 4.
    EXPECT_EQ(cellUnder(cells, 3, 4, QStringLiteral("对应单号")), QStringLiteral("OL20261210001"));
    EXPECT_EQ(cellUnder(cells, 3, 4, QStringLiteral("客户名称")), QStringLiteral("百货大楼"));
    EXPECT_EQ(cellUnder(cells, 3, 4, QStringLiteral("应收款差额")).toDouble(), 200.5);
    EXPECT_FALSE(cells.count({5, 1})) << "one row, no totals row";

    // A double-click opens the order behind the row.
    QSignalSpy opened(q, &QueryForm::openRequested);
    // Column 1 of the first row. The cell is clicked first so the double-click lands on a current
    // row.
    const QRect cell = q->grid()->visualRect(q->model()->index(0, 1));
    QTest::mouseClick(q->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(q->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("Pro_ShowOrderFrom"));
    // The order is opened by 订单编号 (SN001), not by 对应单号.
    EXPECT_EQ(opened.at(0).at(1).toString(), QStringLiteral("SN001"));

    // The main window opens it by that name from the registry, and it shows the order asked for.
    static const bool registered = (app::registerModules(), true);
    (void)registered;
    // The registry is filled once per process by the static above, so this lookup finds the window
    // that openRequested named.
    const WindowFactory make = windowFactory(QStringLiteral("Pro_ShowOrderFrom"));
    ASSERT_TRUE(make);
    std::unique_ptr<QWidget> order(make());
    qobject_cast<FunctionWindow*>(order.get())
        ->applyExtras({{QStringLiteral("open"), QStringLiteral("PA20261201001")}});
    EXPECT_EQ(qobject_cast<DocumentEntryForm*>(order.get())->documentNumber(),
              QStringLiteral("PA20261201001"));
}

// Instantiates every test of both fixtures once per supported database backend.
ERP_ON_EVERY_BACKEND(ReceiptTest);
ERP_ON_EVERY_BACKEND(ReceiptQueryTest);

} // namespace
