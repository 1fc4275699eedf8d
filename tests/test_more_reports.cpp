// The purchase, receivable and payable, delivery and production reports: their figures on a
// small ledger, their conditions, export and print.
#include "core/ChooserBox.h"
#include "core/LookupBox.h"
#include "core/print/DocumentPrint.h"
#include "core/print/GridExport.h"
#include "core/print/Report.h"
#include "core/print/ReportPreview.h"
#include "reports/Rep_MustMemoryForm.h"
#include "reports/Rep_ProductNoteStatusFrom.h"
#include "reports/Rep_PurchasReports.h"
#include "reports/Rep_SendGoodsReportForm.h"
#include "reports/ResultTable.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

namespace {

// Points report exports at a temporary directory and replaces the step that opens an exported file
// with one that records its path, so a test can read the workbook an export wrote; the destructor
// puts the shared export environment back.
class ExportSandbox
{
public:
    ExportSandbox()
    {
        // exportEnvironment is shared by every report: whichever sandbox set it last receives
        // every export until resetExportEnvironment runs.
        auto& env = print::exportEnvironment();
        // m_dir is a member, built before this body runs, so its path already exists here, and it
        // is destroyed only after the destructor's reset.
        env.directory = m_dir.path();
        // Captures this, so the sandbox must outlive every export it records; returning true
        // reports the file as opened without starting any program.
        env.openFile = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
    }
    ~ExportSandbox() { print::resetExportEnvironment(); }
    // One path per export; tests take them with takeFirst, so a size of 1 means exactly one export
    // since the last check.
    QStringList opened;

private:
    QTemporaryDir m_dir;
};

// Formats an amount with two decimals and no grouping, e.g. 1500 becomes 1500.00; an invalid
// QVariant gives 0.00.
QString money(const QVariant& v)
{
    return QString::number(v.toDouble(), 'f', 2);
}

// Fixture for the report windows; open<>, messages(), logTexts() and value() come from WindowTest,
// and TEST_P runs each test per backend.
class MoreReportsTest : public test::WindowTest
{
protected:
    // Inserts a row by field name; QVariantMap keeps its keys sorted, so fields reach insert in
    // key order rather than as written, each value still travelling with its name.
    void row(const char* table, QVariantMap values)
    {
        db::Values fields;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            fields.append({it.key(), it.value()});
        conn().insert(QString::fromUtf8(table), fields);
    }

    // Clicks a report's tool button by object name: in these tests ToolButton1 runs the
    // statistics, ToolButton2 opens the print preview, ToolButton3 exports and ToolButton4 is the
    // close button.
    static void clickTool(reports::ReportForm* w, const char* button)
    {
        QTest::mouseClick(w->toolButton(QString::fromUtf8(button)), Qt::LeftButton);
    }

    // Finds the print preview among the top-level widgets (the last one if several), writes its
    // report to a PDF in a temporary directory and returns the text of every page.
    static QString printedText()
    {
        print::ReportPreview* p = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<print::ReportPreview*>(w))
                p = preview;
        // A text no check looks for, so contains() assertions fail and print it.
        if (!p)
            return QStringLiteral("<no preview>");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        EXPECT_TRUE(p->report().writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        // Deleted here so the next call finds only a preview opened after this one.
        delete p;
        return text;
    }

    // Receivables and payables of organisation 18; today is 2026-12-12, the range a month back.
    void addLedgers()
    {
        // C1 and C2 have client rows; C9, used below, has none.
        row("Bas_客户信息表",
            {{"机构编号", "18"}, {"客户编号", "C1"}, {"客户名称", "甲公司"}, {"联系人", "张三"}});
        row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "C2"}, {"客户名称", "乙公司"}});
        auto receivable = [&](const char* client, const char* number, QDate date, double amount,
                              double received, int done, const char* organisation = "18") {
            // Every row here is a 送货单 receivable of its organisation, by default 18.
            row("Cas_应收款信息表", {{"机构编号", organisation},
                                     {"客户编号", client},
                                     {"对应单号", number},
                                     {"日期", date},
                                     {"单据金额", amount},
                                     {"已收金额", received},
                                     {"完成标志", done},
                                     {"单据类别", "送货单"}});
        };
        // Settled: counted only with 全部记录, which makes C1 1000 + 500 = 1500 owed and 1000 + 200 =
        // 1200 received.
        receivable("C1", "S1", {2026, 11, 20}, 1000, 1000, 1);
        // Open: alone it gives C1's open summary, 500 owed, 200 received, 300 outstanding.
        receivable("C1", "S2", {2026, 12, 1}, 500, 200, 0);
        receivable("C1", "S0", {2026, 10, 1}, 70, 0, 0); // before the range
        receivable("C2", "S3", {2026, 12, 2}, 80, 0, 0);
        receivable("C9", "S4", {2026, 12, 3}, 90, 0, 0);       // its client row is gone
        receivable("C1", "S5", {2026, 12, 3}, 60, 0, 0, "19"); // another organisation's

        row("Bas_供应商信息表", {{"机构编号", "18"}, {"供应商编号", "P1"}, {"供应商名称", "丙厂"}});
        auto payable = [&](const char* provider, const char* note, QDate date, double amount, double paid,
                           int done) {
            // 入库单号 and 对应单号 are both the note, and the detail joins the note's lines through 入库单号.
            row("Cas_应付款信息表", {{"机构编号", "18"},
                                     {"供应商编号", provider},
                                     {"入库单号", note},
                                     {"对应单号", note},
                                     {"日期", date},
                                     {"单据金额", amount},
                                     {"已付金额", paid},
                                     {"完成标志", done}});
        };
        // Open with 100 paid; its three note lines below make three detail rows that each repeat
        // the 100, while the summary counts the payable once: 600/100/500.
        payable("P1", "RK1", {2026, 12, 1}, 600, 100, 0);
        payable("P9", "RK2", {2026, 12, 2}, 40, 0, 0); // its provider row is gone
        // Settled: only with 全部 does P1 become 600 + 30 = 630 owed and 100 + 30 = 130 paid, the
        // difference still 500.
        payable("P1", "RK3", {2026, 11, 25}, 30, 30, 1);
        // Lines M1 to M3 with quantities 1 to 3 at price 100, amounts 100, 200 and 300.
        for (int line = 1; line <= 3; ++line)
            row("Lib_入库单子表", {{"入库单号", "RK1"},
                                   {"物料编号", QStringLiteral("M%1").arg(line)},
                                   {"单据数量", line},
                                   {"单据单位", "张"},
                                   {"单价", 100},
                                   {"金额合计", 100 * line},
                                   {"费用金额", 0}});
        // RK2's one line, belonging to the provider without a row.
        row("Lib_入库单子表", {{"入库单号", "RK2"}, {"物料编号", "M1"}, {"单据数量", 4}, {"金额合计", 40}});
    }

    // Receivables on one day in another order than their keys, and a client whose number only
    // differs from another's by its case.
    void receivableExtras()
    {
        // Differs from C1 only by case; its rows must not be read as C1's.
        row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "c1"}, {"客户名称", "小甲"}});
        // S7 falls on the 5th while S6, S8 and S9 share the 4th and are inserted out of key order,
        // so the detail's order by date then 序号 is exercised.
        for (const auto& [client, number, day] : {std::tuple{"C2", "S7", 5}, std::tuple{"C2", "S6", 4},
                                                  std::tuple{"c1", "S8", 4}, std::tuple{"C2", "S9", 4}})
            row("Cas_应收款信息表", {{"机构编号", "18"},
                                     {"客户编号", client},
                                     {"对应单号", number},
                                     {"日期", QDate(2026, 12, day)},
                                     {"单据金额", 10},
                                     {"已收金额", 0},
                                     {"完成标志", 0}});
    }

    // One string per summary row: the partner column, then each amount column through money,
    // joined by slashes, e.g. C1/500.00/200.00/300.00.
    static QStringList summary(reports::Rep_MustMemoryForm* w, const char* partner, QStringList amounts)
    {
        QStringList out;
        const reports::ResultTable& r = *w->result();
        for (int i = 0; i < r.rowCount(); ++i) {
            QString line = r.value(i, QString::fromUtf8(partner)).toString();
            for (const QString& a : amounts)
                line += QLatin1Char('/') + money(r.value(i, a));
            out << line;
        }
        return out;
    }

    // The named field of each detail row shown for the current selection, in the order
    // shownDetailRows gives.
    QStringList shownDetail(reports::Rep_MustMemoryForm* w, const char* field)
    {
        QStringList out;
        for (int row : w->shownDetailRows())
            out << w->detail()->value(row, QString::fromUtf8(field)).toString();
        return out;
    }
};

