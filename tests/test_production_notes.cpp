// Production notes: the approval rule of the organisation's control row, the entry with its
// finished products, generation from an approved order, and the editing, approval and
// reversal of a note, each change of state checked against the stored row.
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/ApprovalControl.h"
#include "core/services/Clock.h"
#include "production/FinishedProduct.h"
#include "production/Pro_BuilderOrderForm.h"
#include "production/Pro_CheckProductnoteForm.h"
#include "production/Pro_EditProductNoteForm.h"
#include "production/Pro_EnterProductNoteForm.h"
#include "production/Pro_ListProductNoteCheckForm.h"
#include "production/Pro_ListProductNoteEditFrom.h"
#include "production/Pro_ShowProductNoteForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace core;
using namespace production;

// Every test starts with client C001 and materials M1 to M3 of organisation 18, with print
// templates read from ERP_REPORTS_DIR. The tests are TEST_P cases that ERP_ON_EVERY_BACKEND
// instantiates at the end of the file.
class ProductionNoteTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, because the inserts below go through conn(), which the base
        // class provides.
        WindowTest::SetUp();
        // printNote looks for its report templates here; TearDown sets the directory back to empty
        // so that no later test inherits it.
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        conn().insert(QStringLiteral("Bas_客户信息表"),
                      {{QStringLiteral("客户编号"), "C001"},
                       {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                       {QStringLiteral("店名"), QStringLiteral("城东店")},
                       {QStringLiteral("机构编号"), "18"}});
        // This gives M1 to M3, named 板材1 to 板材3 with specs 1mm to 3mm and 最低销价 2.5, 5.0 and 7.5.
        // Later tests rely on these names, for example 板材2 for the second row of the material pick
        // list.
        for (int i = 1; i <= 3; ++i)
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("物料描述"), QStringLiteral("板材%1").arg(i)},
                           {QStringLiteral("规格"), QStringLiteral("%1mm").arg(i)},
                           {QStringLiteral("单位"), QStringLiteral("张")},
                           {QStringLiteral("客户编号"), "C001"},
                           {QStringLiteral("最低销价"), 2.5 * i}});
    }
    void TearDown() override
    {
        // PickListForm::find returns a list by name whichever window opened it. Deleting each one
        // here, where deleting a null pointer does nothing, keeps a list opened in one test from
        // being found in the next.
        for (const char* list : {"Pub_ListClientForm", "Pub_ListMaterialInfoForm", "Pub_ListDataDictForm",
                                 "Pro_ListProductNoteForm", "Pub_ListDeptForm"})
            delete PickListForm::find(QString::fromUtf8(list));
        print::setTemplateDirectory(QString());
        WindowTest::TearDown();
    }

    // The organisation's control row (the installation gives organisation 18 one).
    void setControl(int flag)
    {
        // All rows are removed first, so the organisation has exactly one control row, carrying
        // only 生产单审批. The tests pass 1 to ask for manual approval and 0 for automatic approval.
        conn().exec(QStringLiteral("Delete From Sys_业务流程控制表"));
        conn().insert(QStringLiteral("Sys_业务流程控制表"),
                      {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("生产单审批"), flag}});
    }

    // A new note as the clerk fills it: the client, a typed product, quantity and price, and
    // the material rows given (material, quantity).
    void fillNote(Pro_EnterProductNoteForm* w, const QList<std::pair<QString, double>>& rows,
                  const QString& product = QStringLiteral("门头招牌"))
    {
        // newDocument runs before any field is set, so the form is in entry state and has reserved
        // a document number, which the copy test reads back.
        w->newDocument();
        qobject_cast<LookupBox*>(w->box("客户编号"))->setKey(QStringLiteral("C001"));
        w->productBox()->setText(product);
        // Moving the focus out of the product box makes its text count as a typed product, and the
        // tests then expect productMarked() to be true, even for an empty name.
        leave(w->productBox());
        w->edit("成品规格")->setText(QStringLiteral("3m×1m"));
        w->edit("订单数量")->setText(QStringLiteral("10"));
        w->edit("单价")->setText(QStringLiteral("12.5"));
        // Each row gets unit 张 and price 2.0, so its amount is twice its quantity; the entry test
        // sums these amounts.
        for (const auto& [material, quantity] : rows) {
            LinesModel* m = w->materials();
            const int r = m->appendLine();
            m->setValue(r, QStringLiteral("物料编号"), material);
            m->setValue(r, QStringLiteral("单位"), QStringLiteral("张"));
            m->setValue(r, QStringLiteral("数量"), quantity);
            m->setValue(r, QStringLiteral("单价"), 2.0);
        }
    }
    // An approved order of three lines, numbered -01 to -03.
    void addOrder(const QString& number, int approved = 1)
    {
        // The 备注 加急 is what generation copies into each note's 特别要求. 生成标志 starts at 0 so the order
        // can be generated, and passing approved = 0 makes an order that generation refuses.
        conn().insert(QStringLiteral("Pro_订货单主表"),
                      {{QStringLiteral("订单编号"), number},
                       {QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("填单日期"), QDate(2026, 12, 10)},
                       {QStringLiteral("交活日期"), QDate(2026, 12, 14)},
                       {QStringLiteral("客户编号"), "C001"},
                       {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                       {QStringLiteral("制单人"), QStringLiteral("张三")},
                       {QStringLiteral("备注"), QStringLiteral("加急")},
                       {QStringLiteral("审批标志"), approved},
                       {QStringLiteral("生成标志"), 0}});
        // Line i carries note number <order>-0i, material Mi, quantity 2i, price 1.5 and amount
        // 3i, so the grid of the generation window shows three rows.
        for (int i = 1; i <= 3; ++i)
            conn().insert(QStringLiteral("Pro_订货单子表"),
                          {{QStringLiteral("订单编号"), number},
                           {QStringLiteral("生产单号"), number + QStringLiteral("-0%1").arg(i)},
                           {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("制作内容"), QStringLiteral("板材%1").arg(i)},
                           {QStringLiteral("规格尺寸"), QStringLiteral("%1mm").arg(i)},
                           {QStringLiteral("材料"), QStringLiteral("喷绘部")},
                           {QStringLiteral("单位"), QStringLiteral("张")},
                           {QStringLiteral("数量"), 2.0 * i},
                           {QStringLiteral("单价"), 1.5},
                           {QStringLiteral("金额"), 3.0 * i},
                           {QStringLiteral("工艺1"), QStringLiteral("裁切")}});
    }
    // A stored note, as entry or generation leaves it, with two material rows.
    void addNote(const QString& number, int passed, double delivered = 0)
    {
        // passed sets both 审批标志 and 通过标志, and the approver 李四 only when it is non-zero. A positive
        // delivered amount sets 送货状态 to 部分. 版类, 色相确认, 成品形状 and 材料结构 carry the processes 裁切, 印刷, 覆膜
        // and 装订, which the forms show as four process rows.
        conn().insert(
            QStringLiteral("Pro_生产单主表"),
            {{QStringLiteral("生产单号"), number},
             {QStringLiteral("机构编号"), "18"},
             {QStringLiteral("单据日期"), QDate(2026, 12, 11)},
             {QStringLiteral("交货日期"), QDate(2026, 12, 20)},
             {QStringLiteral("客户编号"), "C001"},
             {QStringLiteral("物料编号"), "M1"},
             {QStringLiteral("成品规格"), QStringLiteral("1mm")},
             {QStringLiteral("订单数量"), 10.0},
             {QStringLiteral("单价"), 3.5},
             {QStringLiteral("单位"), QStringLiteral("张")},
             {QStringLiteral("制单员"), QStringLiteral("张三")},
             {QStringLiteral("版类"), QStringLiteral("裁切")},
             {QStringLiteral("色相确认"), QStringLiteral("印刷")},
             {QStringLiteral("成品形状"), QStringLiteral("覆膜")},
             {QStringLiteral("材料结构"), QStringLiteral("装订")},
             {QStringLiteral("审批标志"), passed},
             {QStringLiteral("通过标志"), passed},
             {QStringLiteral("审批人"), passed ? QStringLiteral("李四") : QString()},
             {QStringLiteral("已送数量"), delivered},
             {QStringLiteral("送货状态"), delivered > 0 ? QStringLiteral("部分") : QStringLiteral("没有")}});
        // There are two material rows, M1 and M2, each with quantity 2 and price 1.25. The delete
        // and edit tests count them.
        for (int i = 1; i <= 2; ++i)
            conn().insert(QStringLiteral("Pro_生产单物料领用表"),
                          {{QStringLiteral("生产单号"), number},
                           {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("单位"), QStringLiteral("张")},
                           {QStringLiteral("数量"), 2.0},
                           {QStringLiteral("单价"), 1.25}});
    }
    template <class W> W* window(const QString& number)
    {
        auto* w = open<W>();
        // The "open" extra loads the numbered document into the window, the same way a list passes
        // its selection when it opens one.
        w->applyExtras({{QStringLiteral("open"), number}});
        return w;
    }
    QStringList pdfText(print::ReportPreview* preview)
    {
        // QTemporaryDir removes the directory when it goes out of scope, which happens only after
        // the pages have been read back.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.pdf"));
        // This is EXPECT rather than ASSERT because gtest's ASSERT cannot return from a function
        // that returns a value.
        EXPECT_TRUE(preview->report().writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QStringList pages;
        for (int p = 0; p < pdf.pageCount(); ++p)
            pages << pdf.getAllText(p).text();
        return pages;
    }
    // The captions of the toolbar buttons the user sees, left to right.
    static QStringList visibleTools(core::EditFormBase* w)
    {
        QStringList captions;
        // Actions without a QToolButton are skipped by the cast. isVisibleTo compares against the
        // toolbar, so hidden commands drop out even when the window itself is not shown.
        for (QAction* a : w->toolBar()->actions())
            if (auto* b = qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(a));
                b && b->isVisibleTo(w->toolBar()))
                captions << b->text();
        return captions;
    }
    // This reads a single value, so callers first remove the other notes, or filter them out
    // themselves as the copy test does.
    QString note() { return value(QStringLiteral("Select 生产单号 From Pro_生产单主表")); }
    QString noteColumn(const QString& number, const char* column)
    {
        // The note number is placed into the SQL text as it stands, which suits the fixed numbers
        // of these tests.
        return value(QStringLiteral("Select %1 From Pro_生产单主表 Where 生产单号='%2'")
                         .arg(QString::fromUtf8(column), number));
    }
};

