// The stock reports: the in/out statistics against a recomputation from the movement rows,
// their conditions, export and print.
#include "app/AppModule.h"
#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/print/DocumentPrint.h"
#include "core/print/GridExport.h"
#include "core/print/Report.h"
#include "core/print/ReportPreview.h"
#include "reports/Rep_LibCountInOutFrom.h"
#include "reports/Rep_LibFlowReportFrom.h"
#include "reports/Rep_LibSortValueReportForm.h"
#include "reports/Rep_LibStatusFrom.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using reports::Rep_LibCountInOutFrom;

struct Move
{
    const char* warehouse;
    const char* material;
    QDate date;
    double in, inPrice, out, outPrice;
};

struct Stock
{
    const char* warehouse;
    const char* material;
    double quantity, value;
};

// The ledger: today is 2026-12-12, the default range 2026-11-12 to 2026-12-12.
const Stock kStock[] = {
    {"1891", "M1", 10, 100},
    {"1892", "M3", 7, 14.7},
    {"1892", "M4", 0, 0}, // neither stock nor value: not listed
};
const Move kMoves[] = {
    {"1891", "M1", {2026, 11, 20}, 5, 10, 0, 0},
    {"1891", "M1", {2026, 11, 25}, 0, 0, 2, 10},
    {"1891", "M1", {2026, 12, 13}, 3, 10, 0, 0},  // after the range, up to tomorrow
    {"1891", "M1", {2026, 12, 20}, 100, 1, 0, 0}, // later still: not counted
    {"1892", "M1", {2026, 11, 21}, 1, 10, 1, 10}, // the same material in another warehouse
    {"1891", "M2", {2026, 11, 15}, 4, 2.5, 0, 0}, // moved, and now empty
    {"1891", "M2", {2026, 11, 30}, 0, 0, 4, 2.5},
    {"1892", "M3", {2026, 10, 1}, 1, 2.1, 1, 2.1}, // before the range
    {"1892", "M3", {2026, 12, 1}, 7, 2.1, 0, 0},
};

class ExportSandbox
{
public:
    ExportSandbox()
    {
        auto& env = print::exportEnvironment();
        env.directory = m_dir.path();
        env.openFile = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
    }
    ~ExportSandbox() { print::resetExportEnvironment(); }
    QStringList opened;

private:
    QTemporaryDir m_dir;
};

class StockReportTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        addWarehouse(QStringLiteral("1891"), QStringLiteral("原料仓"));
        addWarehouse(QStringLiteral("1892"), QStringLiteral("成品仓"));
        for (const char* category : {"A1", "A2", "A3"})
            conn().insert(QStringLiteral("Bas_物料类别表"),
                          {{QStringLiteral("机构编号"), QStringLiteral("18")},
                           {QStringLiteral("类别编号"), QString::fromUtf8(category)},
                           {QStringLiteral("类别名称"), QString::fromUtf8(category)}});
        const char* materials[][2] = {{"M1", "A1"}, {"M2", "A2"}, {"M3", "A3"}, {"M4", "A2"}};
        for (const auto& m : materials)
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), QStringLiteral("18")},
                           {QStringLiteral("物料编号"), QString::fromUtf8(m[0])},
                           {QStringLiteral("物料描述"), QStringLiteral("物料") + QString::fromUtf8(m[0])},
                           {QStringLiteral("类别编号"), QString::fromUtf8(m[1])},
                           {QStringLiteral("单位"), QStringLiteral("张")}});
        for (const Stock& s : kStock)
            conn().insert(QStringLiteral("Lib_库存信息表"),
                          {{QStringLiteral("机构编号"), QStringLiteral("18")},
                           {QStringLiteral("仓库编号"), QString::fromUtf8(s.warehouse)},
                           {QStringLiteral("物料编号"), QString::fromUtf8(s.material)},
                           {QStringLiteral("实有库存"), s.quantity},
                           {QStringLiteral("库存成本"), s.value}});
        for (const Move& m : kMoves)
            conn().insert(
                QStringLiteral("Lib_库存变动表"),
                {{QStringLiteral("机构编号"), QStringLiteral("18")},
                 {QStringLiteral("仓库编号"), QString::fromUtf8(m.warehouse)},
                 {QStringLiteral("物料编号"), QString::fromUtf8(m.material)},
                 {QStringLiteral("单据日期"), m.date},
                 {QStringLiteral("入库数量"), m.in},
                 {QStringLiteral("入库单价"), m.inPrice},
                 {QStringLiteral("出库数量"), m.out},
                 {QStringLiteral("出库单价"), m.outPrice},
                 {QStringLiteral("单据类型"), m.in ? QStringLiteral("入库单") : QStringLiteral("出库单")},
                 {QStringLiteral("类型编号"), m.in ? QStringLiteral("101") : QStringLiteral("201")}});
    }

    Rep_LibCountInOutFrom* openCount(const char* caption = "出入库额统计表")
    {
        auto* w = open<Rep_LibCountInOutFrom>();
        w->setWindowTitle(QString::fromUtf8(caption));
        return w;
    }

    static void clickTool(reports::ReportForm* w, const char* button)
    {
        QTest::mouseClick(w->toolButton(QString::fromUtf8(button)), Qt::LeftButton);
    }

    static QString printedText(QWidget* preview)
    {
        auto* p = qobject_cast<print::ReportPreview*>(preview);
        if (!p)
            return QString();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        EXPECT_TRUE(p->report().writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        delete p;
        return text;
    }

    static QWidget* lastPreview()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<print::ReportPreview*>(w))
                return w;
        return nullptr;
    }
};

