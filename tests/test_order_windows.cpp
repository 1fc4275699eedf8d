// The windows after order entry: the task list, editing, approval with its bookings, the
// query with its delete, the view, and the printed order; orders that another workstation
// approved meanwhile, and an approval that fails at its last statement.
#include "app/MenuTable.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "orders/Pro_CheckOrderForm.h"
#include "orders/Pro_EditOrderForm.h"
#include "orders/Pro_FindOrderForm.h"
#include "orders/Pro_ListOrderForm.h"
#include "orders/Pro_ShowOrderFrom.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using namespace core;
using namespace orders;

// The day's first order number, the one entry gives on the fixture's day.
const QString kOrder = QStringLiteral("PA20261212001");

class OrderWindowsTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Printing finds its templates in the directory named by ERP_REPORTS_DIR; TearDown resets
        // it to empty.
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        conn().insert(QStringLiteral("Bas_客户信息表"),
                      {{QStringLiteral("客户编号"), "C001"},
                       {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                       {QStringLiteral("店名"), QStringLiteral("城东店")},
                       {QStringLiteral("机构编号"), "18"}});
        // Account 6222 starts at a balance of 500, so each approval's journal balance can be
        // traced from it. 1001 is a second account at 0 that no order uses.
        conn().insert(QStringLiteral("Bas_帐户信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("账户编号"), "6222"},
                       {QStringLiteral("账户名称"), QStringLiteral("工行")},
                       {QStringLiteral("账户类型"), QStringLiteral("银行账户")},
                       {QStringLiteral("账户余额"), 500.0}});
        conn().insert(QStringLiteral("Bas_帐户信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("账户编号"), "1001"},
                       {QStringLiteral("账户名称"), QStringLiteral("现金")},
                       {QStringLiteral("账户类型"), QStringLiteral("现金账户")},
                       {QStringLiteral("账户余额"), 0.0}});
        for (int i = 1; i <= 3; ++i)
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("物料描述"), QStringLiteral("喷绘%1").arg(i)},
                           {QStringLiteral("规格"), QStringLiteral("%1m×1m").arg(i)},
                           {QStringLiteral("单位"), QStringLiteral("平方")},
                           {QStringLiteral("参考销价"), 12.5 * i}});
    }
    void TearDown() override
    {
        for (const char* list : {"Pub_ListClientForm", "Pub_ListMaterialInfoForm", "Pub_ListDataDictForm"})
            delete PickListForm::find(QString::fromUtf8(list));
        // Windows opened through window<>() are destroyed before the base teardown, and the
        // template directory is cleared for the tests that follow.
        m_others.clear();
        print::setTemplateDirectory(QString());
        WindowTest::TearDown();
    }

    // An order as entry stores it, dated two days ago: two lines of 40% and 60% of the total.
    void addOrder(const QString& number, double total, double prepayment, int approved = 0,
                  const QString& organisation = QStringLiteral("18"),
                  const QString& client = QStringLiteral("华联超市"), const QDate& day = QDate(2026, 12, 10))
    {
        // The header records the prepayment as 已收金额 too, with account 6222, rate 0, and 完成 and 生成
        // at 0, so only 审批标志 varies between orders.
        conn().insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), number},
                                                         {QStringLiteral("机构编号"), organisation},
                                                         {QStringLiteral("填单日期"), day},
                                                         {QStringLiteral("交活日期"), day.addDays(2)},
                                                         {QStringLiteral("客户编号"), "C001"},
                                                         {QStringLiteral("客户名称"), client},
                                                         {QStringLiteral("店名"), QStringLiteral("城东店")},
                                                         {QStringLiteral("制单人"), QStringLiteral("张三")},
                                                         {QStringLiteral("付款方式"), QStringLiteral("现结")},
                                                         {QStringLiteral("总货款额"), total},
                                                         {QStringLiteral("收款比率"), 0.0},
                                                         {QStringLiteral("预收款额"), prepayment},
                                                         {QStringLiteral("收款帐号"), QStringLiteral("6222")},
                                                         {QStringLiteral("已收金额"), prepayment},
                                                         {QStringLiteral("结算方式"), QStringLiteral("现金")},
                                                         {QStringLiteral("审批标志"), approved},
                                                         {QStringLiteral("完成标志"), 0},
                                                         {QStringLiteral("生成标志"), 0}});
        for (int i = 1; i <= 2; ++i)
            conn().insert(QStringLiteral("Pro_订货单子表"),
                          {{QStringLiteral("订单编号"), number},
                           {QStringLiteral("生产单号"), number + QStringLiteral("-0%1").arg(i)},
                           {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("制作内容"), QStringLiteral("喷绘%1").arg(i)},
                           {QStringLiteral("规格尺寸"), QStringLiteral("%1m×1m").arg(i)},
                           {QStringLiteral("单位"), QStringLiteral("平方")},
                           {QStringLiteral("数量"), 2.0 * i},
                           {QStringLiteral("单价"), total * 0.2 * (i == 1 ? 1 : 1.5) / i},
                           {QStringLiteral("金额"), total * (i == 1 ? 0.4 : 0.6)},
                           {QStringLiteral("工艺6"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("状态"), QStringLiteral("没有")}});
    }

    // A window of the order windows showing number, as a list's 选择 or a query's 查看 opens it.
    template <class W> W* window(const QString& number)
    {
        // The fixture owns the window through m_others, so a test can open several windows without
        // deleting them itself.
        auto* w = new W;
        m_others.emplace_back(w);
        w->resize(900, 560);
        w->show();
        // The window is shown and active before it loads, as one opened from a list would be, so
        // focus-driven behaviour matches real use.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        // The open extra loads the order into the window, the way a list's 选择 hands it over.
        w->applyExtras({{QStringLiteral("open"), number}});
        return w;
    }

    // The other workstation approves the order, as its approval window would.
    void approveElsewhere(const QString& number)
    {
        // A second connection stands for the other workstation, so the change reaches the database
        // outside this fixture's connection.
        const std::unique_ptr<db::Connection> other = secondConnection();
        const DocumentForm& form = Pro_CheckOrderForm::description();
        // The flag change and the bookings commit together in one transaction on that connection.
        db::runTransaction(*other, [&] {
            DocumentEntryForm::applyStateChange(*other, form, number, *form.approval);
            Pro_CheckOrderForm::bookApproval(*other, number);
        });
    }

    // Double-clicks row of the open pick list, after checking the tag it was opened with.
    void pickRow(QWidget* w, const char* component, const char* tag, int row)
    {
        // ASSERT here returns from this helper only. The tag shows which window and field opened
        // the list.
        PickListForm* list = PickListForm::find(QString::fromUtf8(component));
        ASSERT_NE(list, nullptr) << component;
        EXPECT_EQ(list->callerTag(), QString::fromUtf8(tag));
        const QPoint cell = list->grid()->visualRect(list->grid()->model()->index(row, 0)).center();
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
        settle();
        // Deferred deletions are delivered, so a list closed by deleteLater is gone before the
        // window is reactivated.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
    }

    // Each row as "列=值" in the order given.
    static QStringList rows(const db::RowSet& r, std::initializer_list<const char*> columns)
    {
        // One string per row, with each column as name=value in the given order. An empty result
        // gives an empty list.
        QStringList out;
        for (int row = 0; row < r.rowCount(); ++row) {
            QStringList cells;
            for (const char* c : columns)
                cells << QString::fromUtf8(c) + QLatin1Char('=') +
                             r.field(row, QString::fromUtf8(c)).asString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    QStringList rows(const QString& sql, std::initializer_list<const char*> columns)
    {
        return rows(conn().query(sql), columns);
    }
    // What the money ledgers and the receipts hold, to compare before and after.
    QStringList ledgers()
    {
        // A snapshot of the row counts in the four ledger tables, each account's balance and each
        // order's approval flag. Equal snapshots before and after show that nothing was booked or
        // kept.
        QStringList out;
        for (const char* table : {"Cas_收款单主表", "Cas_收款单子表", "Cas_应收款信息表", "Cas_日记帐表"})
            out << QStringLiteral("%1:%2").arg(QString::fromUtf8(table)).arg(count(QString::fromUtf8(table)));
        out << rows(QStringLiteral("Select * From Bas_帐户信息表 Order By 账户编号"),
                    {"账户编号", "账户余额"});
        out << rows(QStringLiteral("Select * From Pro_订货单主表 Order By 订单编号"),
                    {"订单编号", "审批标志"});
        return out;
    }

    bool approved(const QString& number)
    {
        // Reads the flag from the first row, with the number bound as a parameter.
        return conn()
            .query(QStringLiteral("Select 审批标志 From Pro_订货单主表 Where 订单编号=?"), {number})
            .field(0, QStringLiteral("审批标志"))
            .asBoolean();
    }

    static QStringList shown(QueryForm* w, const char* column = "订单编号")
    {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->value(r, QString::fromUtf8(column)).toString();
        return out;
    }
    static void clickTool(QueryForm* w, const char* button)
    {
        // Finds the button by name on the query window. A missing button fails and returns from
        // this helper.
        QToolButton* b = w->toolButton(QString::fromUtf8(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The text of the printed pages.
    QString printedText(QWidget* preview)
    {
        // Returns an empty text when the widget is not a report preview, including the null one a
        // refused print gives.
        auto* p = qobject_cast<print::ReportPreview*>(preview);
        if (!p)
            return QString();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("order.pdf"));
        // The report is written to a PDF in a temporary directory and read back page by page. The
        // directory is removed when it goes out of scope.
        EXPECT_TRUE(p->report().writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        // The preview is deleted here, so the caller must not use it afterwards.
        delete p;
        return text;
    }

    std::vector<std::unique_ptr<QWidget>> m_others;
};

// The three cases of a prepayment: part of the total, all of it, none. Each approval books
// exactly its rows, and the account's balance follows its journal.
TEST_P(OrderWindowsTest, ApprovalBooksTheReceiptTheReceivableAndTheJournalRow)
{
    // The balance goes 500 + 300 = 800 for the first order and 800 + 1000 = 1800 for the second,
    // and stays unchanged for the third, which has no prepayment. Only the fully prepaid order
    // (1000 of 1000) sets the receivable's 完成标志 to 1.
    struct Case
    {
        const char* number;
        double prepayment;
        const char* receivable;
        const char* journal; // none: no receipt and no journal row
        const char* balance;
    } cases[] = {
        {"PA20261212001", 300,
         "对应单号=PA20261212001 订单编号=PA20261212001 单据金额=1000 已收金额=300 完成标志=0 备注=预收货款",
         "账号=6222 单据编号=PA20261212001 摘要=收到预收款, 订货单号: PA20261212001 对应账号= 借方金额=300 "
         "贷方金额=0 余额=800 类别名称=银行 支付类型=预收货款 记帐员=系统管理员",
         "账户余额=800"},
        {"PA20261212002", 1000,
         "对应单号=PA20261212002 订单编号=PA20261212002 单据金额=1000 已收金额=1000 完成标志=1 备注=预收货款",
         "账号=6222 单据编号=PA20261212002 摘要=收到预收款, 订货单号: PA20261212002 对应账号= 借方金额=1000 "
         "贷方金额=0 余额=1800 类别名称=银行 支付类型=预收货款 记帐员=系统管理员",
         "账户余额=1800"},
        {"PA20261212003", 0,
         "对应单号=PA20261212003 订单编号=PA20261212003 单据金额=1000 已收金额=0 完成标志=0 "
         "备注=没有预收货款",
         nullptr, "账户余额=1800"},
    };
    for (const Case& c : cases) {
        const QString number = QString::fromUtf8(c.number);
        // Each order is added and opened separately, so the receipts counted before each case are
        // those of the earlier cases.
        addOrder(number, 1000, c.prepayment);
        Pro_CheckOrderForm* w = window<Pro_CheckOrderForm>(number);
        ASSERT_EQ(w->mode(), DocumentEntryForm::Mode::Approve);
        EXPECT_FALSE(w->box("客户编号")->isEnabled()) << "the header is only shown";
        const int journalBefore = count(QStringLiteral("Cas_日记帐表"));
        const int receiptsBefore = count(QStringLiteral("Cas_收款单主表"));

        // Answering no leaves the order as it is.
        messages().answer(false);
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), QStringLiteral("审核保存后的订货单将不能再修改, 继续吗？"));
        EXPECT_FALSE(approved(number));

        // Cleared so that the entries counted below come only from the second click: the question
        // and the completion message.
        messages().clear();
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), QStringLiteral("订货单审核保存完成, 可以打印订货单,或关闭窗口!"))
            << c.number;
        // Said in a message box, the only thing the approval says after its question.
        ASSERT_EQ(messages().entries().size(), 2);
        EXPECT_EQ(messages().entries().back().kind, MessageService::Kind::Message);
        EXPECT_TRUE(approved(number));
        // The receivable carries the whole order total, with the prepayment as already received.
        // Its 备注 says whether there was a prepayment.
        EXPECT_EQ(rows(QStringLiteral("Select * From Cas_应收款信息表 Where 订单编号='%1'").arg(number),
                       {"对应单号", "订单编号", "单据金额", "已收金额", "完成标志", "备注"}),
                  QStringList{QString::fromUtf8(c.receivable)});
        EXPECT_EQ(rows(QStringLiteral("Select * From Cas_应收款信息表 Where 订单编号='%1'").arg(number),
                       {"机构编号", "客户编号", "单据类别", "款项类别"}),
                  QStringList{QStringLiteral("机构编号=18 客户编号=C001 单据类别=订货单 款项类别=应收货款")});
        EXPECT_EQ(
            conn()
                .query(QStringLiteral("Select 日期 From Cas_应收款信息表 Where 订单编号='%1'").arg(number))
                .field(0, QStringLiteral("日期"))
                .asDate(),
            QDate(2026, 12, 12))
            << "the receivable is booked today";
        const QStringList journal =
            rows(QStringLiteral("Select * From Cas_日记帐表 Where 单据编号='%1'").arg(number),
                 {"账号", "单据编号", "摘要", "对应账号", "借方金额", "贷方金额", "余额", "类别名称",
                  "支付类型", "记帐员"});
        if (c.journal) {
            EXPECT_EQ(journal, QStringList{QString::fromUtf8(c.journal)});
            const db::RowSet receipt = conn().query(
                QStringLiteral("Select * From Cas_收款单主表 Where 款项摘要='预收款, 订货单号: %1'")
                    .arg(number));
            ASSERT_EQ(receipt.rowCount(), 1);
            const QString receiptNumber = receipt.field(0, QStringLiteral("收款单号")).asString();
            // A receipt number is GM, the day, and the day's running count padded to three digits;
            // the first receipt is GM20261212001.
            EXPECT_EQ(receiptNumber,
                      QStringLiteral("GM20261212%1").arg(receiptsBefore + 1, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(
                rows(receipt, {"机构编号", "收款金额", "账号", "单位编号", "付款人", "付款人账号", "收款类型",
                               "制单人", "复核人", "备注", "款项类别"}),
                QStringList{QStringLiteral("机构编号=18 收款金额=%1 账号=6222 单位编号= 付款人=华联超市 "
                                           "付款人账号= 收款类型=预收货款 制单人=系统管理员 复核人= 备注= "
                                           "款项类别=预收货款")
                                .arg(c.prepayment)});
            EXPECT_EQ(receipt.field(0, QStringLiteral("日期")).asDate(), QDate(2026, 12, 10))
                << "the order's date";
            // The receipt line ties the receipt to the order, with the prepayment as both the
            // received and the due amount.
            EXPECT_EQ(
                rows(QStringLiteral("Select * From Cas_收款单子表 Where 收款单号='%1'").arg(receiptNumber),
                     {"对应单号", "收款金额", "应收金额", "单据类型", "订单编号", "备注"}),
                QStringList{QStringLiteral(
                                "对应单号=%1 收款金额=%2 应收金额=%2 单据类型=订货单 订单编号=%1 备注=预收款")
                                .arg(number)
                                .arg(c.prepayment)});
        } else {
            // Without a prepayment no receipt and no journal row are written, and the totals
            // confirm nothing was added anywhere.
            EXPECT_TRUE(journal.isEmpty());
            EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), journalBefore);
            EXPECT_EQ(count(QStringLiteral("Cas_收款单主表")), receiptsBefore);
        }
        EXPECT_EQ(
            rows(QStringLiteral("Select 账户余额 From Bas_帐户信息表 Where 账户编号='6222'"), {"账户余额"}),
            QStringList{QString::fromUtf8(c.balance)});
        // Each approval logs its order number.
        EXPECT_EQ(logTexts().last(), QStringLiteral("订货单审核, 订单编号: ") + number);
        // After approving, the window turns to View mode.
        EXPECT_EQ(w->mode(), DocumentEntryForm::Mode::View);
        EXPECT_FALSE(w->command(QStringLiteral("ToolButton3"))->isEnabled()) << "approved once";
    }
}