TEST_P(MoreReportsTest, ReceivablesTotalByClientAndTheDetailFollowsTheSelection)
{
    addLedgers();
    auto* w = open<reports::Rep_MustGetMemoryFrom>();
    // Owed, received and outstanding, outstanding being owed minus received: 500 − 200 = 300 for
    // C1's open rows, 1500 − 1200 = 300 for all of them.
    const QStringList amounts{"应收总额", "已收总额", "应收差额"};
    struct Case
    {
        const char* name;
        bool all;
        const char* client;
        QStringList rows;
    } cases[] = {
        // The settled 1,000.00 counts only with 全部记录; C9's client row is gone.
        {"open rows", false, "", {"C1/500.00/200.00/300.00", "C2/80.00/0.00/80.00"}},
        {"all rows", true, "", {"C1/1500.00/1200.00/300.00", "C2/80.00/0.00/80.00"}},
        {"one client", true, "C2", {"C2/80.00/0.00/80.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->allRowsBox()->setChecked(c.all);
        // An empty key sets no client condition.
        w->partnerBox()->setKey(QString::fromUtf8(c.client));
        clickTool(w, "ToolButton1");
        EXPECT_EQ(summary(w, "客户编号", amounts), c.rows);
        // Running the statistics switches the form to its second page.
        EXPECT_EQ(w->pages()->currentIndex(), 1);
        // Neither the box nor 全部记录 narrows the detail: the client's rows of the range.
        if (QString::fromUtf8(c.client).isEmpty()) {
            w->grid()->selectRow(0);
            EXPECT_EQ(shownDetail(w, "对应单号"), (QStringList{"S1", "S2"}));
        }
    }
    // Clearing the box lists every client again, so row 1 is C2 and its detail is S3 alone.
    w->partnerBox()->clear();
    clickTool(w, "ToolButton1");
    w->grid()->selectRow(1);
    EXPECT_EQ(shownDetail(w, "对应单号"), QStringList{"S3"});
    // The detail grid holds only the selected client's rows, not the whole range's.
    EXPECT_EQ(w->detailGrid()->model()->rowCount(), 1);
}

TEST_P(MoreReportsTest, APayableGivesARowPerNoteLineAndCountsOnce)
{
    addLedgers();
    auto* w = open<reports::Rep_MustPayMemoryFrom>();
    const QStringList amounts{"应付总额", "已付总额", "应付差额"};
    // Open rows only by default, so settled RK3 is left out.
    clickTool(w, "ToolButton1");
    // P9 has no provider row and is still listed; ordered by provider.
    EXPECT_EQ(summary(w, "供应商编号", amounts),
              (QStringList{"P1/600.00/100.00/500.00", "P9/40.00/0.00/40.00"}));
    // P9's row comes from the payable alone, with an empty provider name.
    EXPECT_TRUE(w->result()->value(1, QStringLiteral("供应商名称")).toString().isEmpty());
    w->grid()->selectRow(0);
    // One detail row per line of RK1.
    const QList<int> rows = w->shownDetailRows();
    ASSERT_EQ(rows.size(), 3);
    QStringList amountsShown;
    for (int r : rows) {
        EXPECT_EQ(w->detail()->value(r, QStringLiteral("入库单号")).toString(), QStringLiteral("RK1"));
        // Each line repeats the payable's paid amount.
        EXPECT_EQ(money(w->detail()->value(r, QStringLiteral("已付金额"))), QStringLiteral("100.00"));
        amountsShown << money(w->detail()->value(r, QStringLiteral("金额合计")));
    }
    // Sorted because the lines' order is not what this test checks.
    amountsShown.sort();
    EXPECT_EQ(amountsShown, (QStringList{"100.00", "200.00", "300.00"}));

    w->allRowsBox()->setChecked(true);
    clickTool(w, "ToolButton1");
    EXPECT_EQ(summary(w, "供应商编号", amounts),
              (QStringList{"P1/630.00/130.00/500.00", "P9/40.00/0.00/40.00"}));
}

// The payable detail joins the note lines and their materials as tables; it gives the rows
// the statement through VIEW_入库单视图 gave: a payable without lines, lines without their
// material row, with 全部统计 and without.
TEST_P(MoreReportsTest, ThePayableDetailHasTheRowsOfTheStatementThroughTheView)
{
    addLedgers();
    // M1 and M2 have material rows; M3, RK1's third line, has none and must still give a row.
    row("Bas_物料信息表", {{"机构编号", "18"}, {"物料编号", "M1"}, {"物料描述", "铝板"}});
    row("Bas_物料信息表", {{"机构编号", "18"}, {"物料编号", "M2"}, {"物料描述", "亚克力"}});
    auto* w = open<reports::Rep_MustPayMemoryFrom>();
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "全部统计" : "open only");
        w->allRowsBox()->setChecked(all);
        clickTool(w, "ToolButton1");
        // The statement the detail is compared with, run with the form's own date range and
        // organisation 18 and with the same 完成标志 condition as the form's 全部统计 state.
        const db::RowSet former = conn().query(
            QStringLiteral(
                "SELECT Cas_应付款信息表.供应商编号, Cas_应付款信息表.对应单号, Cas_应付款信息表.入库单号, "
                "Cas_应付款信息表.已付金额, Cas_应付款信息表.日期, "
                "Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额 AS 应付差额, "
                "VIEW_入库单视图.物料描述, "
                "VIEW_入库单视图.单据数量, VIEW_入库单视图.单据单位, VIEW_入库单视图.单价, "
                "VIEW_入库单视图.金额合计, VIEW_入库单视图.费用金额 FROM Cas_应付款信息表 LEFT OUTER JOIN "
                "VIEW_入库单视图 ON Cas_应付款信息表.入库单号 = VIEW_入库单视图.入库单号 Where "
                "(Cas_应付款信息表.日期>=?) AND (Cas_应付款信息表.日期<=?) AND "
                "(Cas_应付款信息表.机构编号=?)") +
                (all ? QString() : QStringLiteral(" AND (Cas_应付款信息表.完成标志=0)")),
            {w->dateFrom(), w->dateTo(), QStringLiteral("18")});
        const reports::ResultTable& detail = *w->detail();
        QStringList expected, shown;
        // Each expected row is the detail's fields, in the detail's order, read from the statement
        // and joined with bars.
        for (int r = 0; r < former.rowCount(); ++r) {
            QStringList fields;
            for (const QString& f : detail.fields())
                fields << former.field(r, f).asString();
            expected << fields.join(u'|');
        }
        // The detail holds the selected provider's rows: every provider's together.
        for (int p = 0; p < w->result()->rowCount(); ++p) {
            // Selecting each provider loads that provider's rows into detail, so gathering over
            // all providers rebuilds the whole statement.
            w->grid()->selectRow(p);
            for (int r = 0; r < detail.rowCount(); ++r) {
                QStringList fields;
                for (const QString& f : detail.fields())
                    fields << db::Field(detail.value(r, f)).asString();
                shown << fields.join(u'|');
            }
        }
        // Both are sorted, since the order across providers is not compared here.
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected);
        // Open rows: RK1's three lines and RK2's one make 4; 全部统计 adds RK3, which has no lines and
        // gives one row with empty line fields, making 5.
        EXPECT_EQ(shown.size(), all ? 5 : 4);
        // M1's description appears, so the material join took place.
        EXPECT_TRUE(shown.join(u'\n').contains(QStringLiteral("铝板")));
    }
}