// Every figure of the in/out statistics recomputed from the fixture's rows: the stock now,
// the movements of the range and those after it up to tomorrow.
TEST_P(StockReportTest, InOutStatisticsMatchTheMovementRows)
{
    struct Case
    {
        const char* name;
        const char* warehouse;
        const char* categoryFrom;
        const char* categoryTo;
        QStringList rows; // warehouse/material, in any order
    } cases[] = {
        {"everything", "", "", "", {"1891/M1", "1891/M2", "1892/M1", "1892/M3"}},
        {"one warehouse", "1891", "", "", {"1891/M1", "1891/M2"}},
        {"one category", "", "A1", "", {"1891/M1", "1892/M1"}},
        {"two categories", "", "A2", "A3", {"1891/M2", "1892/M3"}},
        {"the second category alone", "", "", "A1", {"1891/M1", "1891/M2", "1892/M1", "1892/M3"}},
    };
    const QDate from(2026, 11, 12), to(2026, 12, 12), tomorrow(2026, 12, 13);
    auto* w = openCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->warehouseBox()->setKey(QString::fromUtf8(c.warehouse));
        w->categoryFromBox()->setKey(QString::fromUtf8(c.categoryFrom));
        w->categoryToBox()->setKey(QString::fromUtf8(c.categoryTo));
        clickTool(w, "ToolButton1");
        const reports::ResultTable& result = *w->result();
        QStringList got;
        for (int r = 0; r < result.rowCount(); ++r) {
            const QString warehouse = result.value(r, QStringLiteral("仓库编号")).toString();
            const QString material = result.value(r, QStringLiteral("物料编号")).toString();
            got << warehouse + QLatin1Char('/') + material;
            double now = 0, nowValue = 0, in = 0, inValue = 0, out = 0, outValue = 0;
            double inAfter = 0, inValueAfter = 0, outAfter = 0, outValueAfter = 0;
            for (const Stock& s : kStock)
                if (warehouse == QLatin1String(s.warehouse) && material == QLatin1String(s.material))
                    now = s.quantity, nowValue = s.value;
            for (const Move& m : kMoves) {
                if (warehouse != QLatin1String(m.warehouse) || material != QLatin1String(m.material))
                    continue;
                const float inPrice = float(m.inPrice), outPrice = float(m.outPrice);
                if (m.date >= from && m.date <= to)
                    in += m.in, inValue += double(inPrice) * m.in, out += m.out,
                        outValue += double(outPrice) * m.out;
                else if (m.date > to && m.date <= tomorrow)
                    inAfter += m.in, inValueAfter += double(inPrice) * m.in, outAfter += m.out,
                        outValueAfter += double(outPrice) * m.out;
            }
            const double closing = now + outAfter - inAfter;
            const double closingValue = float(nowValue) + outValueAfter - inValueAfter;
            auto figure = [&](const char* field) {
                return result.value(r, QString::fromUtf8(field)).toDouble();
            };
            SCOPED_TRACE(got.last().toStdString());
            EXPECT_NEAR(figure("入库合计"), in, 1e-6);
            EXPECT_NEAR(figure("入库总价"), inValue, 1e-4);
            EXPECT_NEAR(figure("出库合计"), out, 1e-6);
            EXPECT_NEAR(figure("出库总价"), outValue, 1e-4);
            EXPECT_NEAR(figure("期未结余"), closing, 1e-6);
            EXPECT_NEAR(figure("期初余额"), closing + out - in, 1e-6);
            EXPECT_NEAR(figure("期未金额"), closingValue, 1e-3);
            EXPECT_NEAR(figure("期初金额"), closingValue + outValue - inValue, 1e-3);
        }
        got.sort();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(got, expected);
    }
    // Moved in the range and empty now: closing 0, opening the issues less the receipts.
    for (int r = 0; r < w->result()->rowCount(); ++r) {
        if (w->result()->value(r, QStringLiteral("物料编号")).toString() == u"M3") {
            EXPECT_EQ(w->result()->value(r, QStringLiteral("仓库名称")).toString(), QStringLiteral("成品仓"));
        }
    }
}

