// The charts beside the statistics reports: each draws the figures of its grid, follows the
// selection where it has a detail, saves as a picture of its size and prints after the report.
#include "core/LookupBox.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "reports/Rep_LibCountInOutFrom.h"
#include "reports/Rep_LibFlowReportFrom.h"
#include "reports/Rep_LibStatusFrom.h"
#include "reports/Rep_MustMemoryForm.h"
#include "reports/Rep_ProductNoteStatusFrom.h"
#include "reports/Rep_PurchasReports.h"
#include "reports/Rep_SendGoodsReportForm.h"
#include "reports/ReportChart.h"
#include "reports/ResultTable.h"
#include "tests/WindowTest.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace {

using reports::ReportForm;

// What a chart shows, read back from its series: "series|category=value", zero bars left
// out (a stack without a part draws a 0), sorted.
QStringList drawn(ReportForm* w)
{
    // The chart read back is the panel's current one, so the result changes with setCurrentChart
    // and with the grid's selection wherever a report draws a detail.
    QChart* chart = w->chartPanel()->chart();
    QStringList categories;
    QString dateFormat; // a time axis: the points' x are the dates
    // A bar category axis supplies the names that bar values and non-date x values are paired with
    // by index. A date-time axis switches x values to dates, printed by month only when the axis
    // itself shows "yyyy-MM" and by day otherwise.
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis))
            categories = c->categories();
        if (auto* t = qobject_cast<QDateTimeAxis*>(axis))
            dateFormat = t->format() == u"yyyy-MM" ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd");
    }
    // Without a date axis, x is taken as a category index (2.0 gives categories[2]; an index out
    // of range gives an empty label). With one, x is milliseconds since the epoch and is cut down
    // to its date.
    auto along = [&](double x) {
        return dateFormat.isEmpty() ? categories.value(int(x))
                                    : QDateTime::fromMSecsSinceEpoch(qint64(x)).date().toString(dateFormat);
    };
    QStringList out;
    // Values under 0.005 in size would print as 0.00 and are dropped, so the missing stack parts
    // of a bar chart leave no lines. Kept values print with two decimals, 950 as "950.00", which
    // matches the expected lists exactly.
    auto add = [&out](const QString& series, const QString& category, double value) {
        if (std::abs(value) >= 0.005)
            out << QStringLiteral("%1|%2=%3").arg(series, category, QString::number(value, 'f', 2));
    };
    // The i-th value of every bar set belongs to the i-th axis category. Line points go through
    // along(), and pie slices carry their own labels.
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    add(set->label(), categories.value(i), set->at(i));
        } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
            for (const QPointF& p : line->points())
                add(line->name(), along(p.x()), p.y());
        } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            for (QPieSlice* slice : pie->slices())
                add(pie->name(), slice->label(), slice->value());
        }
    }
    // Sorting makes the comparison ignore the order of series, sets and slices, which the
    // grid-side grouping cannot reproduce.
    out.sort();
    return out;
}

// The grid's rows grouped as a chart groups them: per category (the first field that holds a
// value) and series, the sum of a value.
struct Grouping
{
    // Tried in order for each row; the first field whose value is a non-empty string becomes the
    // category.
    QStringList categoryFields;
    // Turns the chosen category value into the text compared with the chart; day() is passed for
    // date columns.
    std::function<QString(const QVariant&)> label = [](const QVariant& v) { return v.toString(); };
    QString series;           // a fixed name, or
    // When set, this overrides the fixed name and each row's value of this field names its series.
    QString seriesField = {}; // a series per value of this field
    // Given a row index, returns the amount to add; returning 1.0 counts rows instead.
    std::function<double(int row)> value;
    // When true, each series turns into a running balance over its categories in key order. That
    // order is chronological only because the labels are "yyyy-MM-dd" strings.
    bool running = false;
};