// A database error at the approval's last statement (the account's new balance) undoes the
// flag, the receipt, the receivable and the journal row; the window stays ready to try again.
// An order whose prepayment is negative is refused before anything is booked.
TEST_P(OrderWindowsTest, AnApprovalThatFailsOrIsRefusedLeavesEverythingAsItWas)
{
    // This order's prepayment of -50 is what the refusal further down is about.
    addOrder(kOrder, 1000, 300);
    addOrder(QStringLiteral("PA20261212002"), 1000, -50);
    const QStringList before = ledgers();

    Pro_CheckOrderForm* w = window<Pro_CheckOrderForm>(kOrder);
    {
        // The update fails only when it sets 账户余额 to 800.0000, the 500 + 300 balance, which is the
        // approval's last statement. Everything booked before it must roll back.
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Bas_帐户信息表"),
                                    QStringLiteral("账户余额"), QStringLiteral("800.0000"));
        click(w, "ToolButton3");
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(ledgers(), before);
        EXPECT_TRUE(logTexts().isEmpty());
        // The window stays in Approve mode, so the same click can succeed once the failure is
        // gone.
        EXPECT_EQ(w->mode(), DocumentEntryForm::Mode::Approve);
    }
    // Without the failure, the retry books exactly one journal row.
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("订货单审核保存完成, 可以打印订货单,或关闭窗口!"));
    EXPECT_EQ(count(QStringLiteral("Cas_日记帐表")), 1);

    const QStringList booked = ledgers();
    // The refusal comes before any booking, so the ledgers still match the snapshot taken after
    // the first approval.
    Pro_CheckOrderForm* negative = window<Pro_CheckOrderForm>(QStringLiteral("PA20261212002"));
    click(negative, "ToolButton3");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("订货单PA20261212002的预收款额是负数, 审批不能生成应收款, 请先修改订货单!"));
    EXPECT_EQ(ledgers(), booked);
    EXPECT_EQ(negative->mode(), DocumentEntryForm::Mode::Approve);
}