TEST_P(StockReportTest, TheQuantityCaptionHidesTheValuesAndExportFollowsTheFields)
{
    ExportSandbox sandbox;
    auto* w = openCount("出入库量统计表");
    w->applyExtras(
        {{QStringLiteral("hideColumns"),
          QStringList{QStringLiteral("期初金额"), QStringLiteral("入库总价"), QStringLiteral("出库总价"),
                      QStringLiteral("期未金额"), QStringLiteral("当前金额")}}});
    for (const char* field : {"期初金额", "入库总价", "出库总价", "期未金额", "当前金额"})
        EXPECT_TRUE(w->grid()->isColumnHidden(w->result()->columnOf(QString::fromUtf8(field)))) << field;
    EXPECT_FALSE(w->grid()->isColumnHidden(w->result()->columnOf(QStringLiteral("入库合计"))));

    clickTool(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先进行统计，再导出Excel电子表格。"));
    EXPECT_TRUE(sandbox.opened.isEmpty());

    w->warehouseBox()->setKey(QStringLiteral("1891"));
    clickTool(w, "ToolButton1");
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened[0]);
    EXPECT_EQ(cells.at({2, 2}), QStringLiteral("(出入库情况统计表)"));
    EXPECT_EQ(cells.at({3, 3}), QStringLiteral("--至--"));
    const QStringList headings = {"物料编号", "物料描述", "单位",     "期初数量", "期初金额", "入库数量",
                                  "入库总价", "出库数量", "出库总价", "期未数量", "期未金额", "仓库名称"};
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(cells.at({4, c + 1}), headings[c]) << c;
    EXPECT_EQ(cells.count({4, 13}), 0u);
    QStringList materials{cells.at({5, 1}), cells.at({6, 1})};
    materials.sort();
    EXPECT_EQ(materials, (QStringList{"M1", "M2"}));
    EXPECT_EQ(cells.count({7, 1}), 0u);
}

