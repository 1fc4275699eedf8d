// Grids exported to a workbook, read back cell by cell.
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/print/GridExport.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using print::ExportResult;
using test::Cells;

// What the progress was told; it outlives the progress, which the export destroys.
struct ProgressRecord
{
    // Stays at -1 until begin is called, so a check on it can tell a missing begin call from an
    // export of zero rows.
    int total = -1;
    int done = 0;
    bool ended = false;
    // A negative value never cancels; otherwise advance returns false from the first call that
    // reports this many rows or more.
    int cancelAt = -1; // cancel once this many rows are done
};

// Stands in for the progress dialog.
class FakeProgress : public print::ExportProgress
{
public:
    // Holds a reference rather than a copy, so everything the export reports lands in the
    // sandbox's record even after the export has destroyed this object.
    explicit FakeProgress(ProgressRecord& record) : m_record(record) {}
    void begin(int rows) override { m_record.total = rows; }
    // Records the latest count and asks the export to stop once the count reaches cancelAt. With
    // cancelAt 512, a call with 511 continues and a call with 512 stops; with -1, every call
    // continues.
    bool advance(int rowsDone) override
    {
        m_record.done = rowsDone;
        return m_record.cancelAt < 0 || rowsDone < m_record.cancelAt;
    }
    void end() override { m_record.ended = true; }

private:
    ProgressRecord& m_record;
};

// The export's outside world in a temporary folder: what it opens is recorded, the progress
// cancels at a given row when asked.
class ExportSandbox
{
public:
    // Points the shared export environment at a fresh temporary folder, records each file the
    // export tries to open instead of launching it, and gives every progress the export asks for
    // this sandbox's record.
    ExportSandbox()
    {
        auto& env = print::exportEnvironment();
        env.directory = m_dir.path();
        // The lambdas capture this, so the sandbox must outlive every export made while it is
        // installed; the destructor resets the environment before any member is destroyed.
        env.openFile = [this](const QUrl& url) {
            opened << url.toLocalFile();
            // Read at call time, so a test can switch opening off between two exports.
            return openSucceeds;
        };
        // The parent widget is ignored; each export gets a new FakeProgress that writes into the
        // same record.
        env.makeProgress = [this](QWidget*) -> std::unique_ptr<print::ExportProgress> {
            return std::make_unique<FakeProgress>(progress);
        };
    }
    // Restores the global environment so later tests neither write into a deleted folder nor call
    // into a destroyed sandbox.
    ~ExportSandbox() { print::resetExportEnvironment(); }

    // Hidden files are listed too, so a leftover temporary or partial file cannot slip past the
    // empty-folder and single-file checks.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QString path() const { return m_dir.path(); }

    QStringList opened;
    bool openSucceeds = true;
    ProgressRecord progress;

private:
    // Removed with its contents after the destructor body has already reset the environment.
    QTemporaryDir m_dir;
};

std::unique_ptr<QStandardItemModel> grid(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("物料编号"), QStringLiteral("物料描述"), QStringLiteral("金额")});
    for (int r = 0; r < rows; ++r) {
        model->setData(model->index(r, 0), QStringLiteral("M%1").arg(r + 1));
        model->setData(model->index(r, 1), QStringLiteral("铝塑板 3mm \"银\" <白> & 'A'"));
        model->setData(model->index(r, 2), 12.5 + r);
    }
    return model;
}

// Each title is a row, column and text, as the expected cells show: {2, 3, ...} lands in row 2,
// column 3. fileBaseName starts the exported file's name and is followed by an underscore.
print::ExportLayout layout()
{
    print::ExportLayout l;
    // Given out of row order, as windows list them; the workbook needs rows in order.
    l.titles = {{2, 3, QStringLiteral("(出入库情况统计表)")},
                {1, 2, QStringLiteral("澄舟广告")},
                {3, 2, QStringLiteral("2024-02-07")},
                {3, 3, QStringLiteral("--至--")},
                {3, 4, QStringLiteral("2024-03-08")}};
    l.fileBaseName = QStringLiteral("出入库统计表");
    return l;
}