// ---- the control rule ----

TEST_P(ProductionNoteTest, ControlRuleApprovesUnlessTheOrganisationAsksForManualApproval)
{
    // control -1 means no control row. With no row or with 0, the note is passed automatically
    // with both flags at 1 and approver 系统自动审批; with 1, it waits with both flags at 0 and no
    // approver.
    struct Case
    {
        int control; // -1: no control row
        int flags;
        const char* approver;
    } cases[] = {{-1, 1, "系统自动审批"}, {0, 1, "系统自动审批"}, {1, 0, ""}};
    for (const Case& c : cases) {
        // Both tables are cleared on every pass, so note() finds only the note of the current case
        // and setControl starts from an empty table.
        conn().exec(QStringLiteral("Delete From Sys_业务流程控制表"));
        conn().exec(QStringLiteral("Delete From Pro_生产单主表"));
        if (c.control >= 0)
            setControl(c.control);
        auto* w = open<Pro_EnterProductNoteForm>();
        fillNote(w, {{QStringLiteral("M1"), 2}});
        w->saveDocument();
        const QString number = note();
        ASSERT_FALSE(number.isEmpty()) << messages().texts().join(u'|').toStdString();
        EXPECT_EQ(noteColumn(number, "审批标志").toInt(), c.flags) << c.control;
        EXPECT_EQ(noteColumn(number, "通过标志").toInt(), c.flags) << c.control;
        EXPECT_EQ(noteColumn(number, "审批人"), QString::fromUtf8(c.approver)) << c.control;
        // Entry sets 入库状态 and 送货状态 to 没有 whatever the control rule decides.
        EXPECT_EQ(noteColumn(number, "入库状态"), QStringLiteral("没有"));
        EXPECT_EQ(noteColumn(number, "送货状态"), QStringLiteral("没有"));
        // The form is deleted so that the next case opens a fresh entry form and is not a second
        // save of this one.
        delete w;
    }
}

TEST_P(ProductionNoteTest, EachReaderTreatsTheControlRowItsOwnWay)
{
    const QDate day(2026, 12, 12);
    // This returns the 审批人 value among the column/value pairs that approvalOnSave yields, or "-"
    // when no pair names 审批人.
    auto approver = [&](ControlledDocument d) {
        for (const auto& [column, v] : approvalOnSave(conn(), QStringLiteral("18"), d, day))
            if (column == u"审批人")
                return v.toString();
        return QStringLiteral("-");
    };
    // Without a row: purchase documents are not stamped, the others approve automatically.
    conn().exec(QStringLiteral("Delete From Sys_业务流程控制表"));
    EXPECT_TRUE(
        approvalOnSave(conn(), QStringLiteral("18"), ControlledDocument::PurchaseNote, day).isEmpty());
    EXPECT_EQ(approver(ControlledDocument::OtherOutbound), QStringLiteral("系统"));
    // The row sets only 购退单审批. With it, PurchaseNote is passed as 系统自动 while PurchaseReturn gets
    // no approver and counts as manual.
    conn().insert(QStringLiteral("Sys_业务流程控制表"),
                  {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("购退单审批"), 1}});
    EXPECT_EQ(approver(ControlledDocument::PurchaseNote), QStringLiteral("系统自动"));
    EXPECT_EQ(approver(ControlledDocument::PurchaseReturn), QStringLiteral("-"));
    EXPECT_TRUE(manualApproval(conn(), QStringLiteral("18"), ControlledDocument::PurchaseReturn));
}