TEST_P(StockReportTest, TheAmountCaptionPrintsItsTemplateWithTheWarehouse)
{
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    auto* w = openCount("出入库额统计表");
    w->warehouseBox()->setKey(QStringLiteral("1892"));
    clickTool(w, "ToolButton1");
    clickTool(w, "ToolButton2");
    const QString text = printedText(lastPreview());
    EXPECT_TRUE(text.contains(QStringLiteral("仓库：成品仓"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("物料M3"))) << text.toStdString();
}

TEST_P(StockReportTest, TheFlowPrintGroupsTheRangesRowsByMaterialAndIsLogged)
{
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    auto* w = open<reports::Rep_LibFlowReportFrom>();
    // M1 and M2 moved in the range; M3 only before and after it.
    w->dateToBox()->setDate(QDate(2026, 11, 20));
    clickTool(w, "ToolButton1");
    ASSERT_EQ(w->result()->rowCount(), 2);
    clickTool(w, "ToolButton2");
    const QString text = printedText(lastPreview());
    EXPECT_TRUE(text.contains(QStringLiteral("统计日期："))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("物料：M1")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("物料：M2")), 1);
    EXPECT_EQ(text.count(QStringLiteral("物料：M3")), 0);
    EXPECT_EQ(text.count(QStringLiteral("物料：M4")), 0);
    EXPECT_LT(text.indexOf(QStringLiteral("物料：M1")), text.indexOf(QStringLiteral("物料：M2")));
    EXPECT_EQ(logTexts().last(), QStringLiteral("打印出入库流水帐"));
    // A row whose document window the program does not have says so.
    messages().clear();
    w->openRow(-1);
    EXPECT_EQ(messages().lastText(), QStringLiteral("没有可以查看的记录, 请先输入条件进行查询后再进行查看!"));
}

// The flow holds a page of rows, not the result: its footer and its export still take every
// row, and a second 统计 keeps the columns the menu hid.
TEST_P(StockReportTest, TheFlowShowsAPageButTotalsAndExportsEveryRow)
{
    ExportSandbox sandbox;
    conn().begin();
    for (int i = 0; i < 250; ++i)
        conn().insert(QStringLiteral("Lib_库存变动表"),
                      {{QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("仓库编号"), QStringLiteral("1892")},
                       {QStringLiteral("物料编号"), QStringLiteral("M4")},
                       {QStringLiteral("单据日期"), QDate(2026, 12, 2)},
                       {QStringLiteral("入库数量"), 0.1},
                       {QStringLiteral("单据类型"), QStringLiteral("入库单")},
                       {QStringLiteral("类型编号"), QStringLiteral("101")}});
    conn().commit();
    auto* w = open<reports::Rep_LibFlowReportFrom>();
    w->applyExtras({{QStringLiteral("hideColumns"), QStringList{QStringLiteral("出库单价")}}});
    const int hidden = w->result()->columnOf(QStringLiteral("出库单价"));
    for (int run = 0; run < 2; ++run) {
        clickTool(w, "ToolButton1");
        EXPECT_EQ(w->result()->rowCount(), w->result()->pageSize());
        EXPECT_TRUE(w->grid()->isColumnHidden(hidden));
    }
    // In the range: 5 + 1 + 4 + 7 in and 2 + 1 + 4 out, and 250 times 0.1 of M4.
    const QString footer = w->footer()->text();
    EXPECT_TRUE(footer.contains(core::formatValue(42.0, core::Format::Quantity))) << footer.toStdString();
    EXPECT_TRUE(footer.contains(core::formatValue(7.0, core::Format::Quantity))) << footer.toStdString();

    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened[0]);
    EXPECT_EQ(cells.at({4, 4}), QStringLiteral("物料描述"));
    EXPECT_EQ(cells.at({5, 4}), QStringLiteral("物料M1"));
    EXPECT_EQ(cells.at({4 + 256, 4}), QStringLiteral("物料M4"));
    EXPECT_EQ(cells.count({4 + 257, 4}), 0u);
}

