// Documents and reports printed through their templates, read back from the PDF they give.
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "db/Quote.h"
#include "tests/TestFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using print::Report;

// The text of every page of a PDF, one string per page.
QStringList pdfPages(const QString& path)
{
    // A file that fails to load has no pages, so the list comes back empty.
    QPdfDocument pdf;
    pdf.load(path);
    QStringList pages;
    for (int p = 0; p < pdf.pageCount(); ++p)
        pages << pdf.getAllText(p).text();
    return pages;
}

class PrintTest : public test::InstalledDatabaseTest
{
protected:
    // Template lookup points at the report folder for each test and is cleared afterwards.
    void SetUp() override
    {
        InstalledDatabaseTest::SetUp();
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        print::setTemplateDirectory(QString());
        InstalledDatabaseTest::TearDown();
    }

    QStringList printed(const Report& report)
    {
        // Each call writes a new file (out1.pdf, out2.pdf and so on), so a test that prints twice
        // reads fresh output.
        const QString path = m_dir.filePath(QStringLiteral("out%1.pdf").arg(++m_files));
        // On a failed write the test goes on, and reading the missing file yields no pages.
        EXPECT_TRUE(report.writePdf(path));
        return pdfPages(path);
    }

    // The material is stored under organisation 18 with a fixed size and unit. Only the A4 form
    // prints that size.
    void addMaterial(const QString& number, const QString& name)
    {
        conn().insert(QStringLiteral("Bas_物料信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("物料编号"), number},
                       {QStringLiteral("物料描述"), name},
                       {QStringLiteral("规格"), QStringLiteral("1220*2440")},
                       {QStringLiteral("单位"), QStringLiteral("张")}});
    }

    // An in-library note with lines of 2.5 张 at 10.00 each (25.00 a line), saved; returns
    // the lines as the window's grid holds them.
    QList<print::ShortFormLine> saveInLibNote(const QString& number, int lines)
    {
        // The stored total is 25.0 per line, so seven lines give 175.00.
        conn().insert(QStringLiteral("Lib_入库单主表"),
                      {{QStringLiteral("入库单号"), number},
                       {QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("日期"), QDate(2024, 3, 8)},
                       {QStringLiteral("交库单位"), QStringLiteral("华达板材")},
                       {QStringLiteral("类型编号"), "101"},
                       {QStringLiteral("合计金额"), 25.0 * lines},
                       {QStringLiteral("仓管员"), QStringLiteral("王仓管")},
                       {QStringLiteral("制单员"), QStringLiteral("李制单")}});
        QList<print::ShortFormLine> grid;
        for (int i = 1; i <= lines; ++i) {
            const QString material = QStringLiteral("M%1-%2").arg(number.right(3)).arg(i);
            const QString name = QStringLiteral("亚克力板%1号").arg(i);
            addMaterial(material, name);
            conn().insert(QStringLiteral("Lib_入库单子表"),
                          {{QStringLiteral("入库单号"), number},
                           {QStringLiteral("物料编号"), material},
                           {QStringLiteral("单据数量"), 2.5},
                           {QStringLiteral("单据单位"), QStringLiteral("张")},
                           {QStringLiteral("单价"), 10.0},
                           {QStringLiteral("金额合计"), 25.0}});
            // The grid line carries name, unit, quantity 2.5, price 10.0 and amount 25.0, with the
            // last field empty.
            grid << print::ShortFormLine{name, QStringLiteral("张"), 2.5, 10.0, 25.0, QString()};
        }
        return grid;
    }

    // Prints the in-library note through the 入库单 template. The two key columns tie the main table
    // and the line table to the note number.
    print::ShortOrA4Print inLibPrint(const QString& number, QList<print::ShortFormLine> lines, double total)
    {
        print::ShortOrA4Print job;
        job.reportName = QStringLiteral("入库单");
        job.templateName = QStringLiteral("入库单");
        job.keyColumn = QStringLiteral("Lib_入库单主表.入库单号");
        job.subKeyColumn = QStringLiteral("Lib_入库单子表.入库单号");
        job.number = number;
        job.lines = std::move(lines);
        job.total = total;
        return job;
    }