// The other workstation approves the order after this one loaded it: the approval here books
// nothing a second time, and neither the editing window nor the query's delete touch it.
TEST_P(OrderWindowsTest, AnOrderApprovedElsewhereAfterLoadingIsRefusedEverywhere)
{
    addOrder(kOrder, 1000, 300);
    // All three windows load the order before it is approved elsewhere.
    Pro_CheckOrderForm* check = window<Pro_CheckOrderForm>(kOrder);
    Pro_EditOrderForm* edit = window<Pro_EditOrderForm>(kOrder);
    auto* find = open<Pro_FindOrderForm>();
    ASSERT_EQ(shown(find), QStringList{kOrder});

    approveElsewhere(kOrder);
    // The approval elsewhere booked one receivable. This snapshot is what every refusal below must
    // leave unchanged.
    const QStringList booked = ledgers();
    ASSERT_EQ(count(QStringLiteral("Cas_应收款信息表")), 1);

    // The approval window checks the stored flag when saving, not the state it loaded, and refuses
    // to book a second time.
    click(check, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("本订货单已审核保存过, 不用重复保存!"));
    EXPECT_EQ(ledgers(), booked) << "one receivable, one receipt, one journal row";

    // A changed remark is refused as well. The stored 备注 stays empty, as addOrder left it.
    qobject_cast<QLineEdit*>(edit->box("备注"))->setText(QStringLiteral("改了"));
    click(edit, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("本订货单已经被审批通过, 不能再修改!"));
    EXPECT_EQ(value(QStringLiteral("Select 备注 From Pro_订货单主表")), QString());
    EXPECT_TRUE(approved(kOrder));

    // Deleting the approved order is refused; the header, both lines and the log stay as they
    // were.
    find->grid()->selectRow(0);
    clickTool(find, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("该订单已被审批通过, 不能删除该订单!"));
    EXPECT_EQ(count(QStringLiteral("Pro_订货单主表")), 1);
    EXPECT_EQ(count(QStringLiteral("Pro_订货单子表")), 2);
    EXPECT_TRUE(logTexts().isEmpty());
}