// Selecting a partner reads its rows alone; they are the rows, in the order, that the whole
// range's detail gives for that partner, for every partner listed, with and without 全部记录.
TEST_P(MoreReportsTest, APartnersDetailIsItsPartOfTheWholeRangesDetail)
{
    addLedgers();
    receivableExtras();
    row("Bas_物料信息表", {{"机构编号", "18"}, {"物料编号", "M1"}, {"物料描述", "铝板"}});
    // Both forms are made directly rather than through open<>, owned by w and deleted at the end
    // of each iteration.
    for (bool receivables : {true, false}) {
        std::unique_ptr<reports::Rep_MustMemoryForm> w;
        if (receivables)
            w = std::make_unique<reports::Rep_MustGetMemoryFrom>();
        else
            w = std::make_unique<reports::Rep_MustPayMemoryFrom>();
        const QString partnerField = receivables ? QStringLiteral("客户编号") : QStringLiteral("供应商编号");
        for (bool all : {false, true}) {
            SCOPED_TRACE(std::string(receivables ? "receivables" : "payables") + (all ? ", all" : ""));
            w->allRowsBox()->setChecked(all);
            clickTool(w.get(), "ToolButton1");
            // The whole range's detail: for receivables through VIEW_应收统计视图 with no 完成标志
            // condition, so settled S1 belongs even without 全部记录; for payables through the
            // note-line and material tables, with the condition when 全部记录 is off, ordered by date,
            // payable serial and line serial.
            const QString whole =
                receivables
                    ? QStringLiteral("Select * From VIEW_应收统计视图 Where (机构编号=?) AND (日期>=?) AND "
                                     "(日期<=?) Order By 日期, 序号")
                    : QStringLiteral(
                          "SELECT Cas_应付款信息表.*, Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额 "
                          "AS "
                          "应付差额, Bas_物料信息表.物料描述, Lib_入库单子表.单据数量, "
                          "Lib_入库单子表.单据单位, "
                          "Lib_入库单子表.单价, Lib_入库单子表.金额合计, Lib_入库单子表.费用金额 FROM "
                          "Cas_应付款信息表 LEFT OUTER JOIN Lib_入库单子表 ON Cas_应付款信息表.入库单号 = "
                          "Lib_入库单子表.入库单号 LEFT OUTER JOIN Bas_物料信息表 ON Lib_入库单子表.物料编号 "
                          "= "
                          "Bas_物料信息表.物料编号 Where (Cas_应付款信息表.机构编号=?) AND "
                          "(Cas_应付款信息表.日期>=?) AND (Cas_应付款信息表.日期<=?)") +
                          (all ? QString() : QStringLiteral(" AND (Cas_应付款信息表.完成标志=0)")) +
                          QStringLiteral(
                              " Order By Cas_应付款信息表.日期, Cas_应付款信息表.序号, Lib_入库单子表.序号");
            const db::RowSet former = conn().query(whole, {QStringLiteral("18"), w->dateFrom(), w->dateTo()});
            const reports::ResultTable& detail = *w->detail();
            // At least two partners, so selecting each really changes what the detail reads.
            ASSERT_GE(w->result()->rowCount(), 2);
            int listed = 0;
            for (int p = 0; p < w->result()->rowCount(); ++p) {
                const QString partner = w->result()->value(p, partnerField).toString();
                w->grid()->selectRow(p);
                QStringList expected, shown;
                // Other partners' rows are skipped by an exact, case-sensitive comparison, so c1's
                // S8 is not counted as C1's.
                for (int r = 0; r < former.rowCount(); ++r) {
                    if (former.field(r, partnerField).asString() != partner)
                        continue;
                    QStringList fields;
                    for (const QString& f : detail.fields())
                        fields << former.field(r, f).asString();
                    expected << fields.join(u'|');
                }
                for (int r : w->shownDetailRows()) {
                    QStringList fields;
                    for (const QString& f : detail.fields())
                        fields << db::Field(detail.value(r, f)).asString();
                    shown << fields.join(u'|');
                }
                // Same rows in the same order: a partner's rows must follow the whole range's
                // order, not just form the same set.
                EXPECT_EQ(shown, expected) << partner.toStdString();
                EXPECT_EQ(w->detailGrid()->model()->rowCount(), expected.size());
                listed += int(shown.size());
            }
            // More than three rows over all partners, so the comparison covered real rows rather
            // than empty lists.
            EXPECT_GT(listed, 3);
        }
    }
}

