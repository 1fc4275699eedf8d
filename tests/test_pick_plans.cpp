// Pick plans and send-to-warehouse notes through their windows: what a plan stores and
// issues, the stock held as stored at the save, a note reversed meanwhile, forced failures
// that leave nothing behind, two workstations on the same stock or the same production note,
// and the plan's print.
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/print/ReportPreview.h"
#include "core/services/Clock.h"
#include "production/PlanAndSendLibQueries.h"
#include "production/Pro_EnterMaterialPlanForm.h"
#include "production/Pro_EnterSendLibForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "warehouse/LibraryNoteWriting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <future>
#include <thread>

namespace {

using namespace core;
using production::Pro_EnterMaterialPlanForm;
using production::Pro_EnterSendLibForm;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kNote = QStringLiteral("PN20261201001"); // 13 characters

class PickPlanTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Clock::set(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        addWarehouse(QStringLiteral("01"), QStringLiteral("原料仓"));
        addWarehouse(QStringLiteral("02"), QStringLiteral("成品仓"));
        for (const char* m : {"M1", "M2", "M3", "M4", "M5"})
            addMaterial(s(m), QStringLiteral("01"));
        addMaterial(QStringLiteral("P1"), QStringLiteral("02"));
        conn().insert(QStringLiteral("Bas_客户信息表"),
                      {{QStringLiteral("客户编号"), QStringLiteral("18200001")},
                       {QStringLiteral("客户名称"), QStringLiteral("华光广告")},
                       {QStringLiteral("机构编号"), "18"}});
        addNote(kNote);
    }
    void TearDown() override
    {
        Clock::reset();
        print::setTemplateDirectory(QString());
        WindowTest::TearDown();
    }

    void addMaterial(const QString& number, const QString& warehouse)
    {
        conn().insert(QStringLiteral("Bas_物料信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("物料编号"), number},
                       {QStringLiteral("物料描述"), number + QStringLiteral("纸")},
                       {QStringLiteral("规格"), QStringLiteral("A4")},
                       {QStringLiteral("单位"), QStringLiteral("张")},
                       {QStringLiteral("库存单位"), QStringLiteral("张")},
                       {QStringLiteral("仓库编号"), warehouse}});
    }
    void addNote(const QString& number, double ordered = 100, double sent = 0)
    {
        conn().insert(QStringLiteral("Pro_生产单主表"),
                      {{QStringLiteral("生产单号"), number},
                       {QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("客户编号"), QStringLiteral("18200001")},
                       {QStringLiteral("物料编号"), QStringLiteral("P1")},
                       {QStringLiteral("成品规格"), QStringLiteral("60x90")},
                       {QStringLiteral("订单数量"), ordered},
                       {QStringLiteral("入库数量"), sent},
                       {QStringLiteral("单价"), 2.355},
                       {QStringLiteral("审批标志"), 1},
                       {QStringLiteral("通过标志"), 1},
                       {QStringLiteral("领料标志"), 1},
                       {QStringLiteral("单据日期"), QDate(2026, 11, 20)},
                       {QStringLiteral("交货日期"), QDate(2026, 12, 10)}});
    }
    void addNoteMaterial(const char* material, double quantity)
    {
        conn().insert(QStringLiteral("Pro_生产单物料领用表"),
                      {{QStringLiteral("生产单号"), kNote},
                       {QStringLiteral("物料编号"), s(material)},
                       {QStringLiteral("数量"), quantity},
                       {QStringLiteral("备注"), QStringLiteral("r")}});
    }
    void setStock(const char* material, double onHand, double value, const char* warehouse = "01")
    {
        conn().insert(QStringLiteral("Lib_库存信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("仓库编号"), s(warehouse)},
                       {QStringLiteral("物料编号"), s(material)},
                       {QStringLiteral("实有库存"), onHand},
                       {QStringLiteral("库存成本"), value},
                       {QStringLiteral("平均成本"), onHand != 0 ? value / onHand : 0.0}});
    }
    // "实有库存|库存成本|平均成本" of a material, or "none".
    QString stockOf(const char* material)
    {
        const db::RowSet r = conn().query(
            QStringLiteral(
                "Select 实有库存, 库存成本, 平均成本, 仓库编号 From Lib_库存信息表 Where 物料编号=?"),
            {s(material)});
        if (r.isEmpty())
            return QStringLiteral("none");
        return QStringLiteral("%1|%2|%3")
            .arg(r.field(0, QStringLiteral("实有库存")).asFloat())
            .arg(r.field(0, QStringLiteral("库存成本")).asFloat())
            .arg(r.field(0, QStringLiteral("平均成本")).asFloat());
    }
    // A stored date or timestamp as its day; other texts as they are.
    static QString dateOrText(const QString& text)
    {
        const bool stamp =
            text.size() > 10 && text[4] == u'-' && text[7] == u'-' && (text[10] == u'T' || text[10] == u' ');
        return stamp ? text.left(10) : text;
    }
    QStringList rows(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(float(v.toDouble()))
                          : v.typeId() == QMetaType::QDateTime ? v.toDate().toString(Qt::ISODate)
                                                               : dateOrText(v.toString()));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int written()
    {
        return count(QStringLiteral("Pro_领料计划主表")) + count(QStringLiteral("Pro_领料计划子表")) +
               count(QStringLiteral("Lib_出库单主表")) + count(QStringLiteral("Lib_出库单子表")) +
               count(QStringLiteral("Lib_库存变动表"));
    }