    // Read from the database, so the printed header is checked against the installed
    // organisation's name.
    QString organisationName()
    {
        return conn()
            .query(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='18'"))
            .field(0, QStringLiteral("机构名称"))
            .asString();
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

// ---- short form or A4 ----

TEST_P(PrintTest, SevenGridLinesPrintOnTheShortFormAndEightOnA4)
{
    // Seven lines print on the short form and eight switch to the A4 template, so the limit lies
    // between them.
    for (const int lines : {7, 8}) {
        SCOPED_TRACE(lines);
        const QString number = QStringLiteral("RK2024030800%1").arg(lines);
        const auto grid = saveInLibNote(number, lines);
        const auto report = print::prepareShortOrA4Print(conn(), inLibPrint(number, grid, 25.0 * lines));
        ASSERT_TRUE(report);
        const QString expected = lines == 7 ? QStringLiteral("入库单.fr3") : QStringLiteral("入库单A4.fr3");
        EXPECT_TRUE(report->fileName().endsWith(expected)) << report->fileName().toStdString();

        const QString text = printed(*report).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(organisationName()));
        EXPECT_TRUE(text.contains(number));
        EXPECT_TRUE(text.contains(QStringLiteral("采购入库"))) << "the movement type's name";
        EXPECT_TRUE(text.contains(QStringLiteral("华达板材")));
        for (int i = 1; i <= lines; ++i)
            EXPECT_TRUE(text.contains(QStringLiteral("亚克力板%1号").arg(i))) << i;
        // 7 × 25 = 175 and 8 × 25 = 200, each in capital figures.
        const QString capital = lines == 7 ? QStringLiteral("壹佰柒拾伍元整") : QStringLiteral("贰佰元整");
        EXPECT_TRUE(text.contains(capital)) << text.toStdString();
        if (lines == 8) {
            // The A4 form prints the lines the database holds, with their sum.
            EXPECT_TRUE(text.contains(QStringLiteral("1220*2440")));
            EXPECT_TRUE(text.contains(QStringLiteral("200.00")));
            EXPECT_TRUE(text.contains(QStringLiteral("10.000000")));
        }
    }
    EXPECT_TRUE(messages().entries().isEmpty());
}

TEST_P(PrintTest, ShortFormSlotsSkipEmptyLinesAndCarryTheTotalInFen)
{
    // The note has no stored lines; the short form takes its lines from the grid below.
    saveInLibNote(QStringLiteral("RK20240308001"), 0);
    // A line with no material name or a zero quantity gets no slot. 灯箱布 takes the first slot and
    // KT板 the second, and the third stays empty.
    const QList<print::ShortFormLine> grid = {
        {QStringLiteral("灯箱布"), QStringLiteral("米"), 12.5, 8.123456, 101.54, QString()},
        {QString(), QStringLiteral("米"), 3, 1, 3, QString()},                // no material: no slot
        {QStringLiteral("喷绘布"), QStringLiteral("米"), 0, 5, 0, QString()}, // quantity 0: no slot
        {QStringLiteral("KT板"), QStringLiteral("张"), 1, 0.29, 0.29, QString()},
    };
    // The footer sum as the grid shows it: 1234.56.
    const auto report =
        print::prepareShortOrA4Print(conn(), inLibPrint(QStringLiteral("RK20240308001"), grid, 1234.559999));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->objectText("Memo18"), QStringLiteral("灯箱布"));
    EXPECT_EQ(report->objectText("Memo19"), QStringLiteral("KT板"));
    EXPECT_EQ(report->objectText("Memo20"), QString());
    EXPECT_EQ(report->objectText("Memo26"), QStringLiteral("张"));
    // Quantities show three decimals (12.500), and prices show six by default (8.123456).
    EXPECT_EQ(report->objectText("Memo32"), QStringLiteral("12.500"));
    EXPECT_EQ(report->objectText("Memo39"), QStringLiteral("8.123456"));
    // Amounts are printed in fen: 101.54 becomes 10154. 0.29 × 100 is 28.999... in a double, so
    // the expected 29 shows the value is rounded, not truncated.
    EXPECT_EQ(report->objectText("Memo46"), QStringLiteral("10154"));
    EXPECT_EQ(report->objectText("Memo47"), QStringLiteral("29")) << "0.29 is held as 0.28999...";
    EXPECT_EQ(report->objectText("Memo53"), QStringLiteral("￥123456"));
    EXPECT_EQ(report->objectText("Memo54"), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));

    const QString text = printed(*report).join(QLatin1Char('\n'));
    for (const char16_t* expected :
         {u"灯箱布", u"KT板", u"壹仟贰佰叁拾肆元伍角陆分", u"RK20240308001", u"王仓管"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("喷绘布")));

    // A purchase note shows its unit prices with four decimals.
    auto job = inLibPrint(QStringLiteral("RK20240308001"), grid, 0);
    job.priceDecimals = 4;
    // With four decimals, 8.123456 rounds to 8.1235.
    EXPECT_EQ(print::prepareShortOrA4Print(conn(), job)->objectText("Memo39"), QStringLiteral("8.1235"));
}