TEST_P(StockReportTest, AFlowRowOpensItsDocumentByTheWindowsName)
{
    static const bool registered = (app::registerModules(), true);
    (void)registered;
    conn().insert(QStringLiteral("Lib_库存变动表"),
                  {{QStringLiteral("机构编号"), QStringLiteral("18")},
                   {QStringLiteral("仓库编号"), QStringLiteral("1891")},
                   {QStringLiteral("物料编号"), QStringLiteral("M2")},
                   {QStringLiteral("单据日期"), QDate(2026, 12, 4)},
                   {QStringLiteral("入库数量"), 1},
                   {QStringLiteral("类型编号"), QStringLiteral("301")},
                   {QStringLiteral("单据类型"), QStringLiteral("盘点单")},
                   {QStringLiteral("对应单号"), QStringLiteral("PD20261204001")}});
    auto* w = open<reports::Rep_LibFlowReportFrom>();
    clickTool(w, "ToolButton1");
    int receipt = -1, take = -1;
    for (int r = 0; r < w->result()->rowCount(); ++r) {
        const QString kind = w->result()->value(r, QStringLiteral("单据类型")).toString();
        if (kind == u"入库单" && receipt < 0)
            receipt = r;
        if (kind == u"盘点单")
            take = r;
    }
    ASSERT_GE(receipt, 0);
    ASSERT_GE(take, 0);
    // The window of the row's kind, found by its name; a kind whose window the program does not
    // have yet says so.
    const std::pair<int, const char*> rows[] = {{receipt, "Lib_ShowInLibNoteForm"},
                                                {take, "Lib_ShowCheckLibNoteForm"}};
    for (const auto& [row, component] : rows) {
        SCOPED_TRACE(component);
        messages().clear();
        w->openRow(row);
        QWidget* opened = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QString::fromUtf8(component))
                opened = top;
        if (core::windowFactory(QString::fromUtf8(component))) {
            EXPECT_NE(opened, nullptr);
        } else {
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(messages().lastText(),
                      QStringLiteral("本系统还没有提供盘点单的查看窗口, 暂时不能查看单据PD20261204001!"));
        }
        delete opened;
    }
}