    Pro_EnterMaterialPlanForm* plan(bool issue, const QDate& date = QDate(2026, 11, 28))
    {
        auto* w = open<Pro_EnterMaterialPlanForm>();
        EXPECT_TRUE(w->loadNote(kNote));
        w->issueBox()->setChecked(issue);
        if (auto* d = w->box("日期"))
            EditFormBaseAccess::set(d, date.toString(QStringLiteral("yyyy-MM-dd")));
        return w;
    }
    struct EditFormBaseAccess : EditFormBase
    {
        static void set(QWidget* box, const QString& text) { setBoxText(box, text); }
    };
    static void setQuantity(Pro_EnterMaterialPlanForm* w, int row, double quantity)
    {
        w->lines()->setValue(row, QStringLiteral("需要数量"), quantity);
    }
    // The captions of the toolbar buttons the user sees, left to right.
    static QStringList visibleTools(EditFormBase* w)
    {
        QStringList captions;
        for (QAction* a : w->toolBar()->actions())
            if (auto* b = qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(a));
                b && b->isVisibleTo(w->toolBar()))
                captions << b->text();
        return captions;
    }
    // Clicks the first visible button of that caption, as the user finds it.
    static void clickFirst(EditFormBase* w, const QString& caption)
    {
        for (QAction* a : w->toolBar()->actions())
            if (auto* b = qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(a));
                b && b->isVisibleTo(w->toolBar()) && b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    QString savePlan(Pro_EnterMaterialPlanForm* w)
    {
        messages().clear();
        w->save();
        return w->isSaved() ? w->documentNumber() : QString();
    }
};

// ---- Pick plans -------------------------------------------------------------------------------