// These cells are what every export with layout() should produce: the five titles, then the three
// headings on row 4. Grid rows therefore start on row 5.
Cells expectedHead()
{
    return {{{1, 2}, QStringLiteral("澄舟广告")},   {{2, 3}, QStringLiteral("(出入库情况统计表)")},
            {{3, 2}, QStringLiteral("2024-02-07")}, {{3, 3}, QStringLiteral("--至--")},
            {{3, 4}, QStringLiteral("2024-03-08")}, {{4, 1}, QStringLiteral("物料编号")},
            {{4, 2}, QStringLiteral("物料描述")},   {{4, 3}, QStringLiteral("金额")}};
}

TEST(GridExport, WorkbookHoldsExactlyTheTitlesHeaderAndRows)
{
    ExportSandbox sandbox;
    auto model = grid(3);
    // Clearing row 1's description checks that an empty value gives no cell at all, which is why
    // the expected map skips column 2 for r == 1.
    model->setData(model->index(1, 1), QVariant()); // an empty field stays an empty cell
    const print::ExportOutcome outcome = print::exportGrid(*model, layout(), nullptr);
    ASSERT_EQ(outcome.result, ExportResult::Written);
    EXPECT_EQ(sandbox.opened, QStringList{outcome.path}) << "opened in the spreadsheet program";
    // Only the finished workbook may remain in the folder, with no temporary or partial file
    // beside it.
    EXPECT_EQ(sandbox.files(), QStringList{QFileInfo(outcome.path).fileName()}) << "nothing left beside it";
    EXPECT_TRUE(QFileInfo(outcome.path).fileName().startsWith(QStringLiteral("出入库统计表_")));

    Cells expected = expectedHead();
    for (int r = 0; r < 3; ++r) {
        expected[{5 + r, 1}] = QStringLiteral("M%1").arg(r + 1);
        if (r != 1)
            expected[{5 + r, 2}] = QStringLiteral("铝塑板 3mm \"银\" <白> & 'A'");
        // Row 1 gives 12.5 + 1 = 13.5, expected back as the text QString::number makes of it, with
        // no padding to a display format.
        expected[{5 + r, 3}] = QString::number(12.5 + r);
    }
    EXPECT_EQ(test::readWorkbook(outcome.path), expected);
    // begin receives the model's row count.
    EXPECT_EQ(sandbox.progress.total, 3);
    EXPECT_TRUE(sandbox.progress.ended);
}

// A model with no rows still counts as written, and the file holds the head cells only.
TEST(GridExport, EmptyResultWritesTitlesAndHeaderOnly)
{
    ExportSandbox sandbox;
    auto model = grid(0);
    const print::ExportOutcome outcome = print::exportGrid(*model, layout(), nullptr);
    ASSERT_EQ(outcome.result, ExportResult::Written);
    EXPECT_EQ(test::readWorkbook(outcome.path), expectedHead());
}

// Every value keeps its digits: no display format rounds them, a single-precision figure goes
// out as the number it is shown as, and no total row follows.
TEST(GridExport, ValuesGoOutWithTheDigitsTheyHoldAndNoTotalRow)
{
    ExportSandbox sandbox;
    auto model = std::make_unique<QStandardItemModel>(4, 1);
    model->setHorizontalHeaderLabels({QStringLiteral("单价")});
    // double(0.545f) widens the float to a value slightly above 0.545, yet 0.545 is expected back.
    // In binary 2.675 sits just below itself, so two-decimal rounding would give 2.67. The integer
    // 3 must come back as "3".
    const QVariant values[] = {double(0.545f), 1234.5678, 2.675, 3};
    for (int r = 0; r < 4; ++r)
        model->setData(model->index(r, 0), values[r]);
    print::ExportLayout l;
    // With no titles, the header goes on row 1 and the values occupy rows 2 to 5.
    l.headerRow = 1;
    const print::ExportOutcome outcome = print::exportGrid(*model, l, nullptr);
    ASSERT_EQ(outcome.result, ExportResult::Written);
    const Cells cells = test::readWorkbook(outcome.path);
    // Five cells means one heading and four values, with no total row after them.
    EXPECT_EQ(cells.size(), 5u) << "the header and four rows, no total";
    EXPECT_EQ(cells.at({2, 1}).toDouble(), 0.545);
    EXPECT_EQ(cells.at({3, 1}).toDouble(), 1234.5678);
    EXPECT_EQ(cells.at({4, 1}).toDouble(), 2.675);
    EXPECT_EQ(cells.at({5, 1}), QStringLiteral("3"));
}

