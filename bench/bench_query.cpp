// The operation-log query over a million log rows against SQLite itself returning the first
// 100 rows of the same statement. The window reads one page when it queries, so its first
// rows must come within twice SQLite's own time, and it must not read the million rows.
// Then 导出 of the whole result: its time, and how far the process's peak memory rises
// against the rows held in memory at once.
#include "admin/Sys_FindWorkflowForm.h"
#include "bench/PeakMemory.h"
#include "core/DateBox.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/print/GridExport.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// One row every 30 seconds from 2025-01-01 08:00. A million rows span 30,000,000 s, about 347
// days.
constexpr int kRows = 1000000;

struct Bench
{
    QTemporaryDir dir;
    QString file;
    db::Connection connection;
    std::unique_ptr<admin::Sys_FindWorkflowForm> window;
    sqlite3* raw = nullptr;
    QByteArray statement; // as the window sends it, without its page
    // The window's parameters. QDate values are replaced by "yyyy-MM-dd 00:00:00" text to match
    // how fill stores 发生时间.
    QVariantList params;
};

Bench* g = nullptr;

// Writes through its own connection inside one transaction with one prepared insert. Without the
// transaction, each of the million inserts would commit on its own.
void fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO Sys_操作流水表 (发生时间, 操作内容, 机构编号, 操作员) VALUES (?, ?, ?, ?)", -1,
        &insert, nullptr);
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    for (int i = 0; i < kRows; ++i) {
        // Row i's time is start plus 30·i seconds: i = 2 gives 2025-01-01 08:01:00.
        const QByteArray at = start.addSecs(i * 30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // Department codes cycle 0000 to 9999, and names cycle 生产0部 to 生产6部.
        const QByteArray text = QStringLiteral("新建部门信息；部门编号：%1 部门名称：生产%2部")
                                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                                    .arg(i % 7)
                                    .toUtf8();
        sqlite3_bind_text(insert, 1, at.constData(), int(at.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        // Rows with i % 10 == 9 belong to organisation 19 and the rest to 18, so one row in ten is
        // 19's.
        sqlite3_bind_text(insert, 3, i % 10 == 9 ? "19" : "18", 2, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, "系统管理员", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What SQLite takes to return the first 100 rows of the statement, every column read.
int sqliteFirst100()
{
    sqlite3_stmt* s = nullptr;
    // Prepared on every call, so preparation is part of the measured time. Every parameter is
    // bound as text.
    sqlite3_prepare_v2(g->raw, g->statement.constData(), -1, &s, nullptr);
    for (int i = 0; i < g->params.size(); ++i) {
        const QByteArray v = g->params[i].toString().toUtf8();
        sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    while (rows < 100 && sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

// 查询 in the window until the grid has painted its first rows.
int windowFirstRows()
{
    g->window->runQuery();
    // repaint paints at once rather than on the next event loop turn, so the painting of the first
    // rows is inside the timing.
    g->window->grid()->viewport()->repaint();
    return g->window->model()->rowCount();
}

void BM_Sqlite3First100Rows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sqliteFirst100());
}
BENCHMARK(BM_Sqlite3First100Rows)->Unit(benchmark::kMicrosecond);

void BM_QueryWindowFirstRows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(windowFirstRows());
    // Rows the window's model holds after the last query. main expects 100, one page.
    state.counters["rows_read"] = g->window->model()->rowCount();
}
BENCHMARK(BM_QueryWindowFirstRows)->Unit(benchmark::kMicrosecond);

double medianMicroseconds(int (*f)(), int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    // The middle element after sorting: with runs = 3 it is the second smallest.
    return t[t.size() / 2];
}

// The log as a query window with 导出: every row of the organisation.
core::QueryDescription exportingLog()
{
    core::QueryDescription d;
    d.component = "Bench_ExportLogForm";
    d.caption = "操作流水帐";
    // Reads every row with no filter, ordered by 序号 and not run when the window opens, so main's
    // runQuery decides when the result is read.
    d.select = "SELECT 序号, 发生时间, 操作内容, 操作员 FROM Sys_操作流水表";
    d.tables = {QStringLiteral("Sys_操作流水表")};
    d.columns = {{"序号", nullptr, core::Format::Integer, 0, true}, {"发生时间"}, {"操作内容"}, {"操作员"}};
    d.orderBy = "序号";
    d.runOnOpen = false;
    d.tools = {{core::QueryTool::Command::Query, "ToolButton1", "查询"},
               {core::QueryTool::Command::Export, "ToolButton2", "导出"}};
    d.exportTo = {.titles = {{2, 3, "(操作流水帐)"}}};
    return d;
}

class ExportingLog : public core::QueryForm
{
public:
    // Uses exportRows, which the base class keeps protected, so main can call it directly.
    ExportingLog() : core::QueryForm(exportingLog()) {}
    using core::QueryForm::exportRows;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    g = &bench;
    bench.file = bench.dir.filePath(QStringLiteral("bench.db"));
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.database = bench.file;
    s.createIfMissing = true;
    bench.connection.open(s);
    db::Schema::standard().createTables(bench.connection);
    // Filled after createTables, because the inserts need the table to exist.
    fill(bench.file);
    db::Connection::setMain(&bench.connection);
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());

    bench.window = std::make_unique<admin::Sys_FindWorkflowForm>();
    // Sized and shown so the grid has a viewport that repaint can paint.
    bench.window->resize(780, 480);
    bench.window->show();
    // Every row of the organisation: the widest range the log holds.
    bench.window->findChild<core::DateBox*>(QStringLiteral("DateTimePicker1"))
        ->setText(QStringLiteral("2024-01-01"));
    // statement returns the SQL with placeholders and fills params. translate turns it, with the
    // order appended, into the text that SQLite is given.
    const QString where = bench.window->statement(bench.params);
    bench.statement = bench.connection.translate(where + QStringLiteral(" ORDER BY 序号 DESC")).toUtf8();
    for (QVariant& p : bench.params)
        if (p.typeId() == QMetaType::QDate)
            p = p.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    // Read-only, and separate from the application's connection.
    sqlite3_open_v2(bench.file.toUtf8().constData(), &bench.raw, SQLITE_OPEN_READONLY, nullptr);

    benchmark::Initialize(&argc, argv);
    // Runs both registered benchmarks before the side-by-side comparison below.
    benchmark::RunSpecifiedBenchmarks();

    // Side by side, interleaved so that both see the same cache.
    const int rawRows = sqliteFirst100();
    const int windowRows = windowFirstRows();
    std::vector<double> raw, window;
    // 15 rounds, each the median of 3 runs, alternating the two sides. The result is the median of
    // the 15 medians.
    for (int i = 0; i < 15; ++i) {
        raw.push_back(medianMicroseconds(sqliteFirst100, 3));
        window.push_back(medianMicroseconds(windowFirstRows, 3));
    }
    std::sort(raw.begin(), raw.end());
    std::sort(window.begin(), window.end());
    const double r = raw[raw.size() / 2], w = window[window.size() / 2];
    std::printf("\nstatement: %s\n", bench.statement.constData());
    std::printf(
        "log rows: %d; sqlite3 first %d rows: %.0f us; query window first rows: %.0f us (%d rows read); "
        "ratio %.2f (limit 2.00) %s\n",
        kRows, rawRows, r, w, windowRows, w / r, w <= 2 * r ? "OK" : "TOO SLOW");

    // 导出 of every row of the organisation, written as the statement is read.
    QTemporaryDir exportDir;
    // The workbook goes to a temporary directory. openFile returns true without opening anything,
    // and no progress is shown.
    print::exportEnvironment().directory = exportDir.path();
    print::exportEnvironment().openFile = [](const QUrl&) { return true; };
    print::exportEnvironment().makeProgress = nullptr;
    ExportingLog exporting;
    // The query is run first so there is a result for exportRows to export.
    exporting.runQuery();
    QVariantList exportParams;
    const QString exportStatement = exporting.statement(exportParams);
    const auto a = std::chrono::steady_clock::now();
    const double exportRise = memory::peakRiseMb([&] { exporting.exportRows(); });
    const double exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    // Counts the rows the export statement returns, by wrapping it in Count(*) with the same
    // parameters.
    const int exported =
        bench.connection
            .query(QStringLiteral("Select Count(*) As n From (") + exportStatement + QStringLiteral(") As t"),
                   exportParams)
            .field(0, QStringLiteral("n"))
            .asInteger();
    // The comparison case: the whole result read by one query and held at once.
    const double heldRise = memory::peakRiseMb(
        [&] { benchmark::DoNotOptimize(bench.connection.query(exportStatement, exportParams).rowCount()); });
    qint64 workbookBytes = 0;
    // The workbook's size is the sum of the files that 导出 left in the directory.
    for (const QFileInfo& f : QDir(exportDir.path()).entryInfoList(QDir::Files))
        workbookBytes += f.size();
    std::printf("export of %d rows x 4 columns: %.1f s, workbook %.0f MB, peak memory rise %.0f MB; the same "
                "rows held in memory at once: peak rise %.0f MB\n",
                exported, exportSeconds, double(workbookBytes) / 1048576.0, exportRise, heldRise);
    print::resetExportEnvironment();

    sqlite3_close(bench.raw);
    bench.window.reset();
    db::Connection::setMain(nullptr);
    // Succeeds only if the window came within twice SQLite's time and read exactly one page of 100
    // rows.
    return w <= 2 * r && windowRows == 100 ? 0 : 1;
}