// Whatever the kind of document, the system's pass carries the day it passed it; a document
// left waiting, or a purchase document without a control row, carries none.
TEST_P(ProductionNoteTest, EveryAutomaticPassStampsTheApprovalDay)
{
    const QDate day(2026, 12, 12);
    // In each case, stamped is true only where the document is passed automatically: always for
    // the non-purchase kinds without a row, and never when the flag is 1 or a purchase kind has no
    // row.
    struct Case
    {
        ControlledDocument document;
        int control; // -1: no control row
        bool stamped;
    } cases[] = {
        {ControlledDocument::ProductionNote, -1, true}, {ControlledDocument::ProductionNote, 0, true},
        {ControlledDocument::ProductionNote, 1, false}, {ControlledDocument::PurchaseNote, 0, true},
        {ControlledDocument::PurchaseNote, 1, false},   {ControlledDocument::PurchaseNote, -1, false},
        {ControlledDocument::PurchaseReturn, 0, true},  {ControlledDocument::PurchaseReturn, -1, false},
        {ControlledDocument::OtherOutbound, 0, true},   {ControlledDocument::OtherOutbound, -1, true},
        {ControlledDocument::OtherOutbound, 1, false},
    };
    for (const Case& c : cases) {
        conn().exec(QStringLiteral("Delete From Sys_业务流程控制表"));
        // One row sets the same flag for all four kinds of document, so a single insert serves
        // whichever kind the case tests.
        if (c.control >= 0)
            conn().insert(QStringLiteral("Sys_业务流程控制表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("生产单审批"), c.control},
                           {QStringLiteral("采购订单审批"), c.control},
                           {QStringLiteral("购退单审批"), c.control},
                           {QStringLiteral("其他出库审批"), c.control}});
        QList<QVariant> stamps;
        // Every 审批日期 pair is collected, so a doubled stamp would fail the comparison against a
        // one-element list as well as a missing one.
        for (const auto& [column, v] : approvalOnSave(conn(), QStringLiteral("18"), c.document, day))
            if (column == u"审批日期")
                stamps << v;
        // The kind, cast to int, and the control value are streamed so that a failure names its
        // case.
        EXPECT_EQ(stamps, c.stamped ? QList<QVariant>{day} : QList<QVariant>{})
            << int(c.document) << "/" << c.control;
    }
}

// ---- entry ----

TEST_P(ProductionNoteTest, EntryKeepsSixProcessesAndOnlyRowsWithAQuantity)
{
    auto* w = open<Pro_EnterProductNoteForm>();
    // The row M2 with quantity 0 and the row without a material are dropped. M1 (2) and M3 (1.5)
    // are stored, with amounts (2+1.5)*2.0 = 7.0, which the Sum check expects.
    fillNote(
        w,
        {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 0}, {QString(), 3}, {QStringLiteral("M3"), 1.5}});
    // Seven process rows are typed, but the note keeps six: 版类 takes 工序1, 外加工艺 takes 工序6, and 工序7
    // is stored nowhere.
    for (int i = 1; i <= 7; ++i)
        w->processes()->setValue(w->processes()->appendLine(), QStringLiteral("工艺名称"),
                                 QStringLiteral("工序%1").arg(i));
    // Single and double quotes in the typed text check that it is stored and read back unchanged.
    const QString typed = QStringLiteral("客户说'加急', 用\"亮光\"膜");
    qobject_cast<QPlainTextEdit*>(w->box("特别要求"))->setPlainText(typed);
    w->saveDocument();
    const QString number = note();
    ASSERT_FALSE(number.isEmpty()) << messages().texts().join(u'|').toStdString();
    // This save has no control row, and the closing message still says the note needs approval
    // again.
    EXPECT_EQ(messages().entries().back().text, QStringLiteral("生产单已经保存成功,  要重新审批才能生产!"));
    EXPECT_EQ(noteColumn(number, "版类"), QStringLiteral("工序1"));
    EXPECT_EQ(noteColumn(number, "外加工艺"), QStringLiteral("工序6"));
    EXPECT_EQ(noteColumn(number, "特别要求"), typed);
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表 Where 生产单号='%1'").arg(number)), 2);
    EXPECT_EQ(value(QStringLiteral("Select Sum(金额合计) From Pro_生产单物料领用表")).toDouble(), 7.0);
    // A newly entered note is logged with the same 修改生产单 text as an edit.
    EXPECT_EQ(logTexts().back(), QStringLiteral("修改生产单, 单号: ") + number);
}

TEST_P(ProductionNoteTest, TypedProductBecomesAFinishedProductOfTheYearsCategory)
{
    auto* w = open<Pro_EnterProductNoteForm>();
    fillNote(w, {{QStringLiteral("M1"), 2}});
    EXPECT_TRUE(w->productMarked());
    w->saveDocument();
    const QString number = note();
    // The first typed product of 2026 gets material number 1890200001, which starts with the
    // organisation 18 and category 902. The test then expects that category to be named 成品2026, to
    // point at the note through 订单编号, and to put the material in warehouse 1803.
    EXPECT_EQ(noteColumn(number, "物料编号"), QStringLiteral("1890200001"));
    EXPECT_EQ(value(QStringLiteral("Select 类别名称 From Bas_物料类别表 Where 类别编号='902'")),
              QStringLiteral("成品2026"));
    EXPECT_EQ(value(QStringLiteral("Select 订单编号 From Bas_物料信息表 Where 物料编号='1890200001'")),
              number);
    EXPECT_EQ(value(QStringLiteral("Select 仓库编号 From Bas_物料信息表 Where 物料编号='1890200001'")),
              QStringLiteral("1803"));
    EXPECT_FALSE(w->productMarked());

    // The next year's category follows last year's; a number another category holds is skipped.
    EXPECT_EQ(finishedGoodsCategory(conn(), QStringLiteral("18"), 2027), QStringLiteral("903"));
    conn().insert(QStringLiteral("Bas_物料类别表"), {{QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("类别编号"), "904"},
                                                     {QStringLiteral("类别名称"), QStringLiteral("灯箱")}});
    EXPECT_EQ(finishedGoodsCategory(conn(), QStringLiteral("18"), 2028), QStringLiteral("905"));
    // A material number taken outside the category's own materials is not given again.
    conn().insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), "19"},
                                                     {QStringLiteral("物料编号"), "1890200002"},
                                                     {QStringLiteral("类别编号"), "ZZZ"}});
    FinishedProduct p;
    p.name = QStringLiteral("灯箱");
    EXPECT_EQ(createFinishedProduct(conn(), QStringLiteral("18"), 2026, p), QStringLiteral("1890200003"));
    EXPECT_EQ(count(QStringLiteral("Bas_物料类别表 Where 类别编号='902'")), 1);
}