// Editing: the editing window's own tags, lines renumbered from 01, the prepayment rules of
// entry, every flag back to 0, a remark stored as typed; the window goes on showing the order.
TEST_P(OrderWindowsTest, EditingRewritesTheOrderWithTheEntryRules)
{
    addOrder(kOrder, 1000, 300);
    // The flags are set to 1 first, so the save can be seen to put them back to 0.
    conn().exec(QStringLiteral("Update Pro_订货单主表 Set 生成标志=1, 完成标志=1"));
    Pro_EditOrderForm* w = window<Pro_EditOrderForm>(kOrder);
    ASSERT_EQ(w->mode(), DocumentEntryForm::Mode::Modify);
    EXPECT_EQ(qobject_cast<QLineEdit*>(w->box("预收款额"))->text(), QStringLiteral("300.00"))
        << "opening keeps the stored prepayment";
    EXPECT_FALSE(w->toolButton(QStringLiteral("ToolButton1"))->isVisible()) << "no 新建";
    EXPECT_FALSE(w->toolButton(QStringLiteral("ToolButton4"))->isVisible()) << "no 重做";

    QTest::mouseDClick(w->box("付款方式"), Qt::LeftButton);
    // The editing window opens its pick lists under its own tags, here 订货单修改付款方式. Row 2 is 月结.
    pickRow(w, "Pub_ListDataDictForm", "订货单修改付款方式", 2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(w->box("付款方式"))->text(), QStringLiteral("月结"));

    // The first line goes; a third material comes in with its process picked.
    w->grid()->setCurrentIndex(w->lines()->index(0, 1));
    // With the first line current, ToolButton2 removes it, leaving the M2 line at 4 × 150 = 600.
    click(w, "ToolButton2");
    const int row = w->appendLine();
    w->pickInLine(row, "制作内容");
    // Row 2 is M3. Only the quantity is set afterwards, so the line keeps the material's reference
    // price: 2 × 37.5 = 75.
    pickRow(w, "Pub_ListMaterialInfoForm", "订货单修改制作内容", 2);
    w->pickInLine(row, "工艺1");
    pickRow(w, "Pub_ListDataDictForm", "订货单修改工艺_1", 3);
    w->lines()->setValue(row, QStringLiteral("数量"), 2);
    // Quotes, an apostrophe and a percent sign must reach the table unchanged.
    const QString remark = QStringLiteral("O'Neil \"急\" 50%");
    w->lines()->setValue(row, QStringLiteral("备注"), remark);
    // 600 + 75 = 675.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w->box("总货款额"))->text(), QStringLiteral("675.00"));

    QLineEdit* rate = qobject_cast<QLineEdit*>(w->box("收款比率"));
    rate->selectAll();
    // A negative rate is refused on leaving the box, as in entry.
    type(rate, QStringLiteral("-10"));
    leave(rate);
    EXPECT_EQ(messages().lastText(), QStringLiteral("预付款比率不能小于0，请重新填写！"));
    rate->selectAll();
    type(rate, QStringLiteral("20"));
    // The edited signal is emitted again with the typed text, so the prepayment is recalculated
    // from it: 20% of 675 is 135.
    rate->textEdited(rate->text());
    leave(rate);
    EXPECT_EQ(qobject_cast<QLineEdit*>(w->box("预收款额"))->text(), QStringLiteral("135.00"));

    click(w, "ToolButton3");
    ASSERT_EQ(messages().lastText(),
              QStringLiteral("修改的客户订货单保存成功, 请通过审批确保正确再生成生产单!"));
    // The header gets the new terms, total, rate and prepayment. 已收金额 follows the prepayment, and
    // the flags set to 1 above are back at 0.
    EXPECT_EQ(rows(QStringLiteral("Select * From Pro_订货单主表"),
                   {"付款方式", "总货款额", "收款比率", "预收款额", "已收金额", "审批标志", "完成标志",
                    "生成标志"}),
              QStringList{QStringLiteral("付款方式=月结 总货款额=675 收款比率=20 预收款额=135 已收金额=135 "
                                         "审批标志=0 完成标志=0 生成标志=0")});
    // The lines are renumbered from 01: M2 takes -01 and M3 takes -02.
    EXPECT_EQ(
        rows(QStringLiteral("Select * From Pro_订货单子表 Order By 生产单号"),
             {"生产单号", "物料编号", "制作内容", "数量", "金额", "工艺1", "备注", "状态"}),
        (QStringList{QStringLiteral("生产单号=PA20261212001-01 物料编号=M2 制作内容=喷绘2 数量=4 金额=600 "
                                    "工艺1= 备注= 状态=没有"),
                     QStringLiteral("生产单号=PA20261212001-02 物料编号=M3 制作内容=喷绘3 数量=2 金额=75 "
                                    "工艺1=覆膜 备注=") +
                         remark + QStringLiteral(" 状态=没有")}));
    EXPECT_TRUE(logTexts().isEmpty()) << "editing writes no log";
    EXPECT_EQ(w->mode(), DocumentEntryForm::Mode::Modify) << "ready to be saved again";
    EXPECT_EQ(w->lines()->rowCount(), 2);

    // A prepayment above the total is refused at the save too.
    qobject_cast<QLineEdit*>(w->box("预收款额"))->setText(QStringLiteral("700.00"));
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您填写的预收金额大于单据总金额，不合理，请重新填写！"));
    EXPECT_EQ(value(QStringLiteral("Select 预收款额 From Pro_订货单主表")).toDouble(), 135.0);
}

