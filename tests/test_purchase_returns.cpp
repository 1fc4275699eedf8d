// Purchase returns: the entry's checks, a line held to what arrived less what went back (as
// typed and at save), the organisation's control row, the provider kept while the purchase's
// lines are loaded, a failure leaving nothing, and the approval decided once.
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "purchasing/PurchaseReturnForms.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPdfDocument>
#include <QTableView>
#include <QTemporaryDir>
#include <optional>

namespace {

using namespace core;
using purchasing::Pur_CheckPurchasExitNoteForm;
using purchasing::Pur_EnterPurchasExitNoteForm;

// Decodes a narrow literal as UTF-8, so the Chinese table, column and message literals reach the
// database and the comparisons as the intended text.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class PurchaseReturnTest : public test::WindowTest
{
protected:
    // Each test starts with organisation 18's three materials, two providers and one received
    // purchase note whose lines still have something left to return.
    void SetUp() override
    {
        WindowTest::SetUp();
        // The clock is fixed at 2026-05-20 09:00, so "today" is a known date; the redo test
        // expects exactly this date back in the date box.
        Clock::set(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        // Each material buys in 箱 and stocks in 张 at 500 per box; that factor gives the stored
        // quantity, so returning 6 boxes stores 3000.
        for (const char* m : {"M1", "M2", "M3"})
            conn().insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                                {s("物料编号"), s(m)},
                                                {s("物料描述"), s(m) + s("纸")},
                                                {s("单位"), s("箱")},
                                                {s("库存单位"), s("张")},
                                                {s("采购换算"), 500}});
        for (const char* p : {"183001", "183002"})
            conn().insert(
                s("Bas_供应商信息表"),
                {{s("供应商编号"), s(p)}, {s("供应商名称"), s("纸业") + s(p)}, {s("机构编号"), "18"}});
        // 入库标志 1 marks the note as received; the purchase-note list offers only received notes.
        conn().insert(s("Pur_采购单主表"), {{s("采购单号"), s("PO20260501001")},
                                            {s("机构编号"), "18"},
                                            {s("供应商编号"), s("183001")},
                                            {s("入库标志"), 1}});
        // M1 received 10 and returned 4; M2 received 5; M3 received 3.
        const double lines[][3] = {{10, 10, 4}, {5, 5, 0}, {3, 3, 0}};
        // Row i of lines pairs with materials[i], and each row holds 采购数量, 已到货量 and 已退货量; every
        // line is priced at 2.5.
        const char* materials[] = {"M1", "M2", "M3"};
        for (int i = 0; i < 3; ++i)
            conn().insert(s("Pur_采购单子表"), {{s("采购单号"), s("PO20260501001")},
                                                {s("物料编号"), s(materials[i])},
                                                {s("单位"), s("箱")},
                                                {s("采购数量"), lines[i][0]},
                                                {s("单价"), 2.5},
                                                {s("已到货量"), lines[i][1]},
                                                {s("已退货量"), lines[i][2]}});
    }
    // The fixed clock is released before the base teardown, so no later test inherits the fixed
    // date.
    void TearDown() override
    {
        Clock::reset();
        WindowTest::TearDown();
    }

    // Returns each result row as its cells joined with '|'. Doubles and floats go through
    // QString::number, so 2500 reads "2500" and 12.5 reads "12.5" whatever numeric type the
    // backend hands back.
    QStringList rows(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble())
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Clears every control row, then writes organisation 18's 购退单审批 flag only when one is given;
    // std::nullopt leaves the table empty, which is the "no row" case.
    void setControl(std::optional<int> flag)
    {
        conn().exec(s("Delete From Sys_业务流程控制表"));
        if (flag)
            conn().insert(s("Sys_业务流程控制表"), {{s("机构编号"), "18"}, {s("购退单审批"), *flag}});
    }

    // A new return of the purchase note, reason typed, with the quantities given per line.
    Pur_EnterPurchasExitNoteForm* enter(std::initializer_list<double> quantities,
                                        const QString& reason = s("破损"))
    {
        // The same entry window is reused across calls; it is opened only on the first call.
        if (!entry)
            entry = open<Pur_EnterPurchasExitNoteForm>();
        // Starts a new return; the check on entering() prints the last message if the window
        // refused.
        click(entry, "ToolButton1");
        EXPECT_TRUE(entry->entering()) << messages().lastText().toStdString();
        // Loading the purchase note fills the lines and ties the provider to the note, which the
        // provider test depends on.
        EXPECT_TRUE(entry->loadPurchase(s("PO20260501001")));
        setBoxText(entry->box("购退原因"), reason);
        int r = 0;
        // Quantities go to rows in order, starting at row 0; rows past the given list are not
        // touched, so enter({}) sets none.
        for (double q : quantities)
            entry->lines()->setValue(r++, s("购退数量"), q);
        return entry;
    }