TEST_P(MoreReportsTest, StatementsPrintABandPerPartnerAndExportTheSummary)
{
    addLedgers();
    // The print preview loads its template from the directory ERP_REPORTS_DIR names.
    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    ExportSandbox sandbox;
    for (bool receivables : {true, false}) {
        SCOPED_TRACE(receivables ? "receivables" : "payables");
        std::unique_ptr<reports::Rep_MustMemoryForm> w;
        if (receivables)
            w = std::make_unique<reports::Rep_MustGetMemoryFrom>();
        else
            w = std::make_unique<reports::Rep_MustPayMemoryFrom>();
        // Before a 统计: an empty preview, and no export.
        clickTool(w.get(), "ToolButton2");
        // Even before any statistics the preview prints its header.
        EXPECT_TRUE(printedText().contains(QStringLiteral("统计日期：")));
        // Export is refused with a message, and no file is written, until statistics have run.
        clickTool(w.get(), "ToolButton3");
        EXPECT_EQ(messages().lastText(), QStringLiteral("请先进行统计，再导出Excel电子表格。"));
        EXPECT_TRUE(sandbox.opened.isEmpty());

        w->allRowsBox()->setChecked(true);
        clickTool(w.get(), "ToolButton1");
        clickTool(w.get(), "ToolButton2");
        const QString text = printedText();
        EXPECT_TRUE(text.contains(QStringLiteral("统计日期："))) << text.toStdString();
        if (receivables) {
            // Each client's band starts with its heading: C1's must come before C2's, S1 inside
            // C1's band and S3 after C2's heading.
            const int c1 = text.indexOf(QStringLiteral("客户：C1")),
                      c2 = text.indexOf(QStringLiteral("客户：C2"));
            ASSERT_GE(c1, 0) << text.toStdString();
            ASSERT_GT(c2, c1);
            const int s1 = text.indexOf(QStringLiteral("S1")), s3 = text.indexOf(QStringLiteral("S3"));
            EXPECT_TRUE(s1 > c1 && s1 < c2);
            EXPECT_GT(s3, c2);
        } else {
            const int p1 = text.indexOf(QStringLiteral("供应商：P1")),
                      p9 = text.indexOf(QStringLiteral("供应商：P9"));
            ASSERT_GE(p1, 0) << text.toStdString();
            ASSERT_GT(p9, p1);
            EXPECT_EQ(text.mid(p1, p9 - p1).count(QStringLiteral("RK1")),
                      6); // 对应单号 and 入库单号 of three lines
            // P9's band holds RK2 although P9 has no provider row.
            EXPECT_TRUE(text.mid(p9).contains(QStringLiteral("RK2")));
        }

        clickTool(w.get(), "ToolButton3");
        ASSERT_EQ(sandbox.opened.size(), 1);
        const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
        // Cells are looked up by row and column: the title in row 2, the date line in row 3, the
        // headings in row 4 and one summary row per partner from row 5.
        EXPECT_EQ(cells.at({2, 3}),
                  receivables ? QStringLiteral("(应收对帐表)") : QStringLiteral("(应付对帐表)"));
        EXPECT_FALSE(cells.at({1, 3}).isEmpty());
        EXPECT_EQ(cells.at({3, 3}), QStringLiteral("--至--"));
        EXPECT_EQ(cells.at({4, 1}), receivables ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"));
        EXPECT_EQ(cells.at({4, 7}), receivables ? QStringLiteral("应收差额") : QStringLiteral("应付差额"));
        EXPECT_EQ(cells.at({5, 1}), receivables ? QStringLiteral("C1") : QStringLiteral("P1"));
        EXPECT_EQ(cells.at({6, 1}), receivables ? QStringLiteral("C2") : QStringLiteral("P9"));
        // Row 7 is empty after the two partners: only the summary goes to the workbook.
        EXPECT_EQ(cells.count({7, 1}), 0u); // the detail rows are not exported
    }
}

// Purchases of organisation 18 in the range (a month back from 2026-12-12) and their returns.
TEST_P(MoreReportsTest, PurchaseTotalsNetTheReturnsOfTheBoughtMaterials)
{
    // Four materials with a purchase unit; M4 is bought only before the range.
    for (const char* m : {"M1", "M2", "M3", "M4"})
        row("Bas_物料信息表", {{"机构编号", "18"},
                               {"物料编号", m},
                               {"物料描述", QStringLiteral("物料") + QString::fromUtf8(m)},
                               {"采购单位", "张"}});
    row("Bas_供应商信息表", {{"机构编号", "18"}, {"供应商编号", "P1"}, {"供应商名称", "丙厂"}});
    row("Bas_供应商信息表", {{"机构编号", "18"}, {"供应商编号", "P2"}, {"供应商名称", "丁厂"}});
    auto note = [&](const char* number, QDate date, const char* provider, const char* organisation = "18") {
        row("Pur_采购单主表",
            {{"采购单号", number}, {"机构编号", organisation}, {"日期", date}, {"供应商编号", provider}});
    };
    // 金额合计 is stored as ordered quantity times price, but the report's amounts follow the arrived
    // quantity, so for M1 it reports 37, not the stored 25 + 15 = 40.
    auto line = [&](const char* number, const char* material, double quantity, double arrived, double price) {
        row("Pur_采购单子表", {{"采购单号", number},
                               {"物料编号", material},
                               {"采购数量", quantity},
                               {"已到货量", arrived},
                               {"单价", price},
                               {"金额合计", quantity * price}});
    };
    note("CG1", {2026, 12, 1}, "P1");
    note("CG2", {2026, 12, 1}, "P2");
    note("CG3", {2026, 10, 1}, "P1");       // before the range
    note("CG4", {2026, 12, 2}, "P1", "19"); // another organisation's
    // M1 arrives 10 of 10 at 2.5 here and 4 of 5 at 3 in CG2: the report counts arrivals, 14,
    // worth 25 + 12 = 37.
    line("CG1", "M1", 10, 10, 2.5);
    line("CG2", "M1", 5, 4, 3);
    // Nothing has arrived, yet M2 is listed with all figures at zero.
    line("CG1", "M2", 8, 0, 1);  // nothing arrived yet
    // M3: 2 arrive for 20 while 5 are returned for 50 below, so the net is −3 and −30.
    line("CG1", "M3", 2, 2, 10); // more returned than bought
    // M4's only purchase is on CG3, before the range.
    line("CG3", "M4", 9, 9, 1);
    // Would add 100 to M1 if organisation 19's purchases were counted.
    line("CG4", "M1", 100, 100, 1);
    auto returned = [&](const char* number, QDate date, const char* material, double quantity,
                        double amount) {
        row("Pur_购退单主表", {{"购退单号", number}, {"机构编号", "18"}, {"日期", date}});
        row("Pur_购退单子表",
            {{"购退单号", number}, {"物料编号", material}, {"购退数量", quantity}, {"金额合计", amount}});
    };
    // M1 nets 14 − 2 = 12 and 37 − 5.5 = 31.5.
    returned("GT1", {2026, 12, 3}, "M1", 2, 5.5);
    returned("GT2", {2026, 12, 3}, "M3", 5, 50);
    // M4's return is inside the range, but M4 has no purchase there, so it gets no row.
    returned("GT3", {2026, 12, 3}, "M4", 1, 1); // bought before the range only: hidden

    ExportSandbox sandbox;
    auto* w = open<reports::Rep_PurchasTotalReportForm>();
    // Export before 统计 writes the header row alone.
    clickTool(w, "ToolButton3");
    // Unlike the statements, this report exports before statistics: the file holds the header rows
    // only, with 型号规格 in row 4, column 3.
    ASSERT_EQ(sandbox.opened.size(), 1);
    EXPECT_EQ(test::readWorkbook(sandbox.opened.takeFirst()).at({4, 3}), QStringLiteral("型号规格"));

    clickTool(w, "ToolButton1");
    QStringList got;
    const QStringList figures{"采购数量", "采购金额", "购退数量", "购退金额", "实购数量", "实购金额"};
    for (int r = 0; r < w->result()->rowCount(); ++r) {
        QString text = w->result()->value(r, QStringLiteral("物料编号")).toString();
        for (const QString& f : figures)
            text += QLatin1Char('/') + money(w->result()->value(r, f));
        got << text;
    }
    EXPECT_EQ(got, (QStringList{"M1/14.00/37.00/2.00/5.50/12.00/31.50", "M2/0.00/0.00/0.00/0.00/0.00/0.00",
                                "M3/2.00/20.00/5.00/50.00/-3.00/-30.00"}));

    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
    EXPECT_EQ(cells.at({2, 3}), QStringLiteral("(采购统计汇总表)"));
    // Here the date line's --至-- sits in column 4, not column 3 as in the statements.
    EXPECT_EQ(cells.at({3, 4}), QStringLiteral("--至--"));
    const QStringList headings{"物料编号", "物料描述", "型号规格", "单位",     "采购数量",
                               "采购金额", "购退数量", "购退金额", "实购数量", "实购金额"};
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(cells.at({4, c + 1}), headings[c]) << c;
    // M1 in row 5 and M3 in row 7, with M2 between them, follow the result's material order.
    EXPECT_EQ(cells.at({5, 1}), QStringLiteral("M1"));
    EXPECT_EQ(cells.at({7, 1}), QStringLiteral("M3"));

    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    clickTool(w, "ToolButton2");
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("统计日期："))) << text.toStdString();
    // M3's description shows in the print, so the print carries the material names.
    EXPECT_TRUE(text.contains(QStringLiteral("物料M3"))) << text.toStdString();

    // The price changes: a line per purchase, two prices of a day two rows; supplier and
    // material narrow them.
    auto* p = new reports::Rep_PurchasPriceChangeForm;
    // Owns the form so it is deleted when the test ends.
    std::unique_ptr<QWidget> owner(p);
    clickTool(p, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先进行统计，再导出Excel电子表格。"));
    struct Case
    {
        const char* provider;
        const char* material;
        QStringList rows;
    } cases[] = {
        {"", "", {"M1/丙厂/2.5", "M1/丁厂/3", "M2/丙厂/1", "M3/丙厂/10"}},
        {"P2", "", {"M1/丁厂/3"}},
        {"P1", "M1", {"M1/丙厂/2.5"}},
    };
    for (const Case& c : cases) {
        // Empty keys drop the supplier and material conditions.
        p->providerBox()->setKey(QString::fromUtf8(c.provider));
        p->materialBox()->setKey(QString::fromUtf8(c.material));
        clickTool(p, "ToolButton1");
        QStringList rows;
        // Prices go through QString::number, so 2.5 reads "2.5" and 3 reads "3".
        for (int r = 0; r < p->result()->rowCount(); ++r)
            rows << p->result()->value(r, QStringLiteral("物料编号")).toString() + QLatin1Char('/') +
                        p->result()->value(r, QStringLiteral("供应商名称")).toString() + QLatin1Char('/') +
                        QString::number(p->result()->value(r, QStringLiteral("单价")).toDouble());
        // The day's two lines of M1 come in either order.
        QStringList expected = c.rows;
        // Both sides are sorted because CG1 and CG2 are both dated the 1st, so M1's two lines may
        // come in either order; CG3 (before the range) and CG4 (organisation 19) must not appear.
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected) << c.provider << c.material;
    }
    clickTool(p, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells prices = test::readWorkbook(sandbox.opened.takeFirst());
    EXPECT_EQ(prices.at({2, 3}), QStringLiteral("(采购价变动表)"));
    EXPECT_EQ(prices.at({4, 8}), QStringLiteral("采购数量"));
    EXPECT_EQ(prices.at({5, 1}), QStringLiteral("M1"));
    clickTool(p, "ToolButton2");
    EXPECT_TRUE(printedText().contains(QStringLiteral("丙厂")));
}