// Rows is any type with rowCount() and value(row, field), such as ResultTable, read through the
// same field names the grid shows.
template <class Rows> QStringList grouped(const Rows& rows, const Grouping& g)
{
    QMap<QString, QMap<QString, double>> sums;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // If no category field holds a value, the category stays an empty QVariant and the row is
        // summed under the default label's empty text.
        QVariant category;
        for (const QString& f : g.categoryFields)
            if (const QVariant v = rows.value(r, f); !v.toString().isEmpty()) {
                category = v;
                break;
            }
        const QString series = g.seriesField.isEmpty() ? g.series : rows.value(r, g.seriesField).toString();
        // The nested operator[] creates missing entries at 0.0, so the first row of a new series
        // and category starts from zero.
        sums[series][g.label(category)] += g.value(r);
    }
    QStringList out;
    for (auto s = sums.cbegin(); s != sums.cend(); ++s) {
        // The balance starts over for each series, so one series' total never carries into the
        // next.
        double balance = 0;
        for (auto c = s->cbegin(); c != s->cend(); ++c) {
            // With running set, a series with 600 on one day and 350 on a later day yields 600 and
            // then 950; otherwise each category's own sum is kept.
            const double v = g.running ? balance += c.value() : c.value();
            // This is the same threshold drawn() uses, so both lists leave out the same zero
            // lines. A running balance that returns to zero is dropped here as well.
            if (std::abs(v) >= 0.005)
                out << QStringLiteral("%1|%2=%3").arg(s.key(), c.key(), QString::number(v, 'f', 2));
        }
    }
    out.sort();
    return out;
}

// Formats like the day axis in drawn(), so grid dates and chart points give the same text.
QString day(const QVariant& v)
{
    return db::Field(v).asDate().toString(QStringLiteral("yyyy-MM-dd"));
}

class ReportChartsTest : public test::WindowTest
{
protected:
    // QVariantMap iterates its keys in sorted order, so the column order of the insert follows the
    // field names rather than the order written at the call.
    void row(const char* table, QVariantMap values)
    {
        db::Values fields;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            fields.append({it.key(), it.value()});
        conn().insert(QString::fromUtf8(table), fields);
    }

    // Finds the form's tool button by object name and clicks it. ToolButton1 runs the query and
    // ToolButton2 prints, as used below.
    static void clickTool(ReportForm* w, const char* button)
    {
        QTest::mouseClick(w->toolButton(QString::fromUtf8(button)), Qt::LeftButton);
    }

    // The caption is set before the query runs; Rep_LibCountInOutFrom is opened under two captions
    // below and charts different figures. Any message raised by the query fails the check, and its
    // texts are printed.
    template <class W> W* statistics(const char* caption = nullptr)
    {
        auto* w = open<W>();
        if (caption)
            w->setWindowTitle(QString::fromUtf8(caption));
        clickTool(w, "ToolButton1");
        EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
        return w;
    }

    // Fetches until the model has no more rows, so rowCount() covers every row before it is
    // grouped or searched.
    static void readAll(core::RowSetModel* model)
    {
        while (model->canFetchMore())
            model->fetchMore();
    }