// The task list offers the orders of its task in the signed-in organisation, sorted by number,
// and 选择 opens the task's window on the chosen order; after that window saved the list shows
// the orders as they now stand.
TEST_P(OrderWindowsTest, TaskListOffersTheOrdersOfItsTaskAndOpensTheTaskWindow)
{
    // Five orders: 002 is approved, 004 belongs to another client and 005 to organisation 19. They
    // are added out of order so the sort can be checked.
    addOrder(QStringLiteral("PA20261212003"), 300, 0);
    addOrder(kOrder, 100, 0);
    addOrder(QStringLiteral("PA20261212002"), 200, 0, 1);
    addOrder(QStringLiteral("PA20261212004"), 400, 0, 0, QStringLiteral("18"), QStringLiteral("海天酒店"));
    addOrder(QStringLiteral("PA20261212005"), 500, 0, 0, QStringLiteral("19"));
    auto* w = open<Pro_ListOrderForm>();
    struct Task
    {
        const char* menu;
        const char* target;
        QStringList shown;
    } tasks[] = {
        {"订货单修改",
         "Pro_EditOrderForm",
         {kOrder, QStringLiteral("PA20261212003"), QStringLiteral("PA20261212004")}},
        {"生产单生成", "Pro_BuilderOrderForm", {QStringLiteral("PA20261212002")}},
        {"订货单审核",
         "Pro_CheckOrderForm",
         {kOrder, QStringLiteral("PA20261212003"), QStringLiteral("PA20261212004")}},
    };
    // Each menu entry's extras switch the list to its task. Editing and approval show the
    // unapproved orders of organisation 18 by number, generation shows only the approved 002, and
    // 005 never appears.
    for (const Task& t : tasks) {
        const app::MenuEntry* item = app::menuEntries(QString::fromUtf8(t.menu)).value(0);
        ASSERT_NE(item, nullptr);
        w->applyExtras(item->extras);
        w->runQuery();
        EXPECT_EQ(shown(w), t.shown) << t.menu;
        EXPECT_EQ(w->chooseTarget(), QString::fromUtf8(t.target)) << t.menu;
    }

    // Return in the client filter reruns the query. 华联 matches 华联超市 and leaves out 004 of 海天酒店.
    QLineEdit* client = edit(w, "Edit1");
    client->setText(QStringLiteral("华联"));
    QTest::keyClick(client, Qt::Key_Return);
    ASSERT_EQ(shown(w), (QStringList{kOrder, QStringLiteral("PA20261212003")}));

    // 选择 does not open the window itself. It emits openRequested with the task's target class and
    // the selected order, here kOrder in the first row.
    QSignalSpy opened(w, &QueryForm::openRequested);
    clickTool(w, "ToolButton2");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), QStringLiteral("Pro_CheckOrderForm"));
    EXPECT_EQ(opened[0][1].toString(), kOrder);

    Pro_CheckOrderForm* check = window<Pro_CheckOrderForm>(kOrder);
    // Watching the opened window makes the list rerun its query after that window saves.
    w->watchTarget(check);
    click(check, "ToolButton3");
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("PA20261212003")}) << "the approved order leaves the list";

    client->clear();
    // With no unapproved order left the list is empty, and 选择 is disabled.
    conn().exec(QStringLiteral("Delete From Pro_订货单主表 Where 审批标志=0"));
    w->runQuery();
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_FALSE(w->action(QStringLiteral("ToolButton2"))->isEnabled()) << "nothing to choose";
}