// More lines than the grid's first page, many of one material and day: the pages read as the
// grid scrolls, the export and the print give every line once, in material and line order.
TEST_P(MoreReportsTest, PriceChangesPageEveryLineOnceInOrder)
{
    row("Bas_供应商信息表", {{"机构编号", "18"}, {"供应商编号", "P1"}, {"供应商名称", "丙厂"}});
    // One note for all lines, so every line shares one date and supplier and only material and
    // line order can sort them.
    row("Pur_采购单主表",
        {{"采购单号", "CG1"}, {"机构编号", "18"}, {"日期", QDate(2026, 12, 1)}, {"供应商编号", "P1"}});
    QStringList expectedM1, expectedM2;
    // Prices 1 to 230; i divisible by 3 goes to M1 (76 lines), the rest to M2 (154), interleaved
    // in insertion order.
    for (int i = 1; i <= 230; ++i) {
        const char* material = i % 3 == 0 ? "M1" : "M2";
        row("Pur_采购单子表", {{"采购单号", "CG1"}, {"物料编号", material}, {"采购数量", 1}, {"单价", i}});
        (i % 3 == 0 ? expectedM1 : expectedM2)
            << QStringLiteral("%1/%2").arg(QString::fromUtf8(material)).arg(i);
    }
    // Expected order: all of M1 in line order, then all of M2.
    const QStringList expected = expectedM1 + expectedM2;

    ExportSandbox sandbox;
    auto* p = new reports::Rep_PurchasPriceChangeForm;
    std::unique_ptr<QWidget> owner(p);
    clickTool(p, "ToolButton1");
    // The result loads in pages as the grid scrolls; fetching until canFetchMore is false loads
    // all 230.
    while (p->result()->canFetchMore())
        p->result()->fetchMore();
    QStringList shown;
    for (int r = 0; r < p->result()->rowCount(); ++r)
        shown << p->result()->value(r, QStringLiteral("物料编号")).toString() + QLatin1Char('/') +
                     QString::number(p->result()->value(r, QStringLiteral("单价")).toDouble());
    EXPECT_EQ(shown, expected);

    clickTool(p, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
    QStringList exported;
    // Reads data rows from row 5 until column 1 is empty; column 3 holds the price.
    for (int r = 5; cells.count({r, 1}); ++r)
        exported << cells.at({r, 1}) + QLatin1Char('/') + cells.at({r, 3});
    EXPECT_EQ(exported, expected);

    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    clickTool(p, "ToolButton2");
    const QString text = printedText();
    // The last line's price appears in the print, so the print reached beyond the grid's first
    // page.
    EXPECT_TRUE(text.contains(QStringLiteral("230"))) << text.toStdString();
}

TEST_P(MoreReportsTest, DeliveriesTotalPerMaterialAndClientOfTheOrganisation)
{
    // Descriptions holding %, _, a quote and a backslash; M3's 纸箱 50XA would match 50%_ or 50_ if
    // those characters were read as wildcards.
    const char* materials[][3] = {
        {"M1", "纸箱 50%_A", "A1"}, {"M2", "O'Neil \\ 胶带", "A2"}, {"M3", "纸箱 50XA", "A1"}};
    for (const auto& m : materials)
        row("Bas_物料信息表", {{"机构编号", "18"},
                               {"物料编号", m[0]},
                               {"物料描述", QString::fromUtf8(m[1])},
                               {"类别编号", m[2]},
                               {"单位", "个"}});
    for (const char* category : {"A1", "A2"})
        row("Bas_物料类别表", {{"机构编号", "18"}, {"类别编号", category}, {"类别名称", category}});
    // Only C1 has a client row; C2's deliveries are still totalled.
    row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "C1"}, {"客户名称", "甲公司"}});
    auto note = [&](const char* number, QDate date, const char* client, const char* organisation = "18") {
        row("Pro_生产送货单主表",
            {{"送货单号", number}, {"机构编号", organisation}, {"日期", date}, {"客户编号", client}});
    };
    auto line = [&](const char* number, const char* material, double quantity, double amount) {
        row("Pro_生产送货单子表",
            {{"送货单号", number}, {"物料编号", material}, {"送货数量", quantity}, {"开单金额", amount}});
    };
    note("SH1", {2026, 12, 1}, "C1");
    note("SH2", {2026, 12, 2}, "C1");
    note("SH3", {2026, 12, 2}, "C2");
    note("SH4", {2026, 12, 2}, "C1", "19"); // another organisation's
    line("SH1", "M1", 10, 100);
    line("SH2", "M1", 5, 50);
    line("SH3", "M1", 1, 7);
    line("SH3", "M2", 2, 20);
    line("SH3", "M3", 3, 30);
    line("SH4", "M1", 1000, 1000);
    // Not counted, so M1/C1 stays 10 + 5 = 15 and 100 + 50 = 150.
    line("SH9", "M1", 500, 500); // its note header is gone

    ExportSandbox sandbox;
    auto* w = open<reports::Rep_SendGoodsReportForm>();
    clickTool(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先进行统计，再导出Excel电子表格。"));
    EXPECT_TRUE(sandbox.opened.isEmpty());
    struct Case
    {
        const char* name;
        const char* client;
        const char* material;
        const char* category;
        QStringList rows; // material/client=quantity/amount
    } cases[] = {
        {"everything",
         "",
         "",
         "",
         {"M1/C1=15.000/150.00", "M1/C2=1.000/7.00", "M2/C2=2.000/20.00", "M3/C2=3.000/30.00"}},
        {"one client", "C1", "", "", {"M1/C1=15.000/150.00"}},
        {"one category", "", "", "A2", {"M2/C2=2.000/20.00"}},
        {"percent and underscore as typed", "", "50%_", "", {"M1/C1=15.000/150.00", "M1/C2=1.000/7.00"}},
        {"quote and backslash as typed", "", "O'Neil \\", "", {"M2/C2=2.000/20.00"}},
        {"a backslash alone", "", "\\", "", {"M2/C2=2.000/20.00"}},
        {"an underscore matches itself only", "", "50_", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->clientBox()->setKey(QString::fromUtf8(c.client));
        // The material condition is typed text, matched as given.
        w->materialBox()->setText(QString::fromUtf8(c.material));
        w->categoryBox()->setKey(QString::fromUtf8(c.category));
        // Cleared so the check below sees only messages from this run; a quote or backslash must
        // not raise an error.
        messages().clear();
        clickTool(w, "ToolButton1");
        EXPECT_TRUE(messages().texts().isEmpty());
        QStringList got;
        for (int r = 0; r < w->result()->rowCount(); ++r)
            got << w->result()->value(r, QStringLiteral("物料编号")).toString() + QLatin1Char('/') +
                       w->result()->value(r, QStringLiteral("客户编号")).toString() + QLatin1Char('=') +
                       QString::number(w->result()->value(r, QStringLiteral("总数量")).toDouble(), 'f', 3) +
                       QLatin1Char('/') + money(w->result()->value(r, QStringLiteral("总金额")));
        // Rows come ordered by material, then client.
        EXPECT_EQ(got, c.rows);
    }
    // Delete in the client box takes the client condition back.
    w->clientBox()->setKey(QStringLiteral("C1"));
    w->materialBox()->clear();
    w->categoryBox()->setKey(QString());
    // Delete in the client box's text box clears its key, so all four rows come back.
    QTest::keyClick(w->clientBox()->textBox(), Qt::Key_Delete);
    clickTool(w, "ToolButton1");
    EXPECT_EQ(w->result()->rowCount(), 4);

    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
    // This report lays its sheet out differently: title in row 1 column 2, a 客户名称: label in row 2,
    // the dates in row 3, headings in row 5 and data from row 6.
    EXPECT_EQ(cells.at({1, 2}), QStringLiteral("(送货汇总统计表)"));
    EXPECT_EQ(cells.at({2, 1}), QStringLiteral("客户名称:"));
    EXPECT_EQ(cells.at({3, 2}), QStringLiteral("--至--"));
    EXPECT_EQ(cells.at({5, 1}), QStringLiteral("物料编号"));
    EXPECT_EQ(cells.at({5, 6}), QStringLiteral("总金额"));
    EXPECT_EQ(cells.at({6, 1}), QStringLiteral("M1"));
    // The export also writes a log entry.
    EXPECT_EQ(logTexts().last(), QStringLiteral("导出送货汇总统计表!"));

    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    clickTool(w, "ToolButton2");
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("统计日期："))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("纸箱 50XA"))) << text.toStdString();
}