    // A small company's month up to 2026-12-12 in organisation 18, and a row or two of
    // organisation 19 that no chart of 18 may show.
    void ledger()
    {
        addWarehouse(QStringLiteral("W1"), QStringLiteral("仓一"));
        addWarehouse(QStringLiteral("W2"), QStringLiteral("仓二"));
        // W9 belongs to organisation 19. None of its stock or moves may reach a chart of
        // organisation 18.
        addWarehouse(QStringLiteral("W9"), QStringLiteral("分部仓"), QStringLiteral("19"));
        row("Bas_物料类别表", {{"机构编号", "18"}, {"类别编号", "A1"}, {"类别名称", "板材"}});
        row("Bas_物料类别表", {{"机构编号", "18"}, {"类别编号", "A2"}, {"类别名称", "油墨"}});
        // M3's category A9 has no row in the category table, so the stock chart shows it under its
        // code "A9" rather than a name.
        const char* materials[][3] = {
            {"M1", "铝板", "A1"}, {"M2", "UV油墨", "A2"}, {"M3", "亚克力", "A9"}, {"M4", "彩板", "A1"}};
        for (const auto& m : materials)
            row("Bas_物料信息表", {{"机构编号", "18"},
                                   {"物料编号", m[0]},
                                   {"物料描述", m[1]},
                                   {"类别编号", m[2]},
                                   {"单位", "张"}});
        // The stock value for organisation 18 is 150 in W1 and 42 in W2. The row for organisation
        // 19 adds 70 that must not appear.
        struct Stock
        {
            const char *organisation, *warehouse, *material;
            double quantity, value;
        } stock[] = {{"18", "W1", "M1", 10, 100},
                     {"18", "W1", "M2", 5, 50},
                     {"18", "W2", "M4", 1, 12},
                     {"18", "W2", "M3", 2, 30},
                     {"19", "W9", "M1", 7, 70}};
        for (const Stock& s : stock)
            row("Lib_库存信息表", {{"机构编号", s.organisation},
                                   {"仓库编号", s.warehouse},
                                   {"物料编号", s.material},
                                   {"实有库存", s.quantity},
                                   {"库存成本", s.value}});
        // The receipts for organisation 18 on 2026-12-03 are M3 2 and M1 3, giving the 5.00
        // expected for that day. The 50 received by organisation 19 that day must stay out.
        struct Move
        {
            const char *organisation, *warehouse, *material;
            QDate date;
            double in, out;
        } moves[] = {{"18", "W1", "M1", {2026, 12, 1}, 10, 0}, {"18", "W1", "M2", {2026, 12, 1}, 0, 2},
                     {"18", "W2", "M3", {2026, 12, 3}, 2, 0},  {"18", "W1", "M1", {2026, 11, 20}, 0, 1},
                     {"18", "W1", "M1", {2026, 12, 3}, 3, 0},  {"19", "W9", "M1", {2026, 12, 3}, 50, 0}};
        // Numbers RK1 to RK6 in move order. A move with an incoming quantity is a receipt and one
        // without is an issue.
        int number = 0;
        for (const Move& m : moves)
            row("Lib_库存变动表", {{"机构编号", m.organisation},
                                   {"仓库编号", m.warehouse},
                                   {"物料编号", m.material},
                                   {"单据日期", m.date},
                                   {"入库数量", m.in},
                                   {"入库单价", 10},
                                   {"出库数量", m.out},
                                   {"出库单价", 10},
                                   {"对应单号", QStringLiteral("RK%1").arg(++number)},
                                   {"单据类型", m.in ? "入库单" : "出库单"},
                                   {"类型编号", m.in ? "101" : "201"}});

        row("Bas_供应商信息表", {{"机构编号", "18"}, {"供应商编号", "P1"}, {"供应商名称", "丙厂"}});
        row("Bas_供应商信息表", {{"机构编号", "18"}, {"供应商编号", "P2"}, {"供应商名称", "丁厂"}});
        auto purchase = [&](const char* note, QDate date, const char* provider) {
            row("Pur_采购单主表",
                {{"采购单号", note}, {"机构编号", "18"}, {"日期", date}, {"供应商编号", provider}});
        };
        auto line = [&](const char* note, const char* material, double price, double quantity,
                        double arrived) {
            row("Pur_采购单子表", {{"采购单号", note},
                                   {"物料编号", material},
                                   {"单价", price},
                                   {"采购数量", quantity},
                                   {"已到货量", arrived}});
        };
        // The price lines for M1 are P1 at 10 on 12-01, P2 at 12 on 12-05 and P1 at 11 on 12-05,
        // which makes the three points expected for M1.
        purchase("CG1", {2026, 12, 1}, "P1");
        purchase("CG2", {2026, 12, 5}, "P2");
        purchase("CG3", {2026, 12, 5}, "P1");
        line("CG1", "M1", 10, 5, 5);
        line("CG1", "M2", 2.5, 1, 1);
        line("CG2", "M1", 12, 2, 2);
        line("CG3", "M2", 3, 4, 1);
        line("CG3", "M1", 11, 1, 1);
        row("Pur_购退单主表", {{"购退单号", "GT1"}, {"机构编号", "18"}, {"日期", QDate(2026, 12, 6)}});
        row("Pur_购退单子表", {{"购退单号", "GT1"}, {"物料编号", "M1"}, {"购退数量", 1}, {"金额合计", 10}});

        row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "C1"}, {"客户名称", "甲公司"}});
        row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "C2"}, {"客户名称", "乙公司"}});
        auto receivable = [&](const char* client, const char* number, QDate date, double amount,
                              double received) {
            row("Cas_应收款信息表", {{"机构编号", "18"},
                                     {"客户编号", client},
                                     {"对应单号", number},
                                     {"日期", date},
                                     {"单据金额", amount},
                                     {"已收金额", received},
                                     {"完成标志", 0}});
        };
        // C1 still owes 600 + 300 + 50 = 950, and C2 owes 80. These are the open amounts in the
        // first statement chart.
        receivable("C1", "S1", {2026, 11, 20}, 1000, 400);
        receivable("C1", "S2", {2026, 12, 1}, 500, 200);
        receivable("C1", "S3", {2026, 12, 1}, 50, 0);
        receivable("C2", "S4", {2026, 12, 2}, 80, 0);
        auto payable = [&](const char* provider, const char* note, QDate date, double amount, double paid) {
            row("Cas_应付款信息表", {{"机构编号", "18"},
                                     {"供应商编号", provider},
                                     {"入库单号", note},
                                     {"对应单号", note},
                                     {"日期", date},
                                     {"单据金额", amount},
                                     {"已付金额", paid},
                                     {"完成标志", 0}});
        };
        // P1 owes 500 + 30 = 530 and P2 owes 40.
        payable("P1", "RK1", {2026, 12, 1}, 600, 100);
        payable("P1", "RK3", {2026, 12, 4}, 30, 0);
        payable("P2", "RK2", {2026, 12, 2}, 40, 0);
        // RK1 gets three lines, so its payable appears on three detail rows, while the balance
        // must count it once.
        for (int l = 1; l <= 3; ++l)
            row("Lib_入库单子表", {{"入库单号", "RK1"},
                                   {"物料编号", "M1"},
                                   {"单据数量", l},
                                   {"单价", 100},
                                   {"金额合计", 100 * l}});

        auto delivery = [&](const char* number, QDate date, const char* client, const char* organisation) {
            row("Pro_生产送货单主表",
                {{"送货单号", number}, {"机构编号", organisation}, {"日期", date}, {"客户编号", client}});
        };
        auto delivered = [&](const char* number, const char* material, double quantity, double amount) {
            row("Pro_生产送货单子表",
                {{"送货单号", number}, {"物料编号", material}, {"送货数量", quantity}, {"开单金额", amount}});
        };
        // Organisation 18 delivers 100 in November and 50 + 7 + 20 = 77 in December, 177 in all.
        // SH4 belongs to organisation 19 and stays out.
        delivery("SH1", {2026, 11, 15}, "C1", "18");
        delivery("SH2", {2026, 12, 2}, "C1", "18");
        delivery("SH3", {2026, 12, 3}, "C2", "18");
        delivery("SH4", {2026, 12, 3}, "C1", "19");
        delivered("SH1", "M1", 10, 100);
        delivered("SH2", "M1", 5, 50);
        delivered("SH3", "M2", 1, 7);
        delivered("SH3", "M3", 2, 20);
        delivered("SH4", "M1", 1000, 1000);

        // By stocked and delivered state this gives four groups: 全部/部分, 没有/没有 twice, 全部/全部, and
        // 部分/没有. Those are the four lines the state chart must draw.
        struct Note
        {
            const char *number, *stocked, *delivered;
        } notes[] = {{"SC1", "全部", "部分"},
                     {"SC2", "没有", "没有"},
                     {"SC3", "全部", "全部"},
                     {"SC4", "没有", "没有"},
                     {"SC5", "部分", "没有"}};
        for (const Note& n : notes)
            row("Pro_生产单主表", {{"生产单号", n.number},
                                   {"机构编号", "18"},
                                   {"单据日期", QDate(2026, 12, 1)},
                                   {"客户编号", "C1"},
                                   {"物料编号", "M1"},
                                   {"入库状态", n.stocked},
                                   {"送货状态", n.delivered}});
        // SC9 belongs to organisation 19 and must not be counted among the states.
        row("Pro_生产单主表", {{"生产单号", "SC9"},
                               {"机构编号", "19"},
                               {"单据日期", QDate(2026, 12, 1)},
                               {"入库状态", "全部"}});
    }
};