TEST_P(ProductionNoteTest, APickedProductCreatesNoMaterialEvenAfterTheMarkWasSet)
{
    auto* w = open<Pro_EnterProductNoteForm>();
    // An empty product name still sets the mark, because fillNote leaves the box. Picking from the
    // list must then clear it.
    fillNote(w, {{QStringLiteral("M1"), 2}}, QString());
    EXPECT_TRUE(w->productMarked());
    w->pickProduct();
    settle();
    PickListForm* list = PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->callerTag(), QStringLiteral("生产单录入_成品"));
    // Row 1 of the material list is M2 (板材2). The list's RzToolButton2 hands the selected row back
    // to the form tagged 生产单录入_成品.
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
    list->action(QStringLiteral("RzToolButton2"))->trigger();
    settle();
    EXPECT_FALSE(w->productMarked());
    EXPECT_EQ(w->productBox()->text(), QStringLiteral("板材2"));
    const int materials = count(QStringLiteral("Bas_物料信息表"));
    w->saveDocument();
    EXPECT_EQ(noteColumn(note(), "物料编号"), QStringLiteral("M2"));
    // Because the product was picked, the save uses M2 as it is and adds no material and no 成品
    // category.
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), materials);
    EXPECT_EQ(count(QStringLiteral("Bas_物料类别表 Where 类别名称 Like '成品%'")), 0);
}

TEST_P(ProductionNoteTest, AnOldNoteIsCopiedUnderTheNewNumberWithItsProductAndProcesses)
{
    addNote(QStringLiteral("PP20261211001"), 1);
    auto* w = open<Pro_EnterProductNoteForm>();
    fillNote(w, {}, QStringLiteral("临时名称"));
    // The number reserved by newDocument is read before the copy, to show that copying an old note
    // keeps it rather than taking the old note's number.
    const QString reserved = w->documentNumber();
    // One process, 喷绘, is typed before the copy. After the copy there are 5 process rows, with 喷绘
    // first and the old note's 裁切, 印刷, 覆膜 and 装订 after it. So 版类 becomes 喷绘 and 材料结构 becomes 覆膜.
    w->processes()->setValue(w->processes()->appendLine(), QStringLiteral("工艺名称"),
                             QStringLiteral("喷绘"));
    w->copyOldNote();
    settle();
    PickListForm* list = PickListForm::find(QStringLiteral("Pro_ListProductNoteForm"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->callerTag(), QStringLiteral("生产单录入"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->grid()->setCurrentIndex(list->model()->index(0, 0));
    list->action(QStringLiteral("RzToolButton2"))->trigger();
    settle();
    EXPECT_EQ(w->documentNumber(), reserved);
    EXPECT_EQ(w->productBox()->text(), QStringLiteral("板材1"));
    EXPECT_FALSE(w->productMarked());
    EXPECT_EQ(w->processes()->rowCount(), 5);
    // The old note's two material rows replace the empty grid, and the copied product M1 (板材1)
    // counts as picked, so no material is created.
    EXPECT_EQ(w->materials()->rowCount(), 2);
    const int materials = count(QStringLiteral("Bas_物料信息表"));
    w->saveDocument();
    // Two notes now exist, so the new one is found by leaving out the old number instead of
    // through note().
    const QString number =
        value(QStringLiteral("Select 生产单号 From Pro_生产单主表 Where 生产单号<>'PP20261211001'"));
    EXPECT_EQ(noteColumn(number, "物料编号"), QStringLiteral("M1"));
    EXPECT_EQ(noteColumn(number, "版类"), QStringLiteral("喷绘"));
    EXPECT_EQ(noteColumn(number, "材料结构"), QStringLiteral("覆膜"));
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), materials);
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表 Where 生产单号='%1'").arg(number)), 2);
}

TEST_P(ProductionNoteTest, AFailureAtTheLastMaterialRowLeavesNoNoteMaterialOrCategory)
{
    auto* w = open<Pro_EnterProductNoteForm>();
    fillNote(w, {{QStringLiteral("M1"), 2}, {QStringLiteral("M3"), 1}});
    {
        // Inside this scope, the INSERT of the material row for M3 fails. The scope closes before
        // the retry, so the second save runs without the failure.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Pro_生产单物料领用表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M3"));
        w->saveDocument();
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    // Nothing survives the failed save: not the note, its first material row, the 成品 category or
    // the 18902… material made for the typed product. So they are all written in one transaction.
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表")), 0);
    EXPECT_EQ(count(QStringLiteral("Bas_物料类别表 Where 类别名称 Like '成品%'")), 0);
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表 Where 物料编号 Like '18902%'")), 0);
    // The input stays for the next try, which stores it.
    EXPECT_TRUE(w->entering());
    w->saveDocument();
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表")), 2);
}

// ---- generation ----

const QString kOrder = QStringLiteral("PA20261212001");

TEST_P(ProductionNoteTest, GenerationMakesOneNotePerLineWithTheQuantitiesOfTheGrid)
{
    addOrder(kOrder);
    auto* w = window<Pro_BuilderOrderForm>(kOrder);
    // The three order lines load into the grid, and the order number box is disabled, so
    // generation works only on the order that was opened.
    ASSERT_EQ(w->lines()->rowCount(), 3);
    EXPECT_FALSE(w->box("订单编号")->isEnabled());
    // The grid's quantity 7.0 goes into note -01 as 订单数量, while the order line keeps its 2.0.
    // Generation takes its quantities from the grid, not from the stored order.
    w->lines()->setValue(0, QStringLiteral("数量"), 7.0);
    // generate may delete or hide the window once it has finished. QPointer becomes null on
    // deletion, so the last check accepts either outcome.
    QPointer<Pro_BuilderOrderForm> alive(w);
    EXPECT_TRUE(w->generate());
    EXPECT_EQ(messages().lastText(), QStringLiteral("生成生成产单完成! 按下确定后将会关闭本窗口!"));
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 3);
    for (int i = 1; i <= 3; ++i) {
        const QString number = kOrder + QStringLiteral("-0%1").arg(i);
        EXPECT_EQ(noteColumn(number, "订单编号"), kOrder);
        EXPECT_EQ(noteColumn(number, "入库状态"), QStringLiteral("没有"));
        EXPECT_EQ(noteColumn(number, "送货状态"), QStringLiteral("没有"));
        // Generated notes wait for approval (通过标志 0) even without a control row, unlike entry.
        // Each one copies the order's 备注 into 特别要求.
        EXPECT_EQ(noteColumn(number, "通过标志").toInt(), 0);
        EXPECT_EQ(noteColumn(number, "特别要求"), QStringLiteral("加急"));
    }
    EXPECT_EQ(noteColumn(kOrder + QStringLiteral("-01"), "订单数量").toDouble(), 7.0);
    EXPECT_EQ(value(QStringLiteral("Select 数量 From Pro_订货单子表 Where 生产单号='%1-01'").arg(kOrder))
                  .toDouble(),
              2.0);
    EXPECT_EQ(value(QStringLiteral("Select 生成标志 From Pro_订货单主表")).toInt(), 1);
    EXPECT_EQ(logTexts().back(), QStringLiteral("订货单生成生产单, 订货单号: ") + kOrder);
    EXPECT_TRUE(!alive || alive->isHidden());
}

TEST_P(ProductionNoteTest, AnOrderGeneratedElsewhereOrNotApprovedIsNotGeneratedAgain)
{
    addOrder(kOrder);
    auto* w = window<Pro_BuilderOrderForm>(kOrder);
    // The other workstation generates first, from its own window's lines.
    const std::unique_ptr<db::Connection> other = secondConnection();
    // A second connection writes the notes and marks the order inside its own transaction, using
    // this window's lines. The window's own generate must then see from the stored row that the
    // order is already generated.
    db::runTransaction(*other, [&] { Pro_BuilderOrderForm::writeNotes(*other, kOrder, *w->lines()); });
    EXPECT_FALSE(w->generate());
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("本订货单已经生成过生产单, 或者已经不是审批通过的状态, 不能再生成!"));
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 3);
    // After the refusal, the count stays at the three notes the other connection wrote, and the
    // progress bar is hidden again.
    EXPECT_TRUE(w->progressBar()->isHidden());

    const QString unapproved = QStringLiteral("PA20261212002");
    // An order stored with approval 0 is refused the same way, and its 生成标志 stays 0.
    addOrder(unapproved, 0);
    auto* second = window<Pro_BuilderOrderForm>(unapproved);
    EXPECT_FALSE(second->generate());
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 3);
    EXPECT_EQ(value(QStringLiteral("Select 生成标志 From Pro_订货单主表 Where 订单编号='%1'").arg(unapproved))
                  .toInt(),
              0);
    delete second;
}