    static void setBoxText(QWidget* box, const QString& text)
    {
        // Lookup boxes take their key; every other box passed here is treated as a line edit.
        if (auto* lookup = qobject_cast<core::LookupBox*>(box))
            lookup->setKey(text);
        else
            qobject_cast<QLineEdit*>(box)->setText(text);
    }

    QString save(core::DocumentEntryForm* w)
    {
        // Clearing first makes lastText() reflect only this save's outcome.
        messages().clear();
        w->saveDocument();
        // A window still entering means the save was refused or failed, so the result is empty;
        // otherwise it is the number the saved return received.
        return w->entering() ? QString() : w->documentNumber();
    }

    // Stays null until the first enter() call.
    Pur_EnterPurchasExitNoteForm* entry = nullptr;
};

// The save's checks in order, each refusing with its text and writing nothing.
TEST_P(PurchaseReturnTest, SaveChecksRefuseIncompleteReturns)
{
    // Each case empties one header box, or none, and sets the given quantities; the fourth case
    // leaves all boxes filled but returns nothing on every line.
    const struct
    {
        const char* clear; // the box emptied, or nothing
        std::initializer_list<double> quantities;
        const char* message;
    } cases[] = {
        {"供应商编号", {1}, "请选择对应的供应商信息，然后选择对应的采购单再进行保存！"},
        {"采购单号", {1}, "请选择对应的采购单带出数据后再进行保存！"},
        {"购退原因", {1}, "请输入购退原因再进行保存！"},
        {nullptr, {0, 0, 0}, "您所输入的购退单的物料信息中没有一条是有购退可能，不能保存！"},
    };
    for (const auto& c : cases) {
        // enter() starts a new return on the same window, so each case begins from a fresh return.
        enter(c.quantities);
        if (c.clear)
            setBoxText(entry->box(c.clear), QString());
        EXPECT_TRUE(save(entry).isEmpty()) << c.message;
        EXPECT_EQ(messages().lastText(), s(c.message));
        // 重做 drops the refused return before the next case.
        entry->redo();
    }
    // None of the four refusals may have written a header.
    EXPECT_EQ(count(s("Pur_购退单主表")), 0);
}

// 重做 drops the return: number, provider, purchase note, reason and lines go, the date goes
// back to today.
TEST_P(PurchaseReturnTest, RedoDropsTheReturnAndPutsTheDateBackToToday)
{
    enter({1});
    // A date other than today is set first, so the check after 重做 proves the date really goes
    // back.
    qobject_cast<QDateEdit*>(entry->box("日期"))->setDate(QDate(2026, 5, 1));
    // ToolButton4 is 重做.
    click(entry, "ToolButton4");
    EXPECT_FALSE(entry->entering());
    EXPECT_TRUE(entry->documentNumber().isEmpty());
    EXPECT_EQ(entry->lines()->rowCount(), 0);
    EXPECT_TRUE(qobject_cast<LookupBox*>(entry->box("供应商编号"))->key().toString().isEmpty());
    for (const char* column : {"采购单号", "购退原因"})
        EXPECT_TRUE(qobject_cast<QLineEdit*>(entry->box(column))->text().isEmpty()) << column;
    // 2026-05-20 is the date fixed in SetUp.
    EXPECT_EQ(enteredDate(qobject_cast<QDateEdit*>(entry->box("日期"))), QDate(2026, 5, 20));
}

// 购退单录入 is opened after the menu's check of its function; its 新建 asks for no further
// right, so a buyer whose row holds no 新建 still enters returns.
TEST_P(PurchaseReturnTest, NewAsksForNoRightBeyondTheMenu)
{
    // The 新建 right is withdrawn before the window starts a return, so only the menu's check could
    // still stand in the way.
    withdrawRight(QStringLiteral("购退单录入"), QStringLiteral("新建"));
    enter({1});
    EXPECT_TRUE(entry->entering()) << messages().lastText().toStdString();
}