TEST_P(PrintTest, LongA4DocumentRunsOverPagesWithItsColumnHeadersOnEach)
{
    // Sixty lines force the A4 form and run onto a second page.
    const auto grid = saveInLibNote(QStringLiteral("RK20240308009"), 60);
    // 60 × 25 = 1500, printed as 1500.00 and 壹仟伍佰元整.
    const auto report =
        print::prepareShortOrA4Print(conn(), inLibPrint(QStringLiteral("RK20240308009"), grid, 1500));
    ASSERT_TRUE(report);
    const QStringList pages = printed(*report);
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("物料描述"))) << "column headers on every page";
        EXPECT_TRUE(page.contains(QStringLiteral("共 2 页")));
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("亚克力板1号")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("亚克力板60号")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("1500.00")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("壹仟伍佰元整")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("壹仟伍佰元整"))) << "the sums come after the last line";
}

TEST_P(PrintTest, MissingFormatRowStopsThePrintWithTheWindowsMessage)
{
    // With its format row switched off, the in-library note has no format to print with.
    conn().exec(QStringLiteral("Update Sys_打印格式表 Set 生效标志=0 Where 报表名称='入库单'"));
    const auto grid = saveInLibNote(QStringLiteral("RK20240308001"), 2);
    EXPECT_FALSE(print::prepareShortOrA4Print(conn(), inLibPrint(QStringLiteral("RK20240308001"), grid, 50)));
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("报表系统表的数据被人为破坏，请与开发商联系！")});

    print::FormatRowPrint job;
    job.reportName = QStringLiteral("领料计划不存在");
    // missingMessage chooses the text shown when no format row matches the report name, here the
    // short one expected below.
    job.missingMessage = print::formatRowMissingShortMessage();
    EXPECT_FALSE(print::printFormatRow(conn(), job, nullptr));
    EXPECT_EQ(messages().lastText(), QStringLiteral("报表系统受到被坏, 请与开发商联系!"));
}

// ---- format row ----

TEST_P(PrintTest, FormatRowPrintFillsHeaderLinesAndTextObjects)
{
    conn().insert(QStringLiteral("Lib_盘点单主表"), {{QStringLiteral("盘点单号"), "PD20240308001"},
                                                     {QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("盘点日期"), QDate(2024, 3, 8)},
                                                     {QStringLiteral("盘点员"), QStringLiteral("赵盘点")}});
    addMaterial(QStringLiteral("M001"), QStringLiteral("不锈钢管"));
    addMaterial(QStringLiteral("M002"), QStringLiteral("铝型材"));
    // The quantities -2 and 3 at 4.5 give amounts of -9.0 and 13.5.
    for (const auto& [material, quantity] : {std::pair{"M001", -2.0}, std::pair{"M002", 3.0}})
        conn().insert(QStringLiteral("Lib_盘点单子表"), {{QStringLiteral("盘点单号"), "PD20240308001"},
                                                         {QStringLiteral("物料编号"), material},
                                                         {QStringLiteral("数量"), quantity},
                                                         {QStringLiteral("单价"), 4.5},
                                                         {QStringLiteral("金额合计"), quantity * 4.5}});
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("盘点单");
    job.templateName = QStringLiteral("盘点差异单");
    job.keyColumn = QStringLiteral("盘点单号");
    job.number = QStringLiteral("PD20240308001");
    // The program's own text for Memo72 prints exactly as given.
    job.fill.texts = {{QStringLiteral("Memo72"), QStringLiteral("[备注由程序填写]")}};
    const auto report = print::prepareFormatRowPrint(conn(), job);
    ASSERT_TRUE(report);
    const QString text = printed(*report).join(QLatin1Char('\n'));
    // Quantities print with three decimals, and amounts and prices with two.
    for (const char16_t* expected : {u"PD20240308001", u"赵盘点", u"不锈钢管", u"铝型材", u"-2.000", u"13.50",
                                     u"4.50", u"[备注由程序填写]"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(expected))) << text.toStdString();
    EXPECT_TRUE(messages().entries().isEmpty());
}