// The grid gives itself an empty line when it takes the focus: an order whose lines carry no
// note number has nothing to generate, however many rows the grid shows, and stays waiting.
TEST_P(ProductionNoteTest, AnOrderWithoutNumberedLinesIsNotMarkedGenerated)
{
    struct Case
    {
        const char* order;
        // The order lines are inserted without a 生产单号. Case 0 has no lines at all; case 2 has two
        // unnumbered lines.
        int lines; // order lines without a note number
    };
    for (const Case& c : {Case{"PA20261212005", 0}, Case{"PA20261212006", 2}}) {
        SCOPED_TRACE(c.order);
        const QString order = QString::fromUtf8(c.order);
        conn().insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), order},
                                                         {QStringLiteral("机构编号"), "18"},
                                                         {QStringLiteral("客户编号"), "C001"},
                                                         {QStringLiteral("审批标志"), 1},
                                                         {QStringLiteral("生成标志"), 0}});
        for (int i = 0; i < c.lines; ++i)
            conn().insert(QStringLiteral("Pro_订货单子表"), {{QStringLiteral("订单编号"), order},
                                                             {QStringLiteral("物料编号"), "M1"},
                                                             {QStringLiteral("数量"), 1.0}});
        auto* w = window<Pro_BuilderOrderForm>(order);
        // The user comes back to the grid (the grid had the focus from the start).
        w->grid()->clearFocus();
        w->grid()->setFocus();
        settle();
        ASSERT_GE(w->lines()->rowCount(), 1);
        // Messages are cleared so that the comparison sees only what generate says.
        messages().clear();
        EXPECT_FALSE(w->generate());
        EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("没有可以生成的生产单的信息!")});
        EXPECT_EQ(value(QStringLiteral("Select 生成标志 From Pro_订货单主表 Where 订单编号='%1'").arg(order))
                      .toInt(),
                  0);
        EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 0);
        EXPECT_TRUE(logTexts().isEmpty());
        // Another caller of the generation is refused the same way, writing nothing.
        EXPECT_THROW(
            db::runTransaction(conn(), [&] { Pro_BuilderOrderForm::writeNotes(conn(), order, *w->lines()); }),
            Refusal);
        EXPECT_EQ(value(QStringLiteral("Select 生成标志 From Pro_订货单主表 Where 订单编号='%1'").arg(order))
                      .toInt(),
                  0);
        delete w;
    }
}

// A line dropped from the generation grid would be a note never generated: the grid takes no
// Delete, and the window has no 删除.
TEST_P(ProductionNoteTest, TheGenerationGridTakesNoDeletes)
{
    addOrder(kOrder);
    auto* w = window<Pro_BuilderOrderForm>(kOrder);
    // The toolbar shows only 生成 and 退出, so there is no 删除 for the user.
    EXPECT_EQ(visibleTools(w), (QStringList{QStringLiteral("生成"), QStringLiteral("退出")}));
    w->grid()->setFocus();
    w->grid()->setCurrentIndex(w->lines()->index(1, 1));
    // Neither the Delete key on row 1 nor triggering ToolButton2 may drop a line. The row count
    // and the note -02 that follow show that all three lines remain.
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    w->command(QStringLiteral("ToolButton2"))->trigger();
    ASSERT_EQ(w->lines()->rowCount(), 3);
    EXPECT_TRUE(w->generate());
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 3);
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表 Where 生产单号='%1-02'").arg(kOrder)), 1);
}

// ---- editing, approval, reversal ----