TEST(GridExport, CancelledExportLeavesNoFileAndOpensNothing)
{
    ExportSandbox sandbox;
    // With 5000 rows, the fake refuses the first advance that reports 512 or more. done == 512
    // below then shows that the export reported exactly that count and wrote nothing further.
    sandbox.progress.cancelAt = 512;
    auto model = grid(5000);
    const print::ExportOutcome outcome = print::exportGrid(*model, layout(), nullptr);
    EXPECT_EQ(outcome.result, ExportResult::Cancelled);
    EXPECT_TRUE(outcome.path.isEmpty());
    // On failure, the leftover file names are printed to show what broke the check.
    EXPECT_TRUE(sandbox.files().isEmpty()) << sandbox.files().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(sandbox.opened.isEmpty());
    EXPECT_EQ(sandbox.progress.done, 512) << "stopped where the user cancelled";
    EXPECT_TRUE(sandbox.progress.ended) << "the progress dialog closes";
}

// Installs a recording message service for each test and removes it afterwards, so later tests
// never reach a destroyed recorder.
class ExportFailureTest : public ::testing::Test
{
protected:
    void SetUp() override { core::MessageService::install(&m_messages); }
    void TearDown() override { core::MessageService::install(nullptr); }
    test::MessageRecorder m_messages;
};