TEST_P(PrintTest, HeaderOnlyWindowsPrintTheirOwnLinesAndAQuotedNumberStaysText)
{
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("盘点单");
    job.templateName = QStringLiteral("盘点差异单");
    job.keyColumn = QStringLiteral("盘点单号");
    // This number would change a statement if it were pasted in unquoted. No message and an empty
    // MainDB show that it is matched as a literal string.
    job.number = QStringLiteral("PD') OR ('1'='1");
    db::RowSet own(QStringList{QStringLiteral("物料描述"), QStringLiteral("数量")});
    own.appendRow({QStringLiteral("自带明细"), 7.0});
    // ownLines supplies the window's detail rows in place of any stored lines.
    job.ownLines = own;
    const auto report = print::prepareFormatRowPrint(conn(), job);
    ASSERT_TRUE(report);
    EXPECT_TRUE(messages().entries().isEmpty());
    // No note has that literal number, so the main dataset is empty while the window's own lines
    // still print.
    EXPECT_EQ(report->dataset(QStringLiteral("MainDB"))->rowCount(), 0);
    const QString text = printed(*report).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("自带明细")));
    EXPECT_TRUE(text.contains(QStringLiteral("7.000")));
}

TEST_P(PrintTest, StatementTheDatabaseRejectsIsShownAndStopsThePrint)
{
    // The stored main statement now names a table that does not exist.
    conn().exec(QStringLiteral("Update Sys_打印格式表 Set 主SQL语句='Select 没有 From 不存在的表' "
                               "Where 报表名称='盘点单'"));
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("盘点单");
    job.templateName = QStringLiteral("盘点差异单");
    job.keyColumn = QStringLiteral("盘点单号");
    job.number = QStringLiteral("PD20240308001");
    EXPECT_FALSE(print::prepareFormatRowPrint(conn(), job));
    // One error message, carrying the database's text that names the missing table.
    ASSERT_EQ(messages().entries().size(), 1);
    EXPECT_EQ(messages().entries().front().kind, core::MessageService::Kind::Error);
    EXPECT_TRUE(messages().lastText().contains(QStringLiteral("不存在的表")));
}

// ---- fixed statements, report windows ----

TEST_P(PrintTest, CustomerOrderPrintsFromItsFixedStatements)
{
    conn().insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), "DD20240308001"},
                                                     {QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("客户名称"), QStringLiteral("海天酒店")},
                                                     {QStringLiteral("制单人"), QStringLiteral("周制单")}});
    conn().insert(QStringLiteral("Pro_订货单子表"), {{QStringLiteral("订单编号"), "DD20240308001"},
                                                     {QStringLiteral("制作内容"), QStringLiteral("门头招牌")},
                                                     {QStringLiteral("数量"), 1.0},
                                                     {QStringLiteral("金额"), 3600.0}});
    // The quoted number is substituted into both fixed statements.
    const QString number = db::quote(QStringLiteral("DD20240308001"));
    const auto report = print::prepareFixedPrint(
        conn(), QStringLiteral("订货单A4"),
        QStringLiteral("Select * From Pro_订货单主表  Where (订单编号 = %1)").arg(number),
        QStringLiteral("Select * From Pro_订货单子表  Where (订单编号 = %1)").arg(number),
        {{{QStringLiteral("Memo180"), QStringLiteral("人民币大写:叁仟陆佰元整")}}, {}});
    ASSERT_TRUE(report);
    const QString text = printed(*report).join(QLatin1Char('\n'));
    for (const char16_t* expected : {u"DD20240308001", u"海天酒店", u"门头招牌", u"3600.00", u"叁仟陆佰元整"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString();
}

TEST_P(PrintTest, ReportWindowPrintsItsRowsWithTheConditionLine)
{
    db::RowSet rows(QStringList{QStringLiteral("物料描述"), QStringLiteral("单位"),
                                QStringLiteral("期初余额"), QStringLiteral("期初金额"),
                                QStringLiteral("入库总价")});
    for (int i = 1; i <= 45; ++i)
        rows.appendRow({QStringLiteral("物料%1").arg(i), QStringLiteral("个"), double(i), i * 1.5, 2.0});
    print::Fill fill;
    fill.texts = {{QStringLiteral("Memo2"), QStringLiteral("统计日期：2024-02-07 至 2024-03-08")},
                  {QStringLiteral("Memo23"), QStringLiteral("仓库：成品仓")}};
    const auto report = print::prepareListPrint(QStringLiteral("出入库统计表"), rows, std::nullopt, fill);
    const QStringList pages = printed(*report);
    ASSERT_EQ(pages.size(), 2) << "45 rows do not fit one landscape page";
    EXPECT_TRUE(pages[0].contains(QStringLiteral("统计日期：2024-02-07 至 2024-03-08")));
    // The condition line prints on the first page only, while the column headings repeat on every
    // page.
    EXPECT_FALSE(pages[1].contains(QStringLiteral("统计日期"))) << "the title is on the first page only";
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QStringLiteral("期初金额")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("物料45")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("1552.50"))) << "the sum of 期初金额";
    EXPECT_TRUE(pages[1].contains(QStringLiteral("90.00"))) << "the sum of 入库总价";
}