TEST_P(MoreReportsTest, ProductionStatusListsThePeriodsNotesOfTheConditions)
{
    row("Bas_物料信息表", {{"机构编号", "18"}, {"物料编号", "M1"}, {"物料描述", "彩盒"}});
    row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "C1"}, {"客户名称", "甲公司"}});
    auto note = [&](const char* number, QDate date, const char* client, const char* product,
                    const char* organisation = "18") {
        // Every note carries the same quantities; the rows differ in number, date, organisation,
        // client and product.
        row("Pro_生产单主表", {{"生产单号", number},
                               {"机构编号", organisation},
                               {"单据日期", date},
                               {"客户编号", client},
                               {"物料编号", product},
                               {"订单数量", 100},
                               {"入库数量", 40},
                               {"已送数量", 30},
                               {"制版状态", "已制版"}});
    };
    note("SC1", {2026, 12, 1}, "C1", "M1");
    // Still listed, with an empty description.
    note("SC2", {2026, 12, 2}, "C2", "M9"); // its product row is gone
    note("SC3", {2026, 12, 3}, "C1", "M9");
    note("SC0", {2026, 10, 1}, "C1", "M1");       // before the period
    note("SC4", {2026, 12, 3}, "C1", "M1", "19"); // another organisation's

    ExportSandbox sandbox;
    auto* w = open<reports::Rep_ProductNoteStatusFrom>();
    // 制版状态 is in the result but its grid column is hidden; the export still writes it.
    EXPECT_TRUE(w->grid()->isColumnHidden(w->result()->columnOf(QStringLiteral("制版状态"))));
    clickTool(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先进行统计，再导出Excel电子表格。"));
    struct Case
    {
        const char* client;
        const char* product;
        QStringList rows; // note=description
    } cases[] = {
        {"", "", {"SC1=彩盒", "SC2=", "SC3="}},
        {"C1", "", {"SC1=彩盒", "SC3="}},
        {"C1", "M1", {"SC1=彩盒"}},
    };
    // Empty keys drop the client and product conditions; SC0 and SC4 never appear, and rows come
    // in note-number order.
    for (const Case& c : cases) {
        w->clientBox()->setKey(QString::fromUtf8(c.client));
        w->productBox()->setKey(QString::fromUtf8(c.product));
        clickTool(w, "ToolButton1");
        QStringList got;
        for (int r = 0; r < w->result()->rowCount(); ++r)
            got << w->result()->value(r, QStringLiteral("生产单号")).toString() + QLatin1Char('=') +
                       w->result()->value(r, QStringLiteral("物料描述")).toString();
        EXPECT_EQ(got, c.rows) << c.client << c.product;
    }
    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
    // The last case left C1 chosen, and cell (1,3) shows its name.
    EXPECT_EQ(cells.at({1, 3}), QStringLiteral("甲公司"));
    EXPECT_EQ(cells.at({2, 3}), QStringLiteral("(生产单完成情况表)"));
    EXPECT_EQ(cells.at({3, 3}), QStringLiteral("--至--"));
    EXPECT_EQ(cells.at({4, 1}), QStringLiteral("生产单号"));
    EXPECT_EQ(cells.at({5, 1}), QStringLiteral("SC1"));

    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    clickTool(w, "ToolButton2");
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("统计日期："))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SC1"))) << text.toStdString();
}