TEST_P(PickPlanTest, NoteListsLinesWithTheOrganisationsStockAndTheMaterialWithoutOne)
{
    addNoteMaterial("M1", 4);
    addNoteMaterial("M2", 2);
    setStock("M1", 10, 25);
    // Another organisation's stock of the material is not this plan's stock.
    conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), "19"},
                                                     {QStringLiteral("仓库编号"), QStringLiteral("91")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                                     {QStringLiteral("实有库存"), 99}});
    Pro_EnterMaterialPlanForm* w = plan(true);
    ASSERT_EQ(w->lines()->rowCount(), 2);
    EXPECT_EQ(w->clientBox()->text(), QStringLiteral("华光广告"));
    EXPECT_TRUE(w->documentNumber().startsWith(QStringLiteral("PD20261201")));
    const LinesModel* m = w->lines();
    EXPECT_EQ(m->value(0, QStringLiteral("库存数量")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(m->value(0, QStringLiteral("单价")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(m->value(0, QStringLiteral("金额合计")).toDouble(), 10);
    EXPECT_EQ(m->value(1, QStringLiteral("物料名称")).toString(), QStringLiteral("M2纸"));
    EXPECT_EQ(m->value(1, QStringLiteral("库存数量")).toDouble(), 0);
    // Above its stock: drawn red.
    EXPECT_TRUE(m->ruleColour(1, m->columnOf(QStringLiteral("需要数量"))).has_value());
    EXPECT_FALSE(m->ruleColour(0, m->columnOf(QStringLiteral("需要数量"))).has_value());
}

// The plan's cases: each row says whether it issues, the quantities of M1 and M2 (stock 10
// and 5), and what it leaves.
TEST_P(PickPlanTest, PlanCasesStoreIssueAndRefuseAsTheyShould)
{
    struct Case
    {
        const char* name;
        bool issue;
        double m1, m2;
        const char* message;   // last message
        int planLines;         // lines stored
        const char* planFlags; // 完成标志, or "" without a plan
        int outLines;          // out-library lines
        const char* stockM1;
        const char* stockM2;
    };
    const Case cases[] = {
        {"above stock, no issue", false, 4, 6, "所需要的物料最少有一种是库存不足的, 不能领料出库!", 0, "", 0,
         "10|25|2.5", "5|10|2"},
        {"above stock, issue", true, 11, 1, "所需要的物料最少有一种是库存不足的, 不能领料出库!", 0, "", 0,
         "10|25|2.5", "5|10|2"},
        {"no issue", false, 4, 5, "领料计划保存成功! ", 2, "0", 0, "10|25|2.5", "5|10|2"},
        {"issue", true, 4, 5, "领料计划保存成功! ", 2, "1", 2, "6|15|2.5", "0|0|2"},
        {"quantity 0 left out", true, 4, 0, "领料计划保存成功! ", 1, "1", 1, "6|15|2.5", "5|10|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        addNoteMaterial("M1", c.m1);
        addNoteMaterial("M2", c.m2);
        setStock("M1", 10, 25);
        setStock("M2", 5, 10);
        conn().exec(QStringLiteral("Update Pro_生产单主表 Set 领料标志=0"));
        Pro_EnterMaterialPlanForm* w = plan(c.issue);
        const QString number = savePlan(w);
        EXPECT_EQ(messages().lastText(), s(c.message));
        EXPECT_EQ(count(QStringLiteral("Pro_领料计划子表")), c.planLines);
        EXPECT_EQ(stockOf("M1"), s(c.stockM1));
        EXPECT_EQ(stockOf("M2"), s(c.stockM2));
        EXPECT_EQ(count(QStringLiteral("Lib_出库单子表")), c.outLines);
        EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), c.outLines);
        if (!*c.planFlags) {
            EXPECT_TRUE(number.isEmpty());
            EXPECT_EQ(written(), 0);
            EXPECT_EQ(value(QStringLiteral("Select 领料标志 From Pro_生产单主表")), QStringLiteral("0"));
            continue;
        }
        ASSERT_FALSE(number.isEmpty());
        EXPECT_EQ(value(QStringLiteral("Select 领料标志 From Pro_生产单主表")), QStringLiteral("1"));
        const QString out = value(QStringLiteral("Select 出库单号 From Lib_出库单主表"));
        EXPECT_EQ(
            rows(QStringLiteral("Select 完成标志, 出库单号, 生产单号, 领料人, 创建人, 日期, 创建日期 From "
                                "Pro_领料计划主表")),
            QStringList{QStringLiteral("%1|%2|%3|系统管理员|系统管理员|2026-11-28|2026-12-01")
                            .arg(s(c.planFlags), out, kNote)})
            << rows(QStringLiteral("Select 领料人 From Pro_领料计划主表"))
                   .join(QLatin1Char(','))
                   .toStdString();
        if (c.outLines == 0) {
            EXPECT_TRUE(out.isEmpty());
            continue;
        }
        // The note is dated the day of saving, its movement rows the plan's date.
        EXPECT_EQ(
            rows(QStringLiteral("Select 日期, 对应单号, 单位编号, 类型编号, 签收人 From Lib_出库单主表")),
            QStringList{QStringLiteral("2026-12-01|%1|18|201|系统管理员").arg(number)});
        EXPECT_EQ(
            rows(QStringLiteral("Select 单据日期, 类型编号, 对应单号, 单据类型, 出库数量 From Lib_库存变动表 "
                                "Where 物料编号='M1'")),
            QStringList{QStringLiteral("2026-11-28|201|%1|出库单|4").arg(out)});
        // A second 保存 of the window stores nothing more.
        const int before = written();
        w->save();
        EXPECT_EQ(messages().lastText(), QStringLiteral("本单据已经保存过!"));
        EXPECT_EQ(written(), before);
    }
}

TEST_P(PickPlanTest, SeveralPlansForOneNoteAndATypedRemarkStoredAsTyped)
{
    addNoteMaterial("M1", 2);
    setStock("M1", 10, 20);
    for (int i = 0; i < 2; ++i) {
        Pro_EnterMaterialPlanForm* w = plan(false);
        static_cast<QLineEdit*>(w->box("备注"))->setText(QStringLiteral("O'Brien's \"急\""));
        ASSERT_FALSE(savePlan(w).isEmpty()) << messages().lastText().toStdString();
        delete w;
    }
    EXPECT_EQ(rows(QStringLiteral("Select 备注 From Pro_领料计划主表")),
              (QStringList{QStringLiteral("O'Brien's \"急\""), QStringLiteral("O'Brien's \"急\"")}));
}

TEST_P(PickPlanTest, ANoteReversedAfterChoosingTakesNoPlan)
{
    addNoteMaterial("M1", 2);
    setStock("M1", 10, 20);
    Pro_EnterMaterialPlanForm* w = plan(true);
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 通过标志=0, 审批标志=0"));
    EXPECT_TRUE(savePlan(w).isEmpty());
    EXPECT_TRUE(messages().lastText().contains(QStringLiteral("不能领料")));
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(stockOf("M1"), QStringLiteral("10|20|2"));
}

TEST_P(PickPlanTest, AFailureAtTheThirdBookingLeavesNothing)
{
    for (const char* m : {"M1", "M2", "M3", "M4", "M5"}) {
        addNoteMaterial(m, 1);
        setStock(m, 10, 20);
    }
    Pro_EnterMaterialPlanForm* w = plan(true);
    {
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_库存变动表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M3"));
        EXPECT_TRUE(savePlan(w).isEmpty());
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(written(), 0);
    for (const char* m : {"M1", "M2", "M3", "M4", "M5"})
        EXPECT_EQ(stockOf(m), QStringLiteral("10|20|2"));
    EXPECT_EQ(value(QStringLiteral("Select 领料标志 From Pro_生产单主表")), QStringLiteral("1"));
    // The input stays: the same window saves once the database takes it.
    EXPECT_FALSE(savePlan(w).isEmpty());
    EXPECT_EQ(stockOf("M3"), QStringLiteral("9|18|2"));
}

// Both workstations loaded the plan with the one unit shown; the first saves, the second is
// held against the stock as it is now.
TEST_P(PickPlanTest, TwoWorkstationsPlanningTheLastUnitLeaveOneRefused)
{
    addNoteMaterial("M1", 1);
    setStock("M1", 1, 2);
    for (bool issue : {true, false}) {
        SCOPED_TRACE(issue);
        conn().exec(QStringLiteral("Update Lib_库存信息表 Set 实有库存=1, 库存成本=2"));
        Pro_EnterMaterialPlanForm* mine = plan(issue);
        auto other = secondConnection();
        db::Connection* main = db::Connection::main();
        db::Connection::setMain(other.get());
        {
            Pro_EnterMaterialPlanForm theirs;
            theirs.show();
            ASSERT_TRUE(theirs.loadNote(kNote));
            theirs.issueBox()->setChecked(true);
            theirs.save();
            EXPECT_TRUE(theirs.isSaved()) << messages().lastText().toStdString();
        }
        db::Connection::setMain(main);
        EXPECT_TRUE(savePlan(mine).isEmpty());
        EXPECT_EQ(messages().lastText(), QStringLiteral("所需要的物料最少有一种是库存不足的, 不能领料出库!"));
        EXPECT_EQ(stockOf("M1"), QStringLiteral("0|0|2"));
        delete mine;
    }
}

// The other workstation's issue is booked and not yet committed when this plan saves: this
// one waits for its lock, finds the stock gone and is refused.
TEST_P(PickPlanTest, AnIssueWaitsForTheOtherWorkstationsLockAndIsRefused)
{
    addNoteMaterial("M1", 5);
    setStock("M1", 5, 10);
    Pro_EnterMaterialPlanForm* w = plan(true);
    std::promise<bool> booked;
    std::thread other([&] {
        bool told = false;
        try {
            auto c = secondConnection();
            db::Transaction transaction(*c);
            warehouse::OwnNote note;
            note.writer = stock::Writer::PickPlanIssue;
            note.date = note.movedOn = QDate(2026, 12, 1);
            note.source = QStringLiteral("PD20261201999");
            note.lines.push_back(
                {QStringLiteral("M1"), QStringLiteral("张"), QStringLiteral("01"), 5, 2, 10, {}, 5});
            warehouse::writeOutLibraryNote(*c, note);
            booked.set_value(true);
            told = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transaction.commit();
        } catch (...) {
            if (!told)
                booked.set_value(false);
        }
    });
    if (!booked.get_future().get()) {
        other.join();
        FAIL() << "the other workstation's issue failed";
    }
    EXPECT_TRUE(savePlan(w).isEmpty());
    other.join();
    EXPECT_EQ(messages().lastText(), QStringLiteral("所需要的物料最少有一种是库存不足的, 不能领料出库!"));
    EXPECT_EQ(stockOf("M1"), QStringLiteral("0|0|2"));
    EXPECT_EQ(count(QStringLiteral("Pro_领料计划主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 1);
}

// ---- The plan query, display and print ------------------------------------------------------

// A plan of many lines prints them all with page n of m, from the plan window and from the
// display the query opens.
// The plan window shows the plan's own toolbar only, and its first 保存 saves; a plan begins
// when a note is chosen, with no right asked beyond the menu's.
TEST_P(PickPlanTest, ThePlanWindowShowsItsOwnToolbarAndAsksForNoNewRight)
{
    withdrawRight(QStringLiteral("生产领料录入"), QStringLiteral("新建"));
    addNoteMaterial("M1", 4);
    setStock("M1", 10, 25);
    Pro_EnterMaterialPlanForm* w = plan(false);
    EXPECT_EQ(visibleTools(w), (QStringList{"保存", "打印", "删除一行", "退出"}));
    ASSERT_TRUE(w->entering()) << messages().lastText().toStdString();
    messages().clear();
    clickFirst(w, QStringLiteral("保存"));
    EXPECT_TRUE(w->isSaved()) << messages().texts().join(u'|').toStdString();
    // Without 同时出库 nothing is issued, and no notice says it was.
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("领料计划保存成功! ")});
    EXPECT_EQ(count(QStringLiteral("Pro_领料计划子表")), 1);
    clickFirst(w, QStringLiteral("保存"));
    EXPECT_EQ(messages().lastText(), QStringLiteral("本单据已经保存过!"));
}

TEST_P(PickPlanTest, PlanPrintsItsLinesWithPageNOfM)
{
    const int lineCount = 45;
    for (int i = 1; i <= lineCount; ++i) {
        const QString m = QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0'));
        addMaterial(m, QStringLiteral("01"));
        conn().insert(QStringLiteral("Pro_生产单物料领用表"), {{QStringLiteral("生产单号"), kNote},
                                                               {QStringLiteral("物料编号"), m},
                                                               {QStringLiteral("数量"), i}});
        conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), "18"},
                                                         {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                                         {QStringLiteral("物料编号"), m},
                                                         {QStringLiteral("实有库存"), 100},
                                                         {QStringLiteral("库存成本"), 150},
                                                         {QStringLiteral("平均成本"), 1.5}});
    }
    Pro_EnterMaterialPlanForm* w = plan(false);
    EXPECT_EQ(w->print(), nullptr);
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先保存本单据再按打印!"));
    const QString number = savePlan(w);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    auto text = [](const print::ReportPreview* preview) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.pdf"));
        EXPECT_TRUE(preview->report().writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QString all;
        for (int page = 0; page < pdf.pageCount(); ++page)
            all += pdf.getAllText(page).text();
        return all;
    };
    // The previews belong to the windows that print.
    print::ReportPreview* preview = w->print();
    ASSERT_NE(preview, nullptr) << messages().lastText().toStdString();
    const QString printed = text(preview);
    EXPECT_TRUE(printed.contains(number));
    EXPECT_TRUE(printed.contains(kNote));
    EXPECT_TRUE(printed.contains(QStringLiteral("X01纸")));
    EXPECT_TRUE(printed.contains(QStringLiteral("X45纸")));
    EXPECT_TRUE(printed.contains(QStringLiteral("45.000")));
    EXPECT_TRUE(printed.contains(QStringLiteral("67.50"))); // 45 × 1.5
    EXPECT_TRUE(printed.contains(QStringLiteral("第 1 页 共 2 页"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("第 2 页 共 2 页")));
    EXPECT_LT(printed.indexOf(QStringLiteral("X09纸")), printed.indexOf(QStringLiteral("X10纸")));

    production::Pro_FindMaterialPlanForm find;
    ASSERT_TRUE(find.runQuery());
    ASSERT_EQ(find.model()->rowCount(), 1);
    EXPECT_EQ(find.model()->value(0, QStringLiteral("客户名称")).toString(), QStringLiteral("华光广告"));
    production::Pro_ShowMaterialPlanForm show;
    ASSERT_TRUE(show.open(number));
    EXPECT_EQ(show.headerBox(QStringLiteral("生产单号"))->text(), kNote);
    EXPECT_EQ(show.headerBox(QStringLiteral("日期"))->text(), QStringLiteral("2026-11-28"));
    EXPECT_EQ(show.lines()->value(44, QStringLiteral("物料描述")).toString(), QStringLiteral("X45纸"));
    preview = show.print();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(text(preview).contains(QStringLiteral("第 2 页 共 2 页")));
}

// 生产领料查询 reads from the plans outwards; it lists the rows the statement from the clients
// inwards listed: a plan whose note is gone, a note whose client is gone, another
// organisation's plan left out.
TEST_P(PickPlanTest, ThePlanQueryHasTheRowsOfTheStatementFromTheClientsInwards)
{
    conn().insert(QStringLiteral("Pro_生产单主表"),
                  {{QStringLiteral("生产单号"), QStringLiteral("PP-NOCLIENT")},
                   {QStringLiteral("机构编号"), "18"},
                   {QStringLiteral("客户编号"), QStringLiteral("18299999")}});
    const char* plans[][4] = {{"PD1", "18", "PN20261201001", "2026-11-28"},
                              {"PD2", "18", "PP-GONE", "2026-11-29"},
                              {"PD3", "18", "PP-NOCLIENT", "2026-11-30"},
                              {"PD4", "19", "PN20261201001", "2026-11-30"}};
    for (const auto& p : plans)
        conn().insert(QStringLiteral("Pro_领料计划主表"),
                      {{QStringLiteral("计划编号"), s(p[0])},
                       {QStringLiteral("机构编号"), s(p[1])},
                       {QStringLiteral("生产单号"), s(p[2])},
                       {QStringLiteral("日期"), QDate::fromString(s(p[3]), Qt::ISODate)}});
    production::Pro_FindMaterialPlanForm find;
    ASSERT_TRUE(find.runQuery());
    QVariantList params;
    QString former = find.statement(params);
    const QString from = former.mid(former.indexOf(QStringLiteral(" FROM ")));
    former =
        former.left(former.indexOf(QStringLiteral(" FROM "))) +
        QStringLiteral(" FROM Bas_客户信息表 RIGHT OUTER JOIN Pro_生产单主表 ON Bas_客户信息表.客户编号 = "
                       "Pro_生产单主表.客户编号 RIGHT OUTER JOIN Pro_领料计划主表 ON "
                       "Pro_生产单主表.生产单号 = Pro_领料计划主表.生产单号") +
        from.mid(from.indexOf(QStringLiteral(" WHERE "), 0, Qt::CaseInsensitive));
    const db::RowSet expected =
        conn().query(former + QStringLiteral(" ORDER BY Pro_领料计划主表.计划编号"), params);
    ASSERT_EQ(find.model()->rowCount(), expected.rowCount());
    ASSERT_EQ(expected.rowCount(), 3);
    for (int r = 0; r < expected.rowCount(); ++r)
        for (const char* column : {"计划编号", "生产单号", "客户编号", "客户名称"})
            EXPECT_EQ(find.model()->value(r, s(column)).toString(), expected.field(r, s(column)).asString())
                << r << column;
    EXPECT_EQ(find.model()->value(0, QStringLiteral("客户名称")).toString(), QStringLiteral("华光广告"));
}

// ---- Send-to-warehouse notes ------------------------------------------------------------------

class SendLibTest : public PickPlanTest
{
protected:
    Pro_EnterSendLibForm* entry(bool immediate)
    {
        auto* w = open<Pro_EnterSendLibForm>();
        click(w, "ToolButton1");
        EXPECT_TRUE(w->loadNote(kNote));
        static_cast<QCheckBox*>(w->box("完成标志"))->setChecked(immediate);
        return w;
    }
    QString saveNote(Pro_EnterSendLibForm* w)
    {
        messages().clear();
        w->save();
        return w->entering() ? QString() : w->documentNumber();
    }
    static void setSent(Pro_EnterSendLibForm* w, double quantity)
    {
        w->lines()->setValue(0, QStringLiteral("送库数量"), quantity);
    }
    int sendWritten()
    {
        return count(QStringLiteral("Pro_生产送库单主表")) + count(QStringLiteral("Pro_生产送库单子表")) +
               count(QStringLiteral("Lib_入库单主表")) + count(QStringLiteral("Lib_入库单子表")) +
               count(QStringLiteral("Lib_库存变动表"));
    }
};

TEST_P(SendLibTest, QuantitiesSentSetTheRunningTotalAndStatus)
{
    struct Case
    {
        double sent;
        const char* total;
        const char* status;
    };
    for (const Case& c : {Case{60, "100", "全部"}, Case{30, "70", "部分"}, Case{75.5, "115.5", "全部"}}) {
        SCOPED_TRACE(c.sent);
        conn().exec(QStringLiteral("Update Pro_生产单主表 Set 入库数量=40, 入库状态='部分'"));
        Pro_EnterSendLibForm* w = entry(false);
        EXPECT_EQ(w->lines()->value(0, QStringLiteral("送库数量")).toDouble(), 60);
        EXPECT_EQ(w->lines()->value(0, QStringLiteral("已送数量")).toDouble(), 40);
        EXPECT_EQ(w->clientBox()->text(), QStringLiteral("华光广告"));
        setSent(w, c.sent);
        const QString number = saveNote(w);
        ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
        EXPECT_EQ(rows(QStringLiteral("Select 入库数量, 入库状态 From Pro_生产单主表")),
                  QStringList{s(c.total) + QLatin1Char('|') + s(c.status)});
        delete w;
    }
    // Without 同步入库 nothing is booked; the notes wait for the warehouse.
    EXPECT_EQ(rows(QStringLiteral("Select Distinct 完成标志, 入库标志, 送库人 From Pro_生产送库单主表")),
              QStringList{QStringLiteral("0|0|系统管理员")});
    EXPECT_EQ(
        rows(QStringLiteral("Select 物料编号, 送库数量, 单位, 单价 From Pro_生产送库单子表 Order By 序号")),
        (QStringList{QStringLiteral("P1|60|张|2.36"), QStringLiteral("P1|30|张|2.36"),
                     QStringLiteral("P1|75.5|张|2.36")}));
    EXPECT_EQ(count(QStringLiteral("Lib_入库单主表")) + count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_EQ(logTexts().size(), 3);
    EXPECT_TRUE(logTexts().last().startsWith(QStringLiteral("录入送库单，单号是：SL20261201")));
}

// 同步入库 books into the product's own warehouse at the note's price, rounded to the cent:
// onto its stock row, or creating one.
TEST_P(SendLibTest, ImmediateGoodsInBooksIntoTheMaterialsWarehouse)
{
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        conn().exec(QStringLiteral("Delete From Lib_库存信息表"));
        if (existing)
            setStock("P1", 10, 20, "02");
        Pro_EnterSendLibForm* w = entry(true);
        setSent(w, 3);
        static_cast<QLineEdit*>(w->box("送库人"))->setText(QStringLiteral("O'Neil"));
        const QString number = saveNote(w);
        ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
        const QString in =
            value(QStringLiteral("Select 入库单号 From Lib_入库单主表 Where 对应单号='%1'").arg(number));
        EXPECT_EQ(rows(QStringLiteral(
                           "Select 类型编号, 合计金额, 备注, 交库单位, 单位编号 From Lib_入库单主表 Where "
                           "入库单号='%1'")
                           .arg(in)),
                  QStringList{QStringLiteral("102|0|生产送库自动入库|%1|18")
                                  .arg(value(QStringLiteral(
                                      "Select 机构名称 From Bas_机构信息表 Where 机构编号='18'")))});
        EXPECT_EQ(
            rows(QStringLiteral(
                     "Select 单据数量, 库存数量, 单价, 金额合计 From Lib_入库单子表 Where 入库单号='%1'")
                     .arg(in)),
            QStringList{QStringLiteral("3|3|2.36|7.08")});
        EXPECT_EQ(rows(QStringLiteral(
                           "Select 完成标志, 入库标志, 送库人 From Pro_生产送库单主表 Where 送库编号='%1'")
                           .arg(number)),
                  QStringList{QStringLiteral("1|1|O'Neil")});
        EXPECT_EQ(
            rows(QStringLiteral("Select 仓库编号, 类型编号, 对应单号, 入库数量 From Lib_库存变动表 Where "
                                "对应单号='%1'")
                     .arg(in)),
            QStringList{QStringLiteral("02|102|%1|3").arg(in)});
        EXPECT_EQ(stockOf("P1"),
                  existing ? QStringLiteral("13|27.08|2.08308") : QStringLiteral("3|7.08|2.36"));
        delete w;
    }
}

TEST_P(SendLibTest, QueryAndDisplayShowTheNoteWithoutAPrint)
{
    Pro_EnterSendLibForm* w = entry(false);
    static_cast<QLineEdit*>(w->box("送库人"))->setText(QStringLiteral("O'Neil"));
    const QString number = saveNote(w);
    ASSERT_FALSE(number.isEmpty());
    production::Pro_FindSendLibForm find;
    ASSERT_TRUE(find.runQuery());
    ASSERT_EQ(find.model()->rowCount(), 1);
    production::Pro_ShowSendLibNoteForm show;
    ASSERT_TRUE(show.open(number));
    EXPECT_EQ(show.headerBox(QStringLiteral("客户名称"))->text(), QStringLiteral("华光广告"));
    EXPECT_EQ(show.headerBox(QStringLiteral("送库人"))->text(), QStringLiteral("O'Neil"));
    EXPECT_EQ(show.lines()->value(0, QStringLiteral("物料描述")).toString(), QStringLiteral("P1纸"));
    for (QAction* a : show.toolBar()->actions())
        EXPECT_NE(a->text(), QStringLiteral("打印"));
}

TEST_P(SendLibTest, AFailedOrRefusedSaveLeavesNothing)
{
    setStock("P1", 10, 20, "02");
    Pro_EnterSendLibForm* w = entry(true);
    {
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_库存变动表"));
        EXPECT_TRUE(saveNote(w).isEmpty());
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(sendWritten(), 0);
    EXPECT_EQ(rows(QStringLiteral("Select 入库数量, 入库状态 From Pro_生产单主表")), QStringList{"0|没有"});
    EXPECT_EQ(stockOf("P1"), QStringLiteral("10|20|2"));

    // Reversed after it was chosen: refused, nothing written.
    conn().exec(QStringLiteral("Update Pro_生产单主表 Set 通过标志=0"));
    EXPECT_TRUE(saveNote(w).isEmpty());
    EXPECT_TRUE(messages().lastText().contains(QStringLiteral("不能送库")));
    EXPECT_EQ(sendWritten(), 0);
    EXPECT_EQ(rows(QStringLiteral("Select 入库数量 From Pro_生产单主表")), QStringList{"0"});
}

TEST_P(SendLibTest, SaveAndNewOutsideTheirStateSaySo)
{
    auto* w = open<Pro_EnterSendLibForm>();
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有新建送库单, 无需进行保存操作!"));
    click(w, "ToolButton1");
    EXPECT_EQ(static_cast<QLineEdit*>(w->box("送库人"))->text(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(w->documentNumber().startsWith(QStringLiteral("SL20261201")));
    w->save();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("请输入或点击小按钮在弹出窗口选择生产单，然后输入相关信息后再进行保存！"));
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("您已经新建了一份送货单,还没有保存, 请先进行保存再进行新建!"));
}

// The entry shows 新建, 保存, 取消 and 退出, nothing greyed beside them: the first 保存 saves and
// 取消 reads 取消. Its 新建 checks the 新建 right of 生产送库录入.
TEST_P(SendLibTest, TheEntryShowsItsOwnToolbarAndItsFirstSaveSaves)
{
    auto* w = open<Pro_EnterSendLibForm>();
    EXPECT_EQ(visibleTools(w), (QStringList{"新建", "保存", "取消", "退出"}));
    clickFirst(w, QStringLiteral("新建"));
    ASSERT_TRUE(w->loadNote(kNote));
    messages().clear();
    clickFirst(w, QStringLiteral("保存"));
    EXPECT_FALSE(w->entering()) << messages().texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("Pro_生产送库单主表")), 1);

    clickFirst(w, QStringLiteral("新建"));
    ASSERT_TRUE(w->loadNote(kNote));
    clickFirst(w, QStringLiteral("取消"));
    EXPECT_FALSE(w->entering());
    EXPECT_TRUE(w->lines()->rowCount() == 0);

    withdrawRight(QStringLiteral("生产送库录入"), QStringLiteral("新建"));
    messages().clear();
    clickFirst(w, QStringLiteral("新建"));
    EXPECT_FALSE(w->entering());
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
}

// Another workstation's note for the same production note is saved and not yet committed:
// both count, and the status follows the sum.
TEST_P(SendLibTest, TwoNotesAtOnceBothCount)
{
    Pro_EnterSendLibForm* w = entry(false);
    setSent(w, 50);
    std::promise<bool> added;
    std::thread other([&] {
        bool told = false;
        try {
            auto c = secondConnection();
            db::Transaction transaction(*c);
            c->exec(QStringLiteral("UpDate Pro_生产单主表 Set 入库数量 = 入库数量+? Where (生产单号=?)"),
                    {50.0, kNote});
            c->exec(
                QStringLiteral(
                    "UpDate Pro_生产单主表 Set 入库状态='部分' Where (生产单号=?) AND (入库数量<订单数量)"),
                {kNote});
            added.set_value(true);
            told = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transaction.commit();
        } catch (...) {
            if (!told)
                added.set_value(false);
        }
    });
    if (!added.get_future().get()) {
        other.join();
        FAIL() << "the other workstation's note failed";
    }
    EXPECT_FALSE(saveNote(w).isEmpty()) << messages().lastText().toStdString();
    other.join();
    EXPECT_EQ(rows(QStringLiteral("Select 入库数量, 入库状态 From Pro_生产单主表")), QStringList{"100|全部"});
}

ERP_ON_EVERY_BACKEND(PickPlanTest);
ERP_ON_EVERY_BACKEND(SendLibTest);

} // namespace