// The query: the last ten days by order date, or by delivery date; 删除 removes an order that
// is not approved with its lines, and logs it.
TEST_P(OrderWindowsTest, QueryFindsByEitherDateAndDeletesHeaderAndLinesTogether)
{
    addOrder(kOrder, 1000, 300);
    // Dated 11-30, twelve days before the fixture's day, so the default ten-day window by order
    // date leaves it out. Its delivery on 12-02 falls inside the window by delivery date.
    addOrder(QStringLiteral("PA20261120001"), 250.5, 0, 1, QStringLiteral("18"), QStringLiteral("华联超市"),
             QDate(2026, 11, 30));
    auto* w = open<Pro_FindOrderForm>();
    EXPECT_EQ(shown(w), QStringList{kOrder});
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->setChecked(true);
    w->runQuery();
    EXPECT_EQ(shown(w), (QStringList{kOrder, QStringLiteral("PA20261120001")})) << "delivered on 12-02";
    // The footer counts the orders and sums the shown columns: 1000 + 250.50 = 1250.50, the
    // prepayment 300 + 0, and received 300 + 0.
    EXPECT_EQ(w->footer()->text(),
              QStringLiteral(
                  "订单数合计: 2    金额合计    总货款额: 1250.50    预收款额: 300.00    已收金额: 300.00"));

    QSignalSpy opened(w, &QueryForm::openRequested);
    clickTool(w, "ToolButton2");
    ASSERT_EQ(opened.size(), 1);
    // From the query, ToolButton2 opens the view window rather than a task window.
    EXPECT_EQ(opened[0][0].toString(), QStringLiteral("Pro_ShowOrderFrom"));

    // Answering no to the question deletes nothing, so all four lines remain.
    messages().answer(false);
    clickTool(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("真的要删除选中的订单吗？"));
    EXPECT_EQ(count(QStringLiteral("Pro_订货单子表")), 4);
    {
        // Deleting the lines fails, and the header is not removed without them.
        test::FailingWrites failing(conn(), QStringLiteral("DELETE"), QStringLiteral("Pro_订货单子表"));
        clickTool(w, "ToolButton4");
        EXPECT_EQ(messages().lastText(),
                  QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        EXPECT_EQ(count(QStringLiteral("Pro_订货单主表")), 2) << "the header stays with its lines";
    }
    // The selected order, kOrder, goes together with its two lines, and the delete is logged with
    // its number.
    clickTool(w, "ToolButton4");
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("PA20261120001")});
    EXPECT_EQ(count(QStringLiteral("Pro_订货单子表")), 2);
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("删除生产单信息 编号: ") + kOrder});
}