TEST_F(ExportFailureTest, WorkbookThatCannotBeWrittenShowsTheNotInstalledMessage)
{
    ExportSandbox sandbox;
    // A folder that cannot exist: its parent is a file.
    QFile blocker(QDir(sandbox.path()).filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    print::exportEnvironment().directory = blocker.fileName() + QStringLiteral("/导出");
    auto model = grid(2);
    print::ExportLayout l = layout();
    l.notInstalledMessage = QStringLiteral("你没有安装微软的EXCEL程序. 不能导出！");
    EXPECT_EQ(print::exportGrid(*model, l, nullptr).result, ExportResult::Failed);
    // A write failure also shows exactly one message: the layout's not-installed text.
    EXPECT_EQ(m_messages.texts(), QStringList{l.notInstalledMessage});
    EXPECT_TRUE(sandbox.opened.isEmpty());

    // Written into a folder that disappears under it: no workbook, no half-written file.
    QTemporaryDir gone;
    // The sub folder is never created inside gone, so writing to target must fail.
    const QString target = gone.filePath(QStringLiteral("sub/a.xlsx"));
    QString error;
    // writeWorkbook writes to a path the caller gives and returns its reason through error. The
    // checks that follow expect neither the target nor a .part file beside it.
    EXPECT_EQ(print::writeWorkbook(target, *model, l, nullptr, &error), ExportResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
}

// Rows read while the workbook is written: a source that fails or brings more rows than the
// sheet holds leaves no file.
class ReadRows : public print::ExportSource
{
public:
    // counted is what rowCount reports before reading. brought is how many rows forEachRow
    // delivers. failAfter is the index at which reading fails, and -1 means reading never fails.
    ReadRows(int counted, int brought, int failAfter)
        : m_counted(counted), m_brought(brought), m_failAfter(failAfter)
    {
    }
    int rowCount(QString*) override { return m_counted; }
    int columnCount() const override { return 1; }
    QString heading(int) const override { return QStringLiteral("序号"); }
    // Delivers each index as a one-value row. At failAfter it sets the error and returns false
    // without delivering that row. When the callback returns false, the loop stops and the method
    // still returns true, so a stop asked for by the consumer is not a read failure.
    bool forEachRow(const std::function<bool(const QVariantList&)>& each, QString* error) override
    {
        for (int r = 0; r < m_brought; ++r) {
            if (r == m_failAfter) {
                *error = QStringLiteral("连接中断");
                return false;
            }
            if (!each({r}))
                break;
        }
        return true;
    }

private:
    int m_counted, m_brought, m_failAfter;
};

TEST_F(ExportFailureTest, RowsThatFailToReadOrOverflowTheSheetLeaveNoFile)
{
    QTemporaryDir dir;
    // Each case pairs a source's reported and delivered row counts with the result writeWorkbook
    // must give.
    struct Case
    {
        const char* what;
        int counted, brought, failAfter;
        ExportResult result;
    } cases[] = {
        // the header row is put so low that five rows fill the sheet
        {"all rows read", 3, 3, -1, ExportResult::Written},
        {"the read fails on the third row", 5, 5, 2, ExportResult::ReadFailed},
        {"the sheet filled to its last row", 3, 5, -1, ExportResult::Written},
        {"more rows than the sheet holds, counted", 6, 0, -1, ExportResult::Failed},
        {"more rows than the sheet holds, brought after a lower count", 3, 6, -1, ExportResult::Failed},
    };
    for (const Case& c : cases) {
        // Each case writes to a file named after its own description, so one case's file cannot
        // mask another's absence.
        const QString target = dir.filePath(QString::fromUtf8(c.what) + QStringLiteral(".xlsx"));
        ReadRows rows(c.counted, c.brought, c.failAfter);
        print::ExportLayout l;
        // The sheet's last row is 1048576. With the header on row 1048571, data fills rows 1048572
        // to 1048576, so five rows fit exactly and a sixth overflows, whether the count reports it
        // up front or the reading brings it later.
        l.headerRow = 1048571;
        QString error;
        EXPECT_EQ(print::writeWorkbook(target, rows, l, nullptr, &error), c.result) << c.what;
        // Only a written case may leave the target file behind.
        EXPECT_EQ(QFileInfo::exists(target), c.result == ExportResult::Written) << c.what;
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part"))) << c.what;
        // Only the failing-read case checks that the source's own error text is passed back.
        if (c.failAfter >= 0) {
            EXPECT_EQ(error, QStringLiteral("连接中断")) << c.what;
        }
    }
}

TEST_F(ExportFailureTest, NoProgramToOpenTheWorkbookShowsTheNotInstalledMessage)
{
    ExportSandbox sandbox;
    // Opening fails, so the workbook is written but never shown to the user.
    sandbox.openSucceeds = false;
    auto model = grid(1);
    const print::ExportOutcome outcome = print::exportGrid(*model, layout(), nullptr);
    // Being unable to open counts as not exported, so the result is NotOpened rather than Written.
    EXPECT_EQ(outcome.result, ExportResult::NotOpened) << "nothing exported, nothing to log";
    // layout() leaves notInstalledMessage at its default, so the default text is expected here.
    EXPECT_EQ(m_messages.texts(), QStringList{layout().notInstalledMessage});
}

// Rows that cannot be read are the database's failure: its words, not the spreadsheet program's
// absence, and no file.
TEST_F(ExportFailureTest, ARowsReadFailureShowsTheDatabasesErrorNotTheMissingProgram)
{
    ExportSandbox sandbox;
    // failAfter 1: row 0 is delivered, then reading fails with the source's error.
    ReadRows rows(3, 3, 1);
    const print::ExportOutcome outcome = print::exportGrid(rows, layout(), nullptr);
    EXPECT_EQ(outcome.result, ExportResult::ReadFailed);
    // Exactly one error entry, carrying the source's words.
    ASSERT_EQ(m_messages.entries().size(), 1);
    EXPECT_EQ(m_messages.entries().front().kind, test::MessageRecorder::Kind::Error);
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("连接中断"));
    EXPECT_TRUE(sandbox.files().isEmpty());
    EXPECT_TRUE(sandbox.opened.isEmpty());
}

// ---- the department list ----

class DepartmentExportTest : public test::WindowTest
{
};

TEST_P(DepartmentExportTest, DepartmentListExportsWithItsTitlesHeaderAndRows)
{
    for (const auto& [number, name, head] :
         {std::tuple{"1801", "生产部", "张三"}, std::tuple{"1802", "业务部", ""},
          std::tuple{"1803", "财务部", "O'Neil"}})
        conn().insert(QStringLiteral("Bas_部门信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("部门编号"), number},
                       {QStringLiteral("部门名称"), QString::fromUtf8(name)},
                       {QStringLiteral("部门主管"), QString::fromUtf8(head)}});
    ExportSandbox sandbox;
    // Clicking ToolButton5 exports the department window's list through the sandbox.
    auto* w = open<masterdata::Bas_InitDeptInfoFrom>();
    click(w, "ToolButton5");
    EXPECT_TRUE(messages().entries().isEmpty()) << messages().lastText().toStdString();
    ASSERT_EQ(sandbox.opened.size(), 1);
    // Every column of the list's statement, the organisation the grid does not show among them.
    Cells expected = {{{1, 3}, QStringLiteral("18")},       {{2, 3}, QStringLiteral("部门信息设置")},
                      {{4, 1}, QStringLiteral("机构编号")}, {{4, 2}, QStringLiteral("部门编号")},
                      {{4, 3}, QStringLiteral("部门名称")}, {{4, 4}, QStringLiteral("部门主管")},
                      {{5, 2}, QStringLiteral("1801")},     {{5, 3}, QStringLiteral("生产部")},
                      {{5, 4}, QStringLiteral("张三")},     {{6, 2}, QStringLiteral("1802")},
                      {{6, 3}, QStringLiteral("业务部")},   {{7, 2}, QStringLiteral("1803")},
                      {{7, 3}, QStringLiteral("财务部")},   {{7, 4}, QStringLiteral("O'Neil")}};
    // The second department has an empty head, so row 6 has no cell in column 4.
    for (int row = 5; row <= 7; ++row)
        expected[{row, 1}] = QStringLiteral("18");
    EXPECT_EQ(test::readWorkbook(sandbox.opened.front()), expected);

    // No program to open it: the department window's own words.
    sandbox.openSucceeds = false;
    click(w, "ToolButton5");
    // The department window supplies its own text, not the layout default.
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("你没有安装微软件的EXCEL200以上程序!不存在！")});
}