// The grid reads the notes as it scrolls: every note of a long period once, in number order,
// in the grid's pages, the export and the print.
TEST_P(MoreReportsTest, ProductionStatusPagesEveryNoteOnceInOrder)
{
    QStringList expected;
    for (int i = 1; i <= 230; ++i) {
        // numbered out of the order they were written and dated in
        const QString number = QStringLiteral("SC%1").arg((i * 7) % 230 + 1000);
        // Dates cycle through the 1st to the 10th, so date order is not number order either.
        row("Pro_生产单主表", {{"生产单号", number},
                               {"机构编号", "18"},
                               {"单据日期", QDate(2026, 12, 1 + i % 10)},
                               {"订单数量", i}});
        expected << number;
    }
    // All numbers have four digits, so sorting the strings sorts the numbers.
    expected.sort();

    ExportSandbox sandbox;
    auto* w = open<reports::Rep_ProductNoteStatusFrom>();
    clickTool(w, "ToolButton1");
    // The first read stops short of all 230.
    EXPECT_LT(w->result()->rowCount(), 230); // the first page only
    while (w->result()->canFetchMore())
        w->result()->fetchMore();
    QStringList shown;
    for (int r = 0; r < w->result()->rowCount(); ++r)
        shown << w->result()->value(r, QStringLiteral("生产单号")).toString();
    EXPECT_EQ(shown, expected);

    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
    QStringList exported;
    for (int r = 5; cells.count({r, 1}); ++r)
        exported << cells.at({r, 1});
    EXPECT_EQ(exported, expected);

    print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
    clickTool(w, "ToolButton2");
    const QString text = printedText();
    EXPECT_TRUE(text.contains(expected.first()) && text.contains(expected.last())) << text.toStdString();
}

// A result takes a statement's rows as they come when every field is there, in whatever order
// and with whatever other columns; missing a field, it takes them field by field. Either way
// the grid, the values, the totals, the print dataset and the export read the fields alike.
TEST(ResultTableTest, ReadsTheFieldsAlikeWhetherTheRowsAreSharedOrCopied)
{
    using core::Format;
    // Fields 编号 then 金额; the column list puts 金额 first, so grid column 0 shows 金额 and column 1
    // shows 编号, while value() goes by field name.
    reports::ResultTable result({QStringLiteral("编号"), QStringLiteral("金额")},
                                {{"金额", nullptr, Format::Money, 0, true}, {"编号"}});
    // Has both fields in another order, plus a column the result does not use: these rows are
    // taken as they are.
    db::RowSet shared({QStringLiteral("其他"), QStringLiteral("金额"), QStringLiteral("编号")});
    shared.appendRow({QStringLiteral("x"), 1.5, QStringLiteral("A")});
    shared.appendRow({QStringLiteral("y"), 2.25, QStringLiteral("B")});
    // Lacks 金额, so its rows are copied field by field and 金额 is null.
    db::RowSet missing({QStringLiteral("编号")});
    missing.appendRow({QStringLiteral("C")});

    struct Case
    {
        const db::RowSet* rows;
        QStringList numbers;
        double total;
    };
    // shared, then missing, then shared again, so switching from copied rows back to shared ones
    // is checked.
    for (const Case& c :
         {Case{&shared, {"A", "B"}, 3.75}, Case{&missing, {"C"}, 0.0}, Case{&shared, {"A", "B"}, 3.75}}) {
        result.setRowSet(*c.rows);
        ASSERT_EQ(result.rowCount(), c.numbers.size());
        // 1.5 + 2.25 = 3.75; the copied rows total 0.
        EXPECT_EQ(result.total(QStringLiteral("金额")), c.total);
        const db::RowSet printed = result.toRowSet();
        // The print dataset has the result's fields, not the source's columns.
        EXPECT_EQ(printed.columns(), result.fields());
        const auto source = result.exportSource({QStringLiteral("编号"), QStringLiteral("金额")},
                                                {QStringLiteral("编号"), QStringLiteral("金额")});
        QStringList exported;
        // The callback returns true to keep iterating.
        source->forEachRow(
            [&](const QVariantList& row) {
                exported << row.value(0).toString() + u'=' + row.value(1).toString();
                return true;
            },
            nullptr);
        for (int r = 0; r < c.numbers.size(); ++r) {
            // The expected amount: shared's column 1, its 金额, or a null QVariant for the copied
            // rows.
            const QVariant amount = c.rows == &shared ? c.rows->value(r, 1) : QVariant();
            EXPECT_EQ(result.value(r, QStringLiteral("编号")).toString(), c.numbers[r]);
            // rows() and fieldIndex agree on where 编号 sits, whichever way the rows were taken.
            EXPECT_EQ(result.rows()[r].value(result.fieldIndex(QStringLiteral("编号"))).toString(),
                      c.numbers[r]);
            EXPECT_EQ(result.data(result.index(r, 1)).toString(), c.numbers[r]);
            // EditRole gives the plain value, e.g. 1.5.
            EXPECT_EQ(result.data(result.index(r, 0), Qt::EditRole), amount);
            EXPECT_EQ(printed.value(r, 0).toString(), c.numbers[r]);
            EXPECT_EQ(printed.value(r, 1), amount);
            // e.g. A=1.5, and C= for the copied row with its null amount.
            EXPECT_EQ(exported.value(r), c.numbers[r] + u'=' + amount.toString());
        }
    }
    // Rows set by hand hold the fields in their own order again.
    result.setRows({{QStringLiteral("D"), 4.0}});
    EXPECT_EQ(result.value(0, QStringLiteral("金额")).toDouble(), 4.0);
    EXPECT_EQ(result.data(result.index(0, 1)).toString(), QStringLiteral("D"));
}