TEST_P(StockReportTest, ByTypeTotalsPerMaterialAndTheStockTakeTotalsZero)
{
    // A stock-take gain is booked as a receipt of type 301.
    conn().insert(QStringLiteral("Lib_库存变动表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("仓库编号"), QStringLiteral("1891")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                                     {QStringLiteral("单据日期"), QDate(2026, 12, 2)},
                                                     {QStringLiteral("入库数量"), 2},
                                                     {QStringLiteral("入库单价"), 10},
                                                     {QStringLiteral("类型编号"), QStringLiteral("301")}});
    auto* w = open<reports::Rep_LibSortValueReportForm>();
    w->setWindowTitle(QStringLiteral("出入库分类表"));
    clickTool(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为出入类型太多, 若全部统计会造成死机, 请分别选择不同的出入库类型!"));
    EXPECT_FALSE(w->hasResult());
    struct Case
    {
        const char* type;
        QStringList rows; // material=quantity/amount
    } cases[] = {
        {"101", {"M1=6.000/60.00", "M2=4.000/10.00", "M3=7.000/14.70"}},
        {"201", {"M1=2.000/20.00", "M2=4.000/10.00"}},
        {"301", {"M1=0.000/0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        w->typeBox()->setKey(QString::fromUtf8(c.type));
        clickTool(w, "ToolButton1");
        QStringList got;
        for (int r = 0; r < w->result()->rowCount(); ++r)
            got << w->result()->value(r, QStringLiteral("物料编号")).toString() + QLatin1Char('=') +
                       QString::number(w->result()->value(r, QStringLiteral("总数量")).toDouble(), 'f', 3) +
                       QLatin1Char('/') +
                       QString::number(w->result()->value(r, QStringLiteral("总金额")).toDouble(), 'f', 2);
        EXPECT_EQ(got, c.rows);
    }
}

TEST_P(StockReportTest, PickIssuesCountOnlyTheNotesPlans)
{
    auto plan = [&](const char* number, const char* note, const char* outNote) {
        conn().insert(QStringLiteral("Pro_领料计划主表"),
                      {{QStringLiteral("计划编号"), QString::fromUtf8(number)},
                       {QStringLiteral("生产单号"), QString::fromUtf8(note)},
                       {QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("出库单号"), QString::fromUtf8(outNote)}});
    };
    plan("P1", "S1", "OUT1");
    plan("P2", "S2", "OUT2");
    auto issue = [&](const char* material, double quantity, const char* outNote) {
        conn().insert(QStringLiteral("Lib_库存变动表"),
                      {{QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("仓库编号"), QStringLiteral("1891")},
                       {QStringLiteral("物料编号"), QString::fromUtf8(material)},
                       {QStringLiteral("单据日期"), QDate(2026, 12, 3)},
                       {QStringLiteral("出库数量"), quantity},
                       {QStringLiteral("出库单价"), 10},
                       {QStringLiteral("类型编号"), QStringLiteral("201")},
                       {QStringLiteral("对应单号"), QString::fromUtf8(outNote)}});
    };
    issue("M1", 3, "OUT1");
    issue("M3", 1, "OUT1");
    issue("M2", 5, "OUT2");
    issue("M1", 7, "OUT9"); // no plan points to it
    auto* w = open<reports::Rep_LibSortValueReportForm>();
    w->setWindowTitle(QStringLiteral("生产领料情况表"));
    w->applyExtras(
        {{QStringLiteral("hide"),
          QStringList{QStringLiteral("出入库类型Label"), QStringLiteral("出入库类型")}},
         {QStringLiteral("set"), QVariantMap{{QStringLiteral("出入库类型"), QStringLiteral("201")}}}});
    EXPECT_EQ(w->typeBox()->key(), QStringLiteral("201"));
    w->setNote(QStringLiteral("S1"));
    clickTool(w, "ToolButton1");
    QStringList got;
    for (int r = 0; r < w->result()->rowCount(); ++r)
        got << w->result()->value(r, QStringLiteral("物料编号")).toString() + QLatin1Char('=') +
                   QString::number(w->result()->value(r, QStringLiteral("总数量")).toDouble());
    EXPECT_EQ(got, (QStringList{"M1=3", "M3=1"}));

    // Another type gives the note up.
    w->typeBox()->setKey(QStringLiteral("101"));
    EXPECT_TRUE(w->noteBox()->text().isEmpty());

    // The print says which note.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    w->typeBox()->setKey(QStringLiteral("201"));
    w->setNote(QStringLiteral("S1"));
    clickTool(w, "ToolButton1");
    clickTool(w, "ToolButton2");
    const QString text = printedText(lastPreview());
    EXPECT_TRUE(text.contains(QStringLiteral("生产领料统计表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("生产单号:S1"))) << text.toStdString();
}

TEST_P(StockReportTest, StockStatusListsTheStockRowsOfTheConditionsAndExportsItsEightColumns)
{
    ExportSandbox sandbox;
    auto* w = open<reports::Rep_LibStatusFrom>();
    w->categoryFromBox()->setKey(QStringLiteral("A2"));
    w->categoryToBox()->setKey(QStringLiteral("A3"));
    clickTool(w, "ToolButton1");
    QStringList got;
    for (int r = 0; r < w->result()->rowCount(); ++r)
        got << w->result()->value(r, QStringLiteral("物料编号")).toString();
    EXPECT_EQ(got, (QStringList{"M3", "M4"}));
    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened[0]);
    EXPECT_EQ(cells.at({2, 3}), QStringLiteral("(库存情况表)"));
    EXPECT_EQ(cells.at({4, 8}), QStringLiteral("库存成本"));
    EXPECT_EQ(cells.count({4, 9}), 0u);
    EXPECT_EQ(cells.at({5, 2}), QStringLiteral("M3"));
}

// The materials of a result, each once, sorted.
template <class Result> QStringList materialsOf(const Result& result)
{
    QStringList out;
    for (int r = 0; r < result.rowCount(); ++r)
        out << result.value(r, QStringLiteral("物料编号")).toString();
    out.removeDuplicates();
    out.sort();
    return out;
}

// Every stock report starts on the signed-in organisation and takes another one, or none
// after Delete: the statistics then count every organisation, while the stock rows and the
// flow, whose statements always name one, show nothing.
TEST_P(StockReportTest, TheOrganisationBoxTakesAnotherOrganisationOrNone)
{
    conn().insert(QStringLiteral("Bas_机构信息表"), {{QStringLiteral("机构编号"), QStringLiteral("19")},
                                                     {QStringLiteral("机构名称"), QStringLiteral("分部")}});
    addWarehouse(QStringLiteral("1991"), QStringLiteral("分部仓"), QStringLiteral("19"));
    conn().insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), QStringLiteral("19")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("N1")},
                                                     {QStringLiteral("物料描述"), QStringLiteral("物料N1")},
                                                     {QStringLiteral("单位"), QStringLiteral("张")}});
    conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), QStringLiteral("19")},
                                                     {QStringLiteral("仓库编号"), QStringLiteral("1991")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("N1")},
                                                     {QStringLiteral("实有库存"), 5},
                                                     {QStringLiteral("库存成本"), 50}});
    conn().insert(QStringLiteral("Lib_库存变动表"), {{QStringLiteral("机构编号"), QStringLiteral("19")},
                                                     {QStringLiteral("仓库编号"), QStringLiteral("1991")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("N1")},
                                                     {QStringLiteral("单据日期"), QDate(2026, 12, 5)},
                                                     {QStringLiteral("入库数量"), 5},
                                                     {QStringLiteral("入库单价"), 10},
                                                     {QStringLiteral("单据类型"), QStringLiteral("入库单")},
                                                     {QStringLiteral("类型编号"), QStringLiteral("101")}});
    const QString ours = value(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='18'"));

    auto count = std::make_unique<Rep_LibCountInOutFrom>();
    auto status = std::make_unique<reports::Rep_LibStatusFrom>();
    auto flow = std::make_unique<reports::Rep_LibFlowReportFrom>();
    auto byType = std::make_unique<reports::Rep_LibSortValueReportForm>();
    byType->typeBox()->setKey(QStringLiteral("101"));
    const std::pair<reports::ReportForm*, std::function<QStringList()>> windows[] = {
        {count.get(), [&] { return materialsOf(*count->result()); }},
        {status.get(), [&] { return materialsOf(*status->result()); }},
        {flow.get(), [&] { return materialsOf(*flow->result()); }},
        {byType.get(), [&] { return materialsOf(*byType->result()); }},
    };
    for (const auto& [w, materials] : windows) {
        auto* box = w->findChild<QComboBox*>(QStringLiteral("机构名称"));
        ASSERT_NE(box, nullptr) << w->objectName().toStdString();
        EXPECT_EQ(box->currentData().toString(), QStringLiteral("18")) << w->objectName().toStdString();
        EXPECT_EQ(box->currentText(), ours);
        EXPECT_TRUE(box->isEnabled()) << w->objectName().toStdString();
    }
    struct Case
    {
        const char* organisation; // empty: Delete in the box
        QStringList count, status, flow, byType;
    } cases[] = {
        {"18", {"M1", "M2", "M3"}, {"M1", "M3", "M4"}, {"M1", "M2", "M3"}, {"M1", "M2", "M3"}},
        {"19", {"N1"}, {"N1"}, {"N1"}, {"N1"}},
        {"", {"M1", "M2", "M3", "N1"}, {}, {}, {"M1", "M2", "M3", "N1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.organisation);
        const QStringList* expected[] = {&c.count, &c.status, &c.flow, &c.byType};
        int i = 0;
        for (const auto& [w, materials] : windows) {
            SCOPED_TRACE(w->objectName().toStdString());
            auto* box = w->findChild<QComboBox*>(QStringLiteral("机构名称"));
            ASSERT_NE(box, nullptr);
            if (*c.organisation)
                box->setCurrentIndex(box->findData(QString::fromUtf8(c.organisation)));
            else
                QTest::keyClick(box, Qt::Key_Delete);
            EXPECT_EQ(w->organisationNumber(), QString::fromUtf8(c.organisation));
            w->runStatistics();
            EXPECT_EQ(materials(), *expected[i++]);
        }
    }

    // The flow prints the chosen organisation's materials with its rows.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    auto* box = flow->findChild<QComboBox*>(QStringLiteral("机构名称"));
    box->setCurrentIndex(box->findData(QStringLiteral("19")));
    flow->runStatistics();
    flow->printResult();
    const QString text = printedText(lastPreview());
    EXPECT_TRUE(text.contains(QStringLiteral("物料：N1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("物料：M1"))) << text.toStdString();
}

// The flow's material comes from the material pick list, not from a drop-down of every
// material; Delete takes it back.
TEST_P(StockReportTest, TheFlowsMaterialIsPickedFromTheMaterialList)
{
    auto* w = open<reports::Rep_LibFlowReportFrom>();
    auto* box = w->findChild<core::LookupBox*>(QStringLiteral("物料描述"));
    ASSERT_NE(box, nullptr);
    box->pick();
    QPointer<core::PickListForm> list = core::PickListForm::find(QStringLiteral("Pub_ListMaterialInfoForm"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->callerTag(), QStringLiteral("出入库流水"));
    int m3 = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->value(r, QStringLiteral("物料编号")).toString() == u"M3")
            m3 = r;
    ASSERT_GE(m3, 0);
    list->grid()->selectRow(m3);
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list) << "the list closes after the pick";
    EXPECT_EQ(box->key().toString(), QStringLiteral("M3"));
    EXPECT_EQ(box->text(), QStringLiteral("物料M3"));
    clickTool(w, "ToolButton1");
    EXPECT_EQ(materialsOf(*w->result()), QStringList{QStringLiteral("M3")});

    box->textBox()->setFocus();
    QTest::keyClick(box->textBox(), Qt::Key_Delete);
    EXPECT_TRUE(box->key().toString().isEmpty());
    clickTool(w, "ToolButton1");
    EXPECT_EQ(materialsOf(*w->result()), (QStringList{"M1", "M2", "M3"}));
}

ERP_ON_EVERY_BACKEND(StockReportTest);

// A master row without detail rows prints no group when the link says so, and still prints
// without it.
TEST(ReportGrouping, AMasterRowWithoutDetailRowsPrintsNoGroup)
{
    for (bool skip : {true, false}) {
        print::Report report;
        ASSERT_TRUE(report.loadFromData(QStringLiteral(R"({"bands": [
            {"kind": "master", "height": 6, "objects": [{"x": 0, "y": 0, "w": 50, "h": 6, "text": "G[MainDB.\"k\"]"}]},
            {"kind": "detail", "height": 6, "link": {"master": "k", "detail": "k", "skipEmpty": %1},
             "objects": [{"x": 0, "y": 0, "w": 50, "h": 6, "text": "R[SubDB.\"v\"]"}]}]})")
                                            .arg(skip ? "true" : "false")
                                            .toUtf8()));
        db::RowSet master(QStringList{QStringLiteral("k")});
        for (const char* k : {"1", "2", "3"})
            master.appendRow({QString::fromUtf8(k)});
        db::RowSet detail(QStringList{QStringLiteral("k"), QStringLiteral("v")});
        detail.appendRow({QStringLiteral("3"), QStringLiteral("c")});
        detail.appendRow({QStringLiteral("1"), QStringLiteral("a")});
        report.setDataset(QStringLiteral("MainDB"), master);
        report.setDataset(QStringLiteral("SubDB"), detail);
        QStringList printed;
        for (const auto& page : report.layout())
            for (const auto& item : page)
                printed << item.text;
        EXPECT_EQ(printed,
                  skip ? QStringList({"G1", "Ra", "G3", "Rc"}) : QStringList({"G1", "Ra", "G2", "G3", "Rc"}));
    }
}

} // namespace