// Each report's chart against its own grid's rows, grouped independently here.
TEST_P(ReportChartsTest, EachReportsChartShowsTheFiguresOfItsGrid)
{
    ledger();
    {
        SCOPED_TRACE("库存情况表: stock value by warehouse, categories stacked");
        // W1's bar stacks 板材 100 and 油墨 50; W2's stacks 板材 12 and A9 30.
        auto* w = statistics<reports::Rep_LibStatusFrom>();
        const reports::ResultTable& t = *w->result();
        const QMap<QString, QString> names{{"W1", "仓一"}, {"W2", "仓二"}};
        QStringList perWarehouse;
        for (const QString& line : drawn(w))
            perWarehouse << line;
        // The stacks of a warehouse add up to its rows' 库存成本; the stacks are categories.
        QMap<QString, double> bars;
        QSet<QString> stacks;
        for (const QString& line : perWarehouse) {
            const QString series = line.section(u'|', 0, 0);
            const QString category = line.section(u'|', 1).section(u'=', 0, 0);
            bars[category] += line.section(u'=', 1).toDouble();
            stacks << series;
        }
        // The grid's warehouse codes are mapped to the names the chart uses. A code outside this
        // map would fall under an empty name and fail the comparison.
        QMap<QString, double> grid;
        for (int r = 0; r < t.rowCount(); ++r)
            grid[names.value(t.value(r, QStringLiteral("仓库编号")).toString())] +=
                t.value(r, QStringLiteral("库存成本")).toDouble();
        EXPECT_EQ(bars, grid);
        EXPECT_EQ(stacks, (QSet<QString>{"板材", "油墨", "A9"}));
        delete w;
    }
    {
        SCOPED_TRACE("出入库额统计表: the values by warehouse");
        auto* w = statistics<reports::Rep_LibCountInOutFrom>("出入库额统计表");
        QStringList expected;
        // The grid field and the chart's series name differ for the two price columns, so each
        // pair maps a column to its legend name.
        for (const auto& [field, name] :
             {std::pair{"期初金额", "期初金额"}, std::pair{"入库总价", "入库金额"},
              std::pair{"出库总价", "出库金额"}, std::pair{"期未金额", "期未金额"}})
            expected << grouped(
                *w->result(),
                {{QStringLiteral("仓库名称")},
                 [](const QVariant& v) { return v.toString(); },
                 QString::fromUtf8(name),
                 {},
                 [w, field](int r) { return w->result()->value(r, QString::fromUtf8(field)).toDouble(); }});
        expected.sort();
        EXPECT_EQ(drawn(w), expected);
        // Guards against passing on two empty lists, which would compare equal.
        EXPECT_FALSE(expected.isEmpty());
        delete w;
    }
    {
        SCOPED_TRACE("出入库量统计表: receipts and issues by day; the range's totals are the grid's");
        auto* w = statistics<reports::Rep_LibCountInOutFrom>("出入库量统计表");
        const QStringList lines = drawn(w);
        double in = 0, out = 0;
        for (const QString& line : lines)
            (line.startsWith(QStringLiteral("入库数量|")) ? in : out) += line.section(u'=', 1).toDouble();
        EXPECT_DOUBLE_EQ(in, w->result()->total(QStringLiteral("入库合计")));
        EXPECT_DOUBLE_EQ(out, w->result()->total(QStringLiteral("出库合计")));
        EXPECT_TRUE(lines.contains(QStringLiteral("入库数量|2026-12-03=5.00")))
            << lines.join(u' ').toStdString();
        delete w;
    }
    {
        SCOPED_TRACE("出入库流水帐: receipts and issues by day");
        auto* w = statistics<reports::Rep_LibFlowReportFrom>();
        // The flow grid fills lazily, so every row is fetched before the expected groups are built
        // from it.
        readAll(w->result());
        QStringList expected;
        for (const char* field : {"入库数量", "出库数量"})
            expected << grouped(
                *w->result(),
                {{QStringLiteral("单据日期")}, day, QString::fromUtf8(field), {}, [w, field](int r) {
                     return w->result()->value(r, QString::fromUtf8(field)).toDouble();
                 }});
        expected.sort();
        EXPECT_EQ(drawn(w), expected);
        delete w;
    }
    {
        SCOPED_TRACE("采购量统计表: purchases and returns by material");
        auto* w = statistics<reports::Rep_PurchasTotalReportForm>();
        QStringList expected;
        for (const char* field : {"采购金额", "购退金额"})
            expected << grouped(
                *w->result(),
                {{QStringLiteral("物料描述")},
                 [](const QVariant& v) { return v.toString(); },
                 QString::fromUtf8(field),
                 {},
                 [w, field](int r) { return w->result()->value(r, QString::fromUtf8(field)).toDouble(); }});
        expected.sort();
        EXPECT_EQ(drawn(w), expected);
        delete w;
    }
    {
        SCOPED_TRACE("送货汇总统计表: deliveries by month; the months add up to the grid's total");
        auto* w = statistics<reports::Rep_SendGoodsReportForm>();
        // The months come from the deliveries in the ledger: 100 in 2026-11 and 77 in 2026-12.
        EXPECT_EQ(drawn(w), (QStringList{"送货金额|2026-11=100.00", "送货金额|2026-12=77.00"}));
        EXPECT_DOUBLE_EQ(w->result()->total(QStringLiteral("总金额")), 177.0);
        delete w;
    }
    {
        SCOPED_TRACE("生产情况表: notes by their states");
        auto* w = statistics<reports::Rep_ProductNoteStatusFrom>();
        readAll(w->result());
        // The category is the stocked state and the series is the delivered state. Each note
        // counts 1, so the 没有/没有 group sums to 2.
        const QStringList expected = grouped(*w->result(), {{QStringLiteral("入库状态")},
                                                            [](const QVariant& v) { return v.toString(); },
                                                            {},
                                                            QStringLiteral("送货状态"),
                                                            [](int) { return 1.0; }});
        EXPECT_EQ(drawn(w), expected);
        EXPECT_EQ(expected.size(), 4);
        delete w;
    }
}