// Each report carries the organisation as its own Part has it: the purchase reports hold the
// signed-in organisation's number out of sight and write it in their title cell, the
// statements show its name and keep it, the delivery summary and the production status hold it
// out of sight; and each close button reads as the window spells it.
TEST_P(MoreReportsTest, EachReportHoldsTheOrganisationAndItsCloseButtonAsItsOwn)
{
    // The name organisation 18 has in Bas_机构信息表, which the statements show in their box.
    const QString ours = value(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='18'"));
    ExportSandbox sandbox;
    struct Case
    {
        std::function<reports::ReportForm*()> make;
        bool shown;
        QString text;       // the box's text; null: not looked at
        const char* close;  // the caption of the close button
        bool exportsNumber; // the title cell (1,3) holds the organisation's number
    } cases[] = {
        {[] { return new reports::Rep_PurchasTotalReportForm; }, false, QStringLiteral("18"), " 关 闭 ",
         true},
        {[] { return new reports::Rep_PurchasPriceChangeForm; }, false, QStringLiteral("18"), " 关 闭 ",
         true},
        {[] { return new reports::Rep_MustGetMemoryFrom; }, true, ours, "退出", false},
        {[] { return new reports::Rep_MustPayMemoryFrom; }, true, ours, "退出", false},
        {[] { return new reports::Rep_SendGoodsReportForm; }, false, QString(), "关闭", false},
        {[] { return new reports::Rep_ProductNoteStatusFrom; }, false, QString(), "退出", false},
    };
    for (const Case& c : cases) {
        // Each form is made directly and deleted when its iteration ends.
        std::unique_ptr<reports::ReportForm> w(c.make());
        SCOPED_TRACE(w->objectName().toStdString());
        // Shown so isVisible reflects the box's own state.
        w->show();
        // The organisation box is found by its object name.
        auto* box = w->findChild<QComboBox*>(QStringLiteral("机构名称"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_FALSE(box->isEnabled()) << "read-only";
        }
        // Every form holds 18 as the box's data, shown or not.
        EXPECT_EQ(box->currentData().toString(), QStringLiteral("18"));
        if (!c.text.isNull()) {
            EXPECT_EQ(box->currentText(), c.text);
        }
        EXPECT_EQ(w->organisationNumber(), QStringLiteral("18"));
        // The captions differ per form, spaces included, e.g. " 关 闭 " for the purchase reports.
        EXPECT_EQ(w->toolButton(QStringLiteral("ToolButton4"))->text(), QString::fromUtf8(c.close));
        if (c.exportsNumber) {
            // Called directly instead of through the tool buttons; the export's cell (1,3) must
            // hold the number, 18.
            w->runStatistics();
            w->exportResult();
            ASSERT_EQ(sandbox.opened.size(), 1);
            EXPECT_EQ(test::readWorkbook(sandbox.opened.takeFirst()).at({1, 3}), QStringLiteral("18"));
        }
    }
}

// The production status carries the note's client number and the product's size in its rows
// and its export, which writes every column of the statement in its order.
TEST_P(MoreReportsTest, ProductionStatusCarriesTheClientNumberAndTheSize)
{
    // The product's 规格, which the status carries as a column of its own.
    row("Bas_物料信息表", {{"机构编号", "18"}, {"物料编号", "M1"}, {"物料描述", "彩盒"}, {"规格", "20x30"}});
    row("Bas_客户信息表", {{"机构编号", "18"}, {"客户编号", "C1"}, {"客户名称", "甲公司"}});
    // No 交货日期 or 入库数量 is given, yet those columns still get headings.
    row("Pro_生产单主表", {{"生产单号", "SC1"},
                           {"机构编号", "18"},
                           {"单据日期", QDate(2026, 12, 1)},
                           {"客户编号", "C1"},
                           {"物料编号", "M1"},
                           {"订单数量", 100},
                           {"制版状态", "已制版"}});
    ExportSandbox sandbox;
    auto* w = open<reports::Rep_ProductNoteStatusFrom>();
    clickTool(w, "ToolButton1");
    ASSERT_EQ(w->result()->rowCount(), 1);
    EXPECT_EQ(w->result()->value(0, QStringLiteral("客户编号")).toString(), QStringLiteral("C1"));
    EXPECT_EQ(w->result()->value(0, QStringLiteral("规格")).toString(), QStringLiteral("20x30"));
    clickTool(w, "ToolButton3");
    ASSERT_EQ(sandbox.opened.size(), 1);
    const test::Cells cells = test::readWorkbook(sandbox.opened.takeFirst());
    // Fourteen columns in statement order, client number and size included.
    const QStringList headings{"生产单号", "客户编号", "客户名称", "物料描述", "规格",
                               "单据日期", "交货日期", "订单数量", "入库数量", "已送数量",
                               "入库状态", "送货状态", "制版状态", "完成标志"};
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(cells.at({4, c + 1}), headings[c]) << c;
    // Nothing after column 14.
    EXPECT_EQ(cells.count({4, 15}), 0u);
    const QStringList values{"SC1", "C1", "甲公司", "彩盒", "20x30"};
    for (int c = 0; c < values.size(); ++c)
        EXPECT_EQ(cells.at({5, c + 1}), values[c]) << c;
    // Column 13, 制版状态, is exported although the grid hides it.
    EXPECT_EQ(cells.at({5, 13}), QStringLiteral("已制版"));
}

// Instantiates the parameterised MoreReportsTest cases; TEST_P bodies run only through such an
// instantiation.
ERP_ON_EVERY_BACKEND(MoreReportsTest);

} // namespace