TEST_P(ProductionNoteTest, ApprovalNeedsACommentToRefuseAndStampsTheApprover)
{
    addNote(QStringLiteral("PP20261211001"), 0);
    auto* w = window<Pro_CheckProductnoteForm>(QStringLiteral("PP20261211001"));
    // The note was stored waiting, so the pass box starts unchecked. The four process columns of
    // addNote load as four process rows.
    EXPECT_FALSE(w->passBox()->isChecked());
    EXPECT_EQ(w->processes()->rowCount(), 4);
    // Saving without a pass and without a comment is refused, and 审批标志 stays 0.
    w->saveDocument();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("您选择不通过本生产单, 请填写审批意见, 以便业务员进行修改!"));
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "审批标志").toInt(), 0);

    const QString comment = QStringLiteral("颜色'偏深', 请改");
    qobject_cast<QPlainTextEdit*>(w->box("审批意见"))->setPlainText(comment);
    QPointer<Pro_CheckProductnoteForm> alive(w);
    w->saveDocument();
    // With a comment, the refusal is stored as approved but not passed (审批标志 1, 通过标志 0), with the
    // comment and the approver 系统管理员, and the window closes or hides.
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "审批标志").toInt(), 1);
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "通过标志").toInt(), 0);
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "审批意见"), comment);
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "审批人"), QStringLiteral("系统管理员"));
    EXPECT_EQ(logTexts().back(), QStringLiteral("生产单审批, 生产单号: PP20261211001 为不通过"));
    EXPECT_TRUE(!alive || alive->isHidden());

    // A refused note can be approved; its print waits for that.
    auto* again = window<Pro_CheckProductnoteForm>(QStringLiteral("PP20261211001"));
    // printNote returns null and gives this message while 通过标志 is 0.
    EXPECT_EQ(again->printNote(), nullptr);
    EXPECT_EQ(messages().lastText(), QStringLiteral("请在审批通过后再进行打印!"));
    again->passBox()->setChecked(true);
    again->saveDocument();
    // Passing the refused note sets 通过标志 and stamps an approval date.
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "通过标志").toInt(), 1);
    EXPECT_FALSE(noteColumn(QStringLiteral("PP20261211001"), "审批日期").isEmpty());
    EXPECT_EQ(logTexts().back(), QStringLiteral("生产单审批, 生产单号: PP20261211001 为通过"));
    std::unique_ptr<print::ReportPreview> preview(again->printNote());
    ASSERT_TRUE(preview);
    // The printed pages carry the note number and the material row 板材2, and show the processes 裁切,
    // 印刷 and 覆膜 but not 装订, which is kept in 材料结构.
    const QString printed = pdfText(preview.get()).join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("PP20261211001"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("板材2"))) << printed.toStdString();
    for (const char* process : {"裁切", "印刷", "覆膜"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(process))) << process;
    EXPECT_FALSE(printed.contains(QStringLiteral("装订")));
    // A second approval of the same note, from a window loaded before, is refused.
    auto* stale = window<Pro_CheckProductnoteForm>(QStringLiteral("PP20261211001"));
    stale->passBox()->setChecked(true);
    stale->saveDocument();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("该生产单已经审批通过(可能已被其他工作站审批), 不用重复审批!"));
}

TEST_P(ProductionNoteTest, AnApprovedNoteIsNeitherEditedNorDeletedEvenFromAStaleList)
{
    addNote(QStringLiteral("PP20261211001"), 0);
    auto* list = open<Pro_ListProductNoteEditFrom>();
    list->runQuery();
    ASSERT_EQ(list->model()->rowCount(), 1);
    // The edit window loads the note while it is still waiting. The direct update below then
    // passes it, so both this window and the list hold data that is no longer current.
    auto* edit = new Pro_EditProductNoteForm;
    std::unique_ptr<Pro_EditProductNoteForm> owner(edit);
    edit->applyExtras({{QStringLiteral("open"), QStringLiteral("PP20261211001")}});
    // Approved elsewhere after both were read.
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 审批标志=1, 通过标志=1"));
    list->grid()->setCurrentIndex(list->model()->index(0, 0));
    // ToolButton2 of the list opens the selected note for editing, and it is refused from the
    // stored flags, not from the row the list read.
    list->action(QStringLiteral("ToolButton2"))->trigger();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("该生产单已被审批通过, 不能修改该生产单!!! 若想修改，请进行反审。"));
    // answer(true) answers the confirmation that deleteNote asks for beforehand; the refusal comes
    // from the flags after that.
    messages().answer(true);
    EXPECT_FALSE(list->deleteNote(0));
    EXPECT_EQ(messages().lastText(), QStringLiteral("该生产单已被审批通过, 不能删除该生产单!"));
    edit->saveDocument();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("该生产单已被审批通过, 不能修改该生产单!!! 若想修改，请进行反审。"));
    // Both material rows are still there after the refused delete and the refused save.
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表")), 2);
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "通过标志").toInt(), 1);

    // Once waiting again, a delete takes the note's material rows with it.
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 审批标志=0, 通过标志=0"));
    messages().answer(true);
    EXPECT_TRUE(list->deleteNote(0));
    EXPECT_EQ(count(QStringLiteral("Pro_生产单主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表")), 0);
    EXPECT_EQ(logTexts().back(), QStringLiteral("删除生产单信息 编号: PP20261211001"));
}