// The statements: the open amounts by partner from the summary, and the selected partner's
// balance from its detail rows, following the selection. A payable's amounts repeat on each
// line of its in-library note; the balance counts each payable once.
TEST_P(ReportChartsTest, StatementsChartTheOpenAmountsAndTheSelectedPartnersBalance)
{
    ledger();
    auto* r = statistics<reports::Rep_MustGetMemoryFrom>();
    // The summary chart shows each customer's open amount, matching the receivables above.
    EXPECT_EQ(drawn(r), (QStringList{"未收金额|乙公司=80.00", "未收金额|甲公司=950.00"}));
    // Chart 1 is the balance of the selected partner; refreshChart redraws it before a row is
    // chosen.
    r->chartPanel()->setCurrentChart(1);
    r->refreshChart();
    // Two receivables fall on 12-01: 300 and 50 open. They add to the 600 open from 11-20, which
    // gives 950.
    r->grid()->selectRow(0); // 甲公司: 600.00 on 11-20, 350.00 more on 12-01
    QStringList balance = drawn(r);
    EXPECT_TRUE(balance.contains(QStringLiteral("应收余额|2026-11-20=600.00")))
        << balance.join(u' ').toStdString();
    // Exactly one point is allowed on 12-01, so the two receivables of that day must be merged
    // into one balance.
    EXPECT_EQ(balance.filter(QStringLiteral("2026-12-01")), QStringList{"应收余额|2026-12-01=950.00"});
    r->grid()->selectRow(1);
    // 乙公司 has only S4, so its balance is one point of 80.
    EXPECT_EQ(drawn(r), QStringList{"应收余额|2026-12-02=80.00"});
    delete r;

    auto* p = statistics<reports::Rep_MustPayMemoryFrom>();
    EXPECT_EQ(drawn(p), (QStringList{"未付金额|丁厂=40.00", "未付金额|丙厂=530.00"}));
    p->chartPanel()->setCurrentChart(1);
    // Row 1 is selected first, so that row 0 is reached by a change of selection and not left as
    // it was.
    p->grid()->selectRow(1);
    p->grid()->selectRow(0); // 丙厂: RK1 (three lines) 500.00, then RK3 30.00
    // There are three lines of RK1 and one row for RK3.
    ASSERT_EQ(p->shownDetailRows().size(), 4);
    balance = drawn(p);
    // 500 and not 1500, although RK1's amounts repeat on its three lines.
    EXPECT_EQ(balance.filter(QStringLiteral("12-01")), QStringList{"应付余额|2026-12-01=500.00"});
    // 500 + 30, with RK3 added on its own date.
    EXPECT_EQ(balance.filter(QStringLiteral("12-04")), QStringList{"应付余额|2026-12-04=530.00"});
    delete p;
}