// ---- the engine and its preview ----

TEST_P(PrintTest, MissingTemplateGivesAnEmptyPreviewWithoutAMessage)
{
    const auto grid = saveInLibNote(QStringLiteral("RK20240308001"), 1);
    auto job = inLibPrint(QStringLiteral("RK20240308001"), grid, 25);
    // No template by this name exists.
    job.templateName = QStringLiteral("没有这个模板");
    print::ReportPreview* preview = print::printShortOrA4(conn(), job, nullptr);
    ASSERT_NE(preview, nullptr);
    // The preview comes back empty with no pages, a disabled print button, a save that refuses,
    // and no message.
    EXPECT_TRUE(preview->report().isEmpty());
    EXPECT_EQ(preview->pageCount(), 0);
    EXPECT_FALSE(preview->findChild<QToolButton*>(QStringLiteral("PrintButton"))->isEnabled());
    EXPECT_FALSE(preview->saveAsPdf());
    EXPECT_TRUE(messages().entries().isEmpty());
    delete preview;

    // Not a template at all: the same.
    Report report;
    // An unknown band kind and text that is not JSON are both rejected, and the report's layout
    // stays empty.
    EXPECT_FALSE(report.loadFromData("{\"bands\": [{\"kind\": \"nonsense\"}]}"));
    EXPECT_FALSE(report.loadFromData("not json"));
    EXPECT_TRUE(report.layout().empty());
}

TEST_P(PrintTest, PreviewSavesThePdfWhereTheUserChose)
{
    const auto grid = saveInLibNote(QStringLiteral("RK20240308001"), 3);
    print::ReportPreview* preview =
        print::printShortOrA4(conn(), inLibPrint(QStringLiteral("RK20240308001"), grid, 75), nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
    QTemporaryDir dir;
    // Answers the next save dialog with a path that has no extension; the PDF is expected with
    // .pdf added.
    messages().chooseFile(dir.filePath(QStringLiteral("入库单")));
    EXPECT_TRUE(preview->saveAsPdf());
    // One SaveFile entry: the dialog was asked.
    ASSERT_EQ(messages().entries().size(), 1);
    EXPECT_EQ(messages().entries().front().kind, core::MessageService::Kind::SaveFile);
    const QString text = pdfPages(dir.filePath(QStringLiteral("入库单.pdf"))).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("亚克力板3号")));
    EXPECT_TRUE(text.contains(QStringLiteral("柒拾伍元整")));
    // Cancelling the file dialog saves nothing and says nothing.
    EXPECT_FALSE(preview->saveAsPdf());
    EXPECT_EQ(messages().entries().size(), 2);
    delete preview;
}

TEST(ReportEngine, ProgramTextsPrintAsTheyStandAndUnknownNamesAreIgnored)
{
    Report report;
    // Memo1 joins two field references, and :0.00 formats 2.0 as 2.00, giving 甲-2.00.
    ASSERT_TRUE(report.loadFromData(R"({"bands": [{"kind": "title", "height": 20, "objects": [
        {"name": "Memo1", "x": 0, "y": 0, "w": 100, "h": 6, "text": "[MainDB.\"名称\"]-[MainDB.\"数量\":0.00]"},
        {"name": "Memo2", "x": 0, "y": 6, "w": 100, "h": 6, "text": "原样"},
        {"name": "CheckBox1", "type": "checkbox", "x": 0, "y": 12, "w": 4, "h": 4, "visible": false}]}]})"));
    db::RowSet main(QStringList{QStringLiteral("名称"), QStringLiteral("数量")});
    main.appendRow({QStringLiteral("甲"), 2.0});
    report.setDataset(QStringLiteral("MainDB"), main);
    // A program-set text prints as it stands, so its bracketed reference is not expanded.
    report.setText(QStringLiteral("Memo2"), QStringLiteral("[MainDB.\"名称\"]"));
    // An unknown object name is ignored and creates no object.
    report.setText(QStringLiteral("Memo99"), QStringLiteral("不存在"));
    // Making the hidden checkbox visible brings the page to three objects.
    report.setVisible(QStringLiteral("CheckBox1"), true);
    const auto pages = report.layout();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 3u);
    EXPECT_EQ(pages[0][0].text, QStringLiteral("甲-2.00"));
    EXPECT_EQ(pages[0][1].text, QStringLiteral("[MainDB.\"名称\"]"));
    EXPECT_EQ(pages[0][2].type, Report::ObjectType::CheckBox);
    EXPECT_FALSE(report.hasObject(QStringLiteral("Memo99")));
}

ERP_ON_EVERY_BACKEND(PrintTest);

} // namespace