// The purchase-note list offers the received notes with a line not yet returned in full, of
// the chosen provider when there is one.
TEST_P(PurchaseReturnTest, PurchaseNoteListOffersOnlyReceivedNotesWithSomethingLeftToReturn)
{
    // Each note adds one or two M1 lines with 已到货量 equal to 采购数量. Note 002 is fully returned (2 of
    // 2), note 003 has 2 left on its second line (3 bought, 1 returned), and note 004 is not
    // received.
    const struct
    {
        const char* number;
        const char* provider;
        int received;                                           // 入库标志
        std::initializer_list<std::pair<double, double>> lines; // 采购数量, 已退货量
    } notes[] = {
        {"PO20260501002", "183001", 1, {{2, 2}}},
        {"PO20260501003", "183002", 1, {{2, 2}, {3, 1}}},
        {"PO20260501004", "183001", 0, {{3, 0}}},
    };
    for (const auto& n : notes) {
        conn().insert(s("Pur_采购单主表"), {{s("采购单号"), s(n.number)},
                                            {s("机构编号"), "18"},
                                            {s("供应商编号"), s(n.provider)},
                                            {s("入库标志"), n.received}});
        for (const auto& [bought, returned] : n.lines)
            conn().insert(s("Pur_采购单子表"), {{s("采购单号"), s(n.number)},
                                                {s("物料编号"), s("M1")},
                                                {s("单位"), s("箱")},
                                                {s("采购数量"), bought},
                                                {s("已到货量"), bought},
                                                {s("已退货量"), returned}});
    }
    // With no provider, 001 and 003 qualify. With 183001, only 001 does: 002 has nothing left and
    // 004 was never received.
    const struct
    {
        const char* provider;
        QStringList offered;
    } cases[] = {
        {"", {"PO20260501001", "PO20260501003"}},
        {"183001", {"PO20260501001"}},
    };
    entry = open<Pur_EnterPurchasExitNoteForm>();
    click(entry, "ToolButton1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provider);
        setBoxText(entry->box("供应商编号"), s(c.provider));
        entry->pickPurchase();
        // The list window opened by pickPurchase is found by its name; the unique_ptr deletes it
        // at the end of each case.
        std::unique_ptr<PickListForm> list(PickListForm::find(s("Pub_ListPurchasNoteForm")));
        ASSERT_NE(list, nullptr);
        QStringList offered;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            offered << list->model()->value(r, s("采购单号")).toString();
        EXPECT_EQ(offered, c.offered);
    }
}

// Received 10, returned 4: 6 is accepted, 7 is set back to 0 with the message; at save the
// purchase line as it then stands decides.
TEST_P(PurchaseReturnTest, ALineReturnsAtMostWhatArrivedLessWhatWentBack)
{
    // The control flag is set so this save takes the waiting path; the header row then checks 审批标志
    // and 通过标志 at 0.
    setControl(1);
    // 10 arrived less 4 returned leaves 6, so 7 is reset to 0 as it is typed.
    enter({7});
    EXPECT_EQ(entry->lines()->value(0, s("购退数量")).toDouble(), 0);
    EXPECT_EQ(messages().lastText(), s("您输入的购退数量大于采购数量，这是不正确的，请重新输入！"));
    entry->lines()->setValue(0, s("购退数量"), 6);
    EXPECT_EQ(entry->lines()->value(0, s("购退数量")).toDouble(), 6);
    // 6 boxes × 500 sheets gives 3000, and 6 × 2.5 gives 15.
    EXPECT_EQ(entry->lines()->value(0, s("存贮数量")).toDouble(), 3000);
    EXPECT_EQ(entry->lines()->value(0, s("金额合计")).toDouble(), 15);

    // Another workstation took one more unit back in the meantime.
    conn().exec(s("Update Pur_采购单子表 Set 已退货量=5 Where 物料编号='M1'"));
    // At save the limit is read again: 10 − 5 now leaves 5, so the 6 typed earlier is refused and
    // nothing is written.
    EXPECT_TRUE(save(entry).isEmpty());
    EXPECT_EQ(messages().lastText(), s("您输入的购退数量大于采购数量，这是不正确的，请重新输入！"));
    EXPECT_EQ(count(s("Pur_购退单主表")), 0);

    entry->lines()->setValue(0, s("购退数量"), 5);
    // The remark and the reason both carry a single quote, and the stored rows must hold them
    // unchanged.
    entry->lines()->setValue(0, s("备注"), s("角'破"));
    setBoxText(entry->box("购退原因"), s("O'Neil 退回"));
    const QString number = save(entry);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    // The saved header keeps the reason, the provider from the note and the note's number; it also
    // holds zero flags, 待付 and 退款.
    EXPECT_EQ(rows(s("Select 购退原因, 供应商编号, 采购单号, 审批标志, 通过标志, 出库标志, 结算方式, "
                     "处理方式 From Pur_购退单主表")),
              QStringList{s("O'Neil 退回|183001|PO20260501001|0|0|0|待付|退款")});
    // 5 boxes store 5 × 500 = 2500 sheets, worth 5 × 2.5 = 12.5.
    EXPECT_EQ(rows(s("Select 物料编号, 单位, 购退数量, 存贮数量, 单价, 金额合计, 备注 From Pur_购退单子表")),
              QStringList{s("M1|箱|5|2500|2.5|12.5|角'破")});
    EXPECT_EQ(count(s("Sys_操作流水表")), 0) << "entry writes no log";
}