// The price chart draws the chosen material, else the selected row's: a line per supplier.
TEST_P(ReportChartsTest, PriceChangesChartTheSelectedMaterialPerSupplier)
{
    ledger();
    auto* w = statistics<reports::Rep_PurchasPriceChangeForm>();
    readAll(w->result());
    // Builds the expected points for one material from the grid itself: one line per supplier,
    // dated by day, valued at the unit price.
    auto expectedFor = [w](const QString& material) {
        QStringList out;
        for (int r = 0; r < w->result()->rowCount(); ++r)
            if (w->result()->value(r, QStringLiteral("物料编号")).toString() == material)
                out << QStringLiteral("%1|%2=%3")
                           .arg(w->result()->value(r, QStringLiteral("供应商名称")).toString(),
                                day(w->result()->value(r, QStringLiteral("日期"))),
                                QString::number(w->result()->value(r, QStringLiteral("单价")).toDouble(), 'f',
                                                2));
        out.sort();
        return out;
    };
    // Before any selection or choice of material, the chart draws M1.
    EXPECT_EQ(drawn(w), expectedFor(QStringLiteral("M1")));
    EXPECT_EQ(drawn(w).size(), 3);
    // Scans forward to the first M2 row, assuming the grid holds one.
    int m2 = 0;
    while (w->result()->value(m2, QStringLiteral("物料编号")).toString() != u"M2")
        ++m2;
    w->grid()->selectRow(m2);
    EXPECT_EQ(drawn(w), expectedFor(QStringLiteral("M2")));
    // Once a material is chosen and the query runs again, selecting a row still leaves the chart
    // on M1.
    w->materialBox()->setKey(QStringLiteral("M1"));
    clickTool(w, "ToolButton1");
    w->grid()->selectRow(0);
    EXPECT_EQ(drawn(w), expectedFor(QStringLiteral("M1")));
}