ERP_ON_EVERY_BACKEND(DepartmentExportTest);

// ---- 导出 on the query base ----

// A query over the operation log exporting under its own titles: the date range of its boxes,
// every row and column of the result (also those the grid has not read or does not show), no
// total row, and the window's log line once the workbook is out.
core::QueryDescription loggedAmounts()
{
    using core::Filter;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Test_FindAmountForm";
    d.caption = "出入库流水帐";
    d.select = "SELECT 序号, 发生时间, 操作内容, 操作员 FROM Sys_操作流水表";
    d.tables = {QStringLiteral("Sys_操作流水表")};
    // One date range over 发生时间 with two pickers, whose values replace the {DateTimePicker1} and
    // {DateTimePicker2} placeholders in the titles.
    d.filters = {Filter{.kind = Filter::Kind::DateRange,
                        .caption = "日期(起)",
                        .column = "发生时间",
                        .objectName = "DateTimePicker1",
                        .toCaption = "日期(止)",
                        .toObjectName = "DateTimePicker2",
                        .span = 3}};
    // The grid shows three columns. 发生时间 is not among them, yet it is exported.
    d.columns = {{"序号", nullptr, Format::Integer, 0, true}, {"操作内容"}, {"操作员"}};
    d.orderBy = "序号";
    // The window opens with no result, so an export before the first query has nothing to write.
    d.runOnOpen = false;
    d.tools = {{QueryTool::Command::Query, "ToolButton1", "查询"},
               {QueryTool::Command::Export, "ToolButton2", "导出"}};
    // A title's {objectName} is replaced by that box's value. logText is written to the operation
    // log once the workbook is out.
    d.exportTo = {.titles = {{2, 3, "(操作流水帐)"},
                             {3, 2, "{DateTimePicker1}"},
                             {3, 3, "--至--"},
                             {3, 4, "{DateTimePicker2}"}},
                  .logText = "导出操作流水帐"};
    return d;
}

class AmountQuery : public core::QueryForm
{
public:
    // Makes exportRows public so the test can call it directly, bypassing the button.
    AmountQuery() : core::QueryForm(loggedAmounts()) { setWindowTitle(QStringLiteral("出入库流水帐")); }
    using core::QueryForm::exportRows;
};