TEST_P(ProductionNoteTest, AfterReversalTheNoteIsEditedKeepingItsApproverAndDeliveryState)
{
    addNote(QStringLiteral("PP20261211001"), 1, 4);
    auto* list = open<Pro_ListProductNoteCheckForm>();
    list->applyExtras({});
    list->runQuery();
    // The default approval list holds waiting notes only, so the passed note does not appear in
    // it. The list constructed with true holds passed notes for reversal.
    EXPECT_EQ(list->model()->rowCount(), 0); // the approval list holds waiting notes only
    delete list;
    auto* reverse = new Pro_ListProductNoteCheckForm(true);
    std::unique_ptr<Pro_ListProductNoteCheckForm> owner(reverse);
    reverse->runQuery();
    ASSERT_EQ(reverse->model()->rowCount(), 1);
    // This second reversal list is read before the first one reverses the note, so its row no
    // longer matches what is stored.
    std::unique_ptr<Pro_ListProductNoteCheckForm> stale(new Pro_ListProductNoteCheckForm(true));
    stale->runQuery();
    messages().answer(true);
    // Reversal clears 通过标志 but keeps the approver 李四, and removes the row from its own list.
    EXPECT_TRUE(reverse->reverseNote(0));
    EXPECT_EQ(messages().lastText(), QStringLiteral("生产单反审完成!"));
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "通过标志").toInt(), 0);
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "审批人"), QStringLiteral("李四"));
    EXPECT_EQ(logTexts().back(), QStringLiteral("反审生产单, 生产单号: PP20261211001"));
    EXPECT_EQ(reverse->model()->rowCount(), 0);
    messages().answer(true);
    // The repeated reversal is refused because the stored note is no longer passed, whatever the
    // list shows.
    EXPECT_FALSE(stale->reverseNote(0)); // already reversed, from a list read before
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("该生产单已经不是审批通过的状态(可能已被其他工作站反审), 不能反审!"));

    // The edit: a cut size, a row whose material was deleted meanwhile, the control rule.
    setControl(1);
    conn().exec(QStringLiteral("Delete From Bas_物料信息表 Where 物料编号='M2'"));
    auto* w = window<Pro_EditProductNoteForm>(QStringLiteral("PP20261211001"));
    ASSERT_EQ(w->materials()->rowCount(), 2);
    LinesModel* m = w->materials();
    // The cut size sets the quantity to 1.2 × 0.8 × 5 = 4.8, computed in float precision. That is
    // why the grid value is compared with double(4.8f) and the stored one only to 1e-6.
    m->setValue(0, QStringLiteral("下料长度"), QStringLiteral("1.2"));
    m->setValue(0, QStringLiteral("下料宽度"), QStringLiteral("0.8"));
    m->setValue(0, QStringLiteral("下料数量"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(m->value(0, QStringLiteral("数量")).toDouble(), double(4.8f));
    qobject_cast<QPlainTextEdit*>(w->box("特别要求"))->setPlainText(QStringLiteral("改'红色'"));
    w->saveDocument();
    const QString n = QStringLiteral("PP20261211001");
    // After the edit save, the delivery state 部分 is kept, 入库状态 reads 没有, and under manual approval
    // the note waits again with its approver cleared. 订单数量 stays 10.
    EXPECT_EQ(noteColumn(n, "送货状态"), QStringLiteral("部分"));
    EXPECT_EQ(noteColumn(n, "入库状态"), QStringLiteral("没有"));
    EXPECT_EQ(noteColumn(n, "审批标志").toInt(), 0);
    EXPECT_EQ(noteColumn(n, "审批人"), QString());
    EXPECT_EQ(noteColumn(n, "特别要求"), QStringLiteral("改'红色'"));
    EXPECT_EQ(noteColumn(n, "订单数量").toDouble(), 10.0);
    // The row for the deleted material M2 is still saved.
    EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表 Where 物料编号='M2'")), 1);
    EXPECT_NEAR(value(QStringLiteral("Select 数量 From Pro_生产单物料领用表 Where 物料编号='M1'")).toDouble(),
                4.8, 1e-6);
    EXPECT_EQ(logTexts().back(), QStringLiteral("修改生产单, 单号: ") + n);
}

// What the Part shows is a message box the user closes: the approval before printing, the edit
// that waits for its approval again, the new note. A refusal closes the window and says nothing.
TEST_P(ProductionNoteTest, SavesOfNotesAreSaidInMessageBoxesAndARefusalSaysNothing)
{
    using Kind = MessageService::Kind;
    // Each message is labelled by kind, so the checks tell a notice from a box that the user must
    // close.
    auto entries = [this] {
        QStringList out;
        for (const auto& e : messages().entries())
            out << (e.kind == Kind::Notice ? QStringLiteral("notice:") : QStringLiteral("box:")) + e.text;
        return out;
    };
    addNote(QStringLiteral("PP20261211001"), 0);
    addNote(QStringLiteral("PP20261211002"), 0);
    auto* approve = window<Pro_CheckProductnoteForm>(QStringLiteral("PP20261211001"));
    approve->passBox()->setChecked(true);
    messages().clear();
    approve->saveDocument();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("box:生产单完成审批通过, 现在可以打印生产单了！")});
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "通过标志").toInt(), 1);
    delete approve;

    auto* refuse = window<Pro_CheckProductnoteForm>(QStringLiteral("PP20261211002"));
    qobject_cast<QPlainTextEdit*>(refuse->box("审批意见"))->setPlainText(QStringLiteral("重做"));
    messages().clear();
    refuse->saveDocument();
    // The refused approval produces no message at all, while its 审批标志 is still set to 1.
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(noteColumn(QStringLiteral("PP20261211002"), "审批标志").toInt(), 1);

    auto* edit = window<Pro_EditProductNoteForm>(QStringLiteral("PP20261211002"));
    messages().clear();
    edit->saveDocument();
    // The edit of a waiting note and a new entry each show one box, each with its own text.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("box:修改后的生产单已经保存成功, 要重新审批才能使用!")});
    EXPECT_EQ(logTexts().back(), QStringLiteral("修改生产单, 单号: PP20261211002"));
    delete edit;

    auto* entry = open<Pro_EnterProductNoteForm>();
    fillNote(entry, {{QStringLiteral("M1"), 2}});
    messages().clear();
    entry->saveDocument();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("box:生产单已经保存成功,  要重新审批才能生产!")});
}

// The material grid of a note takes no more than its columns hold: a long remark or cut unit
// typed into the edit window is kept to the column, and the save goes through on every server.
// The cell's editor keeps the focus it takes, rather than closing as the grid loses it.
TEST_P(ProductionNoteTest, TheMaterialGridTakesNoMoreThanItsColumnsHold)
{
    addNote(QStringLiteral("PP20261211001"), 0);
    auto* w = window<Pro_EditProductNoteForm>(QStringLiteral("PP20261211001"));
    struct Case
    {
        const char* column;
        int width;
    };
    // The typed text is 30 × 长 followed by 30 × x, 60 characters in all. 备注 (50) keeps the 30 长
    // and 20 x; 下料单位 (12) keeps 12 × 长.
    const QString typed = QStringLiteral("长").repeated(30) + QStringLiteral("x").repeated(30);
    for (const Case& c : {Case{"备注", 50}, Case{"下料单位", 12}}) {
        const QModelIndex cell =
            w->materials()->index(0, w->materials()->columnOf(QString::fromUtf8(c.column)));
        w->materialGrid()->setFocus();
        w->materialGrid()->setCurrentIndex(cell);
        w->materialGrid()->edit(cell);
        settle();
        // The editor is found through the application's focus widget, so it must still hold the
        // focus after settle().
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c.column;
        editor->selectAll();
        editor->insert(typed);
        // Tab commits the editor's text to the model, where it is already cut to the column's
        // width.
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(w->materials()->value(0, QString::fromUtf8(c.column)).toString(), typed.left(c.width))
            << c.column;
    }
    messages().clear();
    w->saveDocument();
    // The save gives only its success message, and both values are stored as cut.
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("修改后的生产单已经保存成功, 要重新审批才能使用!")});
    EXPECT_EQ(value(QStringLiteral("Select 备注 From Pro_生产单物料领用表 Where 物料编号='M1'")),
              typed.left(50));
    EXPECT_EQ(value(QStringLiteral("Select 下料单位 From Pro_生产单物料领用表 Where 物料编号='M1'")),
              typed.left(12));
}