// 导出图片 writes the chart as shown, at its size; the print adds a page with the chart when
// the box is ticked, and only then.
TEST_P(ReportChartsTest, TheChartSavesAsAPictureOfItsSizeAndPrintsAfterTheReport)
{
    ledger();
    auto* w = statistics<reports::Rep_SendGoodsReportForm>();
    reports::ChartPanel* panel = w->chartPanel();
    // The send-goods form shows its chart panel once the query has run.
    ASSERT_TRUE(panel->isVisible());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("送货图表"));
    // The chosen path has no extension; the saved picture is expected at the same path with ".png"
    // added.
    messages().chooseFile(path);
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
    const QImage picture(path + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    // The picture takes the view's size. The width check guards against a panel that was never
    // laid out.
    EXPECT_EQ(picture.size(), panel->view()->size());
    EXPECT_GT(panel->view()->width(), 100);

    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    // Prints through ToolButton2, finds the preview among the top-level windows and deletes it
    // after reading its page count. It returns -1 when no preview opened.
    auto pages = [&] {
        clickTool(w, "ToolButton2");
        print::ReportPreview* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<print::ReportPreview*>(top))
                shown = preview;
        const int count = shown ? shown->pageCount() : -1;
        delete shown;
        return count;
    };
    const int without = pages();
    ASSERT_GT(without, 0);
    // Ticking the box must add exactly one page, so without it the report prints with no chart
    // page.
    panel->printBox()->setChecked(true);
    EXPECT_EQ(pages(), without + 1);
}