class QueryExportTest : public test::WindowTest
{
protected:
    // Fails with the button's name when the window has no such tool button.
    static void press(core::QueryForm* w, const char* button)
    {
        QToolButton* b = w->toolButton(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_P(QueryExportTest, everyRowOfTheResultGoesOutUnderTheWindowsTitlesAndTheLogSaysSo)
{
    {
        // The 250 rows go in as one transaction, which is more rows than the grid loads at once.
        db::Transaction t(conn());
        for (int i = 1; i <= 250; ++i)
            conn().insert(QStringLiteral("Sys_操作流水表"),
                          {{QStringLiteral("发生时间"), QDateTime(QDate(2026, 12, 11), QTime(8, 0))},
                           {QStringLiteral("操作内容"), QStringLiteral("行%1").arg(i)},
                           {QStringLiteral("机构编号"), QStringLiteral("18")},
                           {QStringLiteral("操作员"), QStringLiteral("张三")}});
        t.commit();
    }
    ExportSandbox sandbox;
    auto* w = open<AmountQuery>();
    // Called before any query has run, so the window must refuse with its message and open
    // nothing.
    w->exportRows(); // the button waits for a row; the export itself refuses too
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("请先进行查询，再导出Excel电子表格。")});
    EXPECT_TRUE(sandbox.opened.isEmpty());
    messages().clear();

    press(w, "ToolButton1");
    // The grid must hold fewer rows than the result; otherwise the later check that the export
    // reads from the statement would prove nothing.
    ASSERT_LT(w->model()->rowCount(), 250) << "the grid reads its rows as it scrolls";
    press(w, "ToolButton2");
    EXPECT_TRUE(messages().entries().isEmpty()) << messages().lastText().toStdString();
    ASSERT_EQ(sandbox.opened.size(), 1);
    const Cells cells = test::readWorkbook(sandbox.opened.front());
    // The date boxes' values are expected in the current locale's short date format.
    const QString from = QLocale().toString(QDate(2026, 12, 9), QLocale::ShortFormat);
    const QString to = QLocale().toString(QDate(2026, 12, 12), QLocale::ShortFormat);
    EXPECT_EQ(cells.at({2, 3}), QStringLiteral("(操作流水帐)"));
    EXPECT_EQ(cells.at({3, 2}), from);
    EXPECT_EQ(cells.at({3, 4}), to);
    // the statement's columns in its order, 发生时间 too, which the grid does not show
    EXPECT_EQ(cells.at({4, 1}), QStringLiteral("序号"));
    EXPECT_EQ(cells.at({4, 2}), QStringLiteral("发生时间"));
    EXPECT_EQ(cells.at({4, 3}), QStringLiteral("操作内容"));
    EXPECT_EQ(cells.at({4, 4}), QStringLiteral("操作员"));
    // A date-time value is written as text in this format.
    EXPECT_EQ(cells.at({5, 2}), QStringLiteral("2026-12-11 08:00:00"));
    EXPECT_EQ(cells.at({5, 3}), QStringLiteral("行1"));
    // Starting at row 5, row 5 + 249 = 254 holds the 250th row.
    EXPECT_EQ(cells.at({254, 3}), QStringLiteral("行250"));
    EXPECT_FALSE(cells.contains({255, 1})) << "no total row";
    EXPECT_EQ(sandbox.progress.total, 250);
    // Exporting did not make the grid load the remaining rows.
    EXPECT_LT(w->model()->rowCount(), 250) << "the workbook is written from the statement, not the grid";
    const QString logged = QStringLiteral("Sys_操作流水表 Where 操作内容='导出操作流水帐'");
    // Exactly one log line carries the window's logText.
    EXPECT_EQ(count(logged), 1);

    // No program opens the workbook: nothing was exported, and the log says nothing.
    sandbox.openSucceeds = false;
    // The count staying at 1 shows that the log line is written only after a workbook is opened.
    press(w, "ToolButton2");
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("你没有安装微软的EXCEL2000以上程序! 不能导出！")});
    EXPECT_EQ(count(logged), 1);
}

ERP_ON_EVERY_BACKEND(QueryExportTest);

} // namespace