// 生产单录入 asks for no right beyond the menu's: a user whose row holds no 新建 enters a
// note, and its toolbar is the Part's.
TEST_P(ProductionNoteTest, EntryAsksForNoRightBeyondTheMenu)
{
    // Only 新建 is withdrawn for 生产单录入. The toolbar still shows all seven commands, and ToolButton1
    // still starts an entry without the refusal message.
    withdrawRight(QStringLiteral("生产单录入"), QStringLiteral("新建"));
    auto* w = open<Pro_EnterProductNoteForm>();
    EXPECT_EQ(visibleTools(w), (QStringList{"新建", "删除", "保存", "打印", "重做", "旧单", "退出"}));
    click(w, "ToolButton1");
    EXPECT_TRUE(w->entering()) << messages().lastText().toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！")));
}

TEST_P(ProductionNoteTest, EditSaveFollowsTheControlRule)
{
    struct Case
    {
        int control;
        int flags;
        const char* approver;
    } cases[] = {{-1, 1, "系统自动审批"}, {0, 1, "系统自动审批"}, {1, 0, ""}};
    // The same three control cases as for entry: an edit save of a waiting note is passed
    // automatically with no row or 0, and waits with 1.
    for (const Case& c : cases) {
        conn().exec(QStringLiteral("Delete From Sys_业务流程控制表"));
        conn().exec(QStringLiteral("Delete From Pro_生产单主表"));
        conn().exec(QStringLiteral("Delete From Pro_生产单物料领用表"));
        if (c.control >= 0)
            setControl(c.control);
        addNote(QStringLiteral("PP20261211001"), 0);
        // The window is created without being shown and owned by unique_ptr, so each case ends
        // with it destroyed.
        std::unique_ptr<Pro_EditProductNoteForm> w(new Pro_EditProductNoteForm);
        w->applyExtras({{QStringLiteral("open"), QStringLiteral("PP20261211001")}});
        w->saveDocument();
        // A save that succeeded takes the form out of Modify mode. If the save fails, the messages
        // are printed with the failure.
        EXPECT_FALSE(w->mode() == DocumentEntryForm::Mode::Modify)
            << messages().texts().join(u'|').toStdString();
        EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "通过标志").toInt(), c.flags) << c.control;
        EXPECT_EQ(noteColumn(QStringLiteral("PP20261211001"), "审批人"), QString::fromUtf8(c.approver));
        // The edit save rewrites the material rows but still leaves exactly two.
        EXPECT_EQ(count(QStringLiteral("Pro_生产单物料领用表")), 2);
    }
}

TEST_P(ProductionNoteTest, DisplayShowsBothPagesAndPrintsOnlyApprovedNotes)
{
    addNote(QStringLiteral("PP20261211001"), 0, 4);
    // One progress row for the note, which the second page of the display shows.
    conn().insert(QStringLiteral("Pro_生产进度表"), {{QStringLiteral("生产单号"), "PP20261211001"},
                                                     {QStringLiteral("工序名称"), QStringLiteral("印刷")},
                                                     {QStringLiteral("完成数量"), 6.0}});
    auto* w = window<Pro_ShowProductNoteForm>(QStringLiteral("PP20261211001"));
    w->setWindowTitle(QStringLiteral("生产单反审")); // the caption of the list that opened it
    EXPECT_EQ(w->pages()->count(), 2);
    EXPECT_EQ(w->materials()->rowCount(), 2);
    EXPECT_EQ(w->progressRows()->rowCount(), 1);
    // The delivery labels show the note's 部分 and the 4 delivered.
    EXPECT_EQ(w->progressLabel("送货状态")->text(), QStringLiteral("送货状态：部分"));
    EXPECT_EQ(w->progressLabel("已送数量")->text(), QStringLiteral("送货数量：4"));
    // The amount is 订单数量 × 单价 = 10 × 3.5, shown with two decimals as 35.00.
    EXPECT_EQ(w->amountBox()->text(), QStringLiteral("35.00"));
    // The note is waiting, so the print is refused whatever the window's title.
    EXPECT_EQ(w->printNote(), nullptr);
    EXPECT_EQ(messages().lastText(), QStringLiteral("请在审批通过后再进行打印!"));
}

// The reverse-approval list opens the display as 显示生产单内容, which is no function of
// the catalogue: its print answers to 生产单反审's right. Opened from a query, the display
// answers to that query's function.
TEST_P(ProductionNoteTest, DisplayPrintsWithTheRightOfTheWindowThatOpenedIt)
{
    addNote(QStringLiteral("PP20261211001"), 1);
    Pro_ListProductNoteCheckForm reverse(true);
    reverse.setWindowTitle(QStringLiteral("生产单反审"));
    reverse.resize(760, 480);
    reverse.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reverse));
    reverse.runQuery();
    ASSERT_EQ(reverse.model()->rowCount(), 1);
    QString opener;
    // The list's double-click is connected to openRequested, and the caption it asks for, 显示生产单内容,
    // is what is checked.
    QObject::connect(&reverse, &core::QueryForm::openRequested,
                     [&](const QString&, const QVariant&, const QString& caption) { opener = caption; });
    emit reverse.grid()->doubleClicked(reverse.model()->index(0, 1));
    EXPECT_EQ(opener, QStringLiteral("显示生产单内容")) << messages().texts().join(u'|').toStdString();

    struct Case
    {
        const char* caption;
        const char* withdrawnFrom; // the function whose 打印 is taken away
        bool prints;
    };
    // Each case first restores 打印 for every right row, then withdraws one function's 打印. A display
    // titled 显示生产单内容 prints unless 生产单反审's print is gone, while 生产单审批's print has no effect on it.
    // A display titled 生产进度查询 depends on that function's own right.
    const Case cases[] = {
        {"显示生产单内容", nullptr, true},       {"显示生产单内容", "生产单反审", false},
        {"显示生产单内容", "生产单审批", true},  {"生产进度查询", "生产单反审", true},
        {"生产进度查询", "生产进度查询", false},
    };
    for (const Case& c : cases) {
        conn().exec(QStringLiteral("Update Sys_用户权限表 Set 打印=1"));
        if (c.withdrawnFrom)
            withdrawRight(QString::fromUtf8(c.withdrawnFrom), QStringLiteral("打印"));
        Pro_ShowProductNoteForm display;
        display.setWindowTitle(QString::fromUtf8(c.caption));
        display.applyExtras({{QStringLiteral("open"), QStringLiteral("PP20261211001")}});
        messages().clear();
        std::unique_ptr<print::ReportPreview> preview(display.printNote());
        EXPECT_EQ(preview != nullptr, c.prints)
            << c.caption << " " << (c.withdrawnFrom ? c.withdrawnFrom : "");
        if (!c.prints) {
            // A refused print returns null and says the user lacks the right.
            EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
        }
    }
}

} // namespace

// This instantiates every TEST_P of the fixture for the backends that the macro names.
ERP_ON_EVERY_BACKEND(ProductionNoteTest);