// The control row: set, the return waits; not set, the system passes it; no row, nothing.
TEST_P(PurchaseReturnTest, TheControlRowDecidesTheApprovalColumns)
{
    const struct
    {
        std::optional<int> flag;
        const char* expected;
    } cases[] = {{1, "0|0||0"}, {0, "1|1|系统自动|1"}, {std::nullopt, "0|0||0"}};
    for (const auto& c : cases) {
        // Lines are deleted before headers, so each case counts only its own return.
        conn().exec(s("Delete From Pur_购退单子表"));
        conn().exec(s("Delete From Pur_购退单主表"));
        setControl(c.flag);
        ASSERT_FALSE(save(enter({1})).isEmpty()) << messages().lastText().toStdString();
        // The expected string joins 审批标志, 通过标志 and 审批人 with the count of headers that carry an
        // approval date.
        EXPECT_EQ(rows(s("Select 审批标志, 通过标志, 审批人 From Pur_购退单主表")).value(0) +
                      QLatin1Char('|') +
                      QString::number(count(s("Pur_购退单主表 Where 审批日期 Is Not Null"))),
                  s(c.expected));
    }
}

// Another provider is refused while the purchase note's lines are loaded.
TEST_P(PurchaseReturnTest, TheProviderStaysWhileThePurchaseLinesAreLoaded)
{
    enter({1});
    // The lines were loaded under provider 183001, so switching to 183002 must block the save.
    setBoxText(entry->box("供应商编号"), s("183002"));
    EXPECT_TRUE(save(entry).isEmpty());
    EXPECT_EQ(messages().lastText(),
              s("已经带出了采购单的物料, 不能更换供应商! 若要更换供应商请按“重做”后重新录入!"));
    EXPECT_EQ(count(s("Pur_购退单主表")), 0);
}