// Runs each test of the fixture once on every database backend.
ERP_ON_EVERY_BACKEND(ReportChartsTest);

// The grouping itself, without a database: the largest twenty and the rest as 其他, a long
// range by month with its empty months, a running balance.
TEST(ReportChartAggregate, TopCategoriesMonthsAndRunningBalance)
{
    db::RowSet partners(QStringList{QStringLiteral("名称"), QStringLiteral("金额")});
    // Customers 01 to 25 hold amounts 1 to 25. Zero-padding keeps the names in sorted order as
    // text.
    for (int i = 1; i <= 25; ++i)
        partners.appendRow({QStringLiteral("客户%1").arg(i, 2, 10, QLatin1Char('0')), double(i)});
    reports::ChartDescription top;
    top.categoryFields = {QStringLiteral("名称")};
    top.values = {{QStringLiteral("金额"), QStringLiteral("金额")}};
    // With top set to 20, the twenty largest amounts, from 客户25 down to 客户06, are kept in
    // descending order. 客户01 to 客户05 fold into 其他 as 1+2+3+4+5 = 15, which makes 21 categories.
    top.top = 20;
    const reports::ChartData t = reports::aggregate(top, reports::ChartRows::of(partners));
    ASSERT_EQ(t.categories.size(), 21);
    EXPECT_EQ(t.categories.first(), QStringLiteral("客户25"));
    EXPECT_EQ(t.categories.last(), QStringLiteral("其他"));
    EXPECT_DOUBLE_EQ(t.series[0].values.last(), 1 + 2 + 3 + 4 + 5);

    db::RowSet days(QStringList{QStringLiteral("日期"), QStringLiteral("金额")});
    // The range runs from September to December, so DayOrMonth groups by month. October and
    // November have no rows and still appear as categories.
    days.appendRow({QDate(2026, 9, 3), 10.0});
    days.appendRow({QDate(2026, 9, 30), 5.0});
    days.appendRow({QDate(2026, 12, 1), 1.0});
    reports::ChartDescription months;
    months.categoryFields = {QStringLiteral("日期")};
    months.dates = reports::ChartDates::DayOrMonth;
    months.values = {{QStringLiteral("金额"), QStringLiteral("金额")}};
    months.running = true;
    const reports::ChartData m = reports::aggregate(months, reports::ChartRows::of(days));
    EXPECT_EQ(m.categories, (QStringList{"2026-09", "2026-10", "2026-11", "2026-12"}));
    // September sums 10 + 5 = 15. The empty months carry the balance of 15, and December adds 1 to
    // reach 16.
    EXPECT_EQ(m.series[0].values, (QList<double>{15, 15, 15, 16}));
}

} // namespace