// The printed order: refused until approved, then the A4 form with the lines, the total and
// the total in capitals.
TEST_P(OrderWindowsTest, AnOrderPrintsOnlyOnceApproved)
{
    addOrder(kOrder, 1000, 300);
    // The view of an unapproved order shows CheckBox1 unchecked and refuses to print, returning no
    // preview.
    Pro_ShowOrderFrom* view = window<Pro_ShowOrderFrom>(kOrder);
    EXPECT_EQ(view->mode(), DocumentEntryForm::Mode::View);
    EXPECT_FALSE(view->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_EQ(view->printOrder(), nullptr);
    EXPECT_EQ(messages().lastText(), QStringLiteral("请在审批后再进行打印"));

    Pro_CheckOrderForm* check = window<Pro_CheckOrderForm>(kOrder);
    // Printing from the approval window is refused too until the approval is saved.
    click(check, "ToolButton5");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请在审批保存后再进行打印"));
    click(check, "ToolButton3");
    // The printed pages hold both lines, the client, the total, and the total written in capital
    // characters.
    const QString text = printedText(check->printOrder());
    for (const QString& expected :
         {QStringLiteral("喷绘1"), QStringLiteral("喷绘2"), QStringLiteral("华联超市"),
          QStringLiteral("￥1000.00"), QStringLiteral("人民币大写:壹仟元整")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // Reloading the view shows the order as approved, and printing works from there as well.
    view->applyExtras({{QStringLiteral("open"), kOrder}});
    EXPECT_TRUE(view->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_TRUE(printedText(view->printOrder()).contains(QStringLiteral("￥1000.00")));
}

// Instantiates each TEST_P of the fixture once per database backend.
ERP_ON_EVERY_BACKEND(OrderWindowsTest);

} // namespace