// A failure on the third line leaves no header and no line, and keeps the input.
TEST_P(PurchaseReturnTest, AFailureOnTheThirdLineLeavesNothing)
{
    enter({1, 1, 1});
    {
        // While this object lives, inserting the M3 line fails. It ends before the counts, so they
        // read normally.
        test::FailingWrites failing(conn(), s("INSERT"), s("Pur_购退单子表"), s("物料编号"), s("M3"));
        EXPECT_TRUE(save(entry).isEmpty());
    }
    // The third line's failure must also remove the header and the first two lines already sent in
    // the same save.
    EXPECT_EQ(messages().lastText(), s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(count(s("Pur_购退单主表")), 0);
    EXPECT_EQ(count(s("Pur_购退单子表")), 0);
    // The window keeps all three typed lines, so the user can save again.
    EXPECT_EQ(entry->lines()->rowCount(), 3);
}

// Two approval windows on one return: the first decides, the second is refused and logs
// nothing; refusing without an opinion is refused.
TEST_P(PurchaseReturnTest, TwoApprovalWindowsDecideOnce)
{
    setControl(1);
    // Flag 1 leaves the return waiting, so both windows find it still open for approval.
    const QString number = save(enter({1}));
    ASSERT_FALSE(number.isEmpty());
    auto* first = new Pur_CheckPurchasExitNoteForm;
    auto* second = new Pur_CheckPurchasExitNoteForm;
    // Both windows open the return before either decides, so the second holds data that is out of
    // date when it saves.
    ASSERT_TRUE(first->openReturn(number));
    ASSERT_TRUE(second->openReturn(number));
    EXPECT_EQ(first->lines()->value(0, s("物料描述")).toString(), s("M1纸"));

    // Refusing without 审批意见 is stopped, and the return stays undecided.
    qobject_cast<QCheckBox*>(first->box("通过标志"))->setChecked(false);
    messages().clear();
    first->saveDocument();
    EXPECT_EQ(messages().lastText(), s("您不同意本购退单, 请填写审批意见!"));
    qobject_cast<QCheckBox*>(first->box("通过标志"))->setChecked(true);
    messages().clear();
    first->saveDocument();
    // The approver recorded is the session's user name.
    EXPECT_EQ(rows(s("Select 审批标志, 通过标志, 审批人 From Pur_购退单主表")),
              QStringList{QStringLiteral("1|1|") + Session::current().userName});
    // The decision is said in a message box, and nothing else is shown.
    EXPECT_EQ(messages().texts(), QStringList{s("购退单审批完毕, 按确字后将会关闭审批窗口!")});
    // The single text must be shown as a plain message rather than as another kind of entry.
    EXPECT_EQ(messages().entries().back().kind, MessageService::Kind::Message);

    messages().clear();
    // The second window now tries to refuse, with an opinion, a return the first has already
    // passed.
    qobject_cast<QCheckBox*>(second->box("通过标志"))->setChecked(false);
    setBoxText(second->box("审批意见"), s("不同意"));
    second->saveDocument();
    EXPECT_TRUE(messages().contains(s("本购退单已经被审批过了(可能是其他工作站刚刚审批的), 不能再次审批!")))
        << messages().lastText().toStdString();
    // The first decision stands: passed, with no opinion stored.
    EXPECT_EQ(rows(s("Select 通过标志, 审批意见 From Pur_购退单主表")), QStringList{s("1|")});
    // The log holds the first approval only; the refused second one adds no entry.
    EXPECT_EQ(rows(s("Select 操作内容 From Sys_操作流水表")),
              QStringList{s("购退单审批, 购退单号: ") + number + s(" 为通过")});
    delete first;
    delete second;

    auto* list = new purchasing::Pur_ListPurchasExitNoteForm;
    list->show();
    ASSERT_TRUE(list->runQuery());
    // The list window alone runs no 审批标志 filter, so the one approved return still shows.
    EXPECT_EQ(list->model()->rowCount(), 1) << "the list alone shows every return; the menu adds 审批标志=0";
    delete list;
}

QString printedText(print::Report& report)
{
    // The PDF goes into a temporary directory that is removed when the function returns, after its
    // text has been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("return.pdf"));
    EXPECT_TRUE(report.writePdf(path));
    QPdfDocument pdf;
    pdf.load(path);
    QString text;
    // Text from every page is joined, so a check can find content on any page.
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text();
    return text;
}

// A return of seven lines prints on the short form, one of eight on A4; the view shows it.
TEST_P(PurchaseReturnTest, SevenLinesPrintShortEightOnA4)
{
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    // Five more M2 lines bring the note to eight lines, enough for both the 7-line and the 8-line
    // return.
    for (int i = 0; i < 5; ++i)
        conn().insert(s("Pur_采购单子表"), {{s("采购单号"), s("PO20260501001")},
                                            {s("物料编号"), s("M2")},
                                            {s("单位"), s("箱")},
                                            {s("采购数量"), 9},
                                            {s("单价"), 2.5},
                                            {s("已到货量"), 9},
                                            {s("已退货量"), 0}});
    QStringList numbers;
    for (int lineCount : {7, 8}) {
        // enter({}) loads all eight lines without setting quantities; the loop below then returns
        // 1 box on the first lineCount lines.
        enter({});
        for (int r = 0; r < lineCount; ++r)
            entry->lines()->setValue(r, s("购退数量"), 1);
        numbers << save(entry);
        ASSERT_FALSE(numbers.back().isEmpty()) << messages().lastText().toStdString();
        print::Prepared report = entry->preparePrint();
        ASSERT_TRUE(report) << messages().lastText().toStdString();
        const QString text = printedText(*report);
        EXPECT_TRUE(text.contains(numbers.back())) << text.toStdString();
        // Only the A4 layout prints "第 1 页", so its presence tells which form was chosen: absent
        // at 7 lines, present at 8.
        EXPECT_EQ(text.contains(QStringLiteral("第 1 页")), lineCount == 8) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("M2纸")));
    }
    purchasing::Pur_ShowPurchasExitNoteForm view;
    // The view opens the 8-line return through its "open" extra and shows every line.
    view.applyExtras({{QStringLiteral("open"), numbers[1]}});
    EXPECT_EQ(view.lines()->rowCount(), 8);
    EXPECT_EQ(view.lines()->value(1, s("物料描述")).toString(), s("M2纸"));
    // The template directory is cleared so later tests do not pick up these templates.
    print::setTemplateDirectory(QString());
}

} // namespace

// Instantiates this fixture's TEST_P cases.
ERP_ON_EVERY_BACKEND(PurchaseReturnTest);
