// 出入库额统计表 over a million movement rows and 20,000 stock rows, against SQLite running
// the window's three statements alone (every row stepped, every column read). The window's
// 统计 adds the merge by warehouse and material and the result's model: it must stay within
// 1.5 times SQLite's own time.
#include "bench/Measure.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "reports/Rep_LibCountInOutFrom.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// ERP_BENCH_SCALE (a fraction) runs a smaller ledger, for a quick look.
const double kScale =
    qEnvironmentVariableIsSet("ERP_BENCH_SCALE") ? qgetenv("ERP_BENCH_SCALE").toDouble() : 1.0;
// ERP_BENCH_SCALE = 0.01 gives 10,000 movements and 200 materials.
const int kMovements = int(1000000 * kScale);
const int kMaterials = int(20000 * kScale);
// Warehouses are numbered 1801 to 1810.
constexpr int kWarehouses = 10;

// Lives on main's stack. The benchmark functions take no arguments and reach it through g.
// statements holds the window's SQL translated by the layer, with every parameter as UTF-8 text.
struct Bench
{
    QTemporaryDir dir;
    QString file;
    db::Connection connection;
    std::unique_ptr<reports::Rep_LibCountInOutFrom> window;
    sqlite3* raw = nullptr;
    std::vector<std::pair<QByteArray, QList<QByteArray>>> statements;
};

// Set in main before any benchmark or timed run.
Bench* g = nullptr;

// Errors are printed and the fill carries on, so a failed statement shows up only on stderr.
void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
}

void prepare(sqlite3* db, const char* sql, sqlite3_stmt** s)
{
    if (sqlite3_prepare_v2(db, sql, -1, s, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
}

// The rounding to single precision that the schema's triggers call, as the layer registers it.
void fill(const QString& file)
{
    // A second handle on the file that the layer's connection has already given its tables.
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_create_function(db, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &bench::toSingle,
                            nullptr, nullptr);
    // All inserts share one transaction. Committing each row separately would sync the file once
    // per row.
    exec(db, "BEGIN");
    exec(db, "INSERT INTO Bas_机构信息表 (机构编号, 机构名称) VALUES ('18', '总部')");
    sqlite3_stmt* s = nullptr;
    prepare(db, "INSERT INTO Bas_仓库信息表 (机构编号, 仓库编号, 仓库名称) VALUES ('18', ?, ?)", &s);
    for (int w = 0; w < kWarehouses; ++w) {
        // w = 0 gives warehouse "1801" named "仓库0".
        const QByteArray number = QByteArray::number(1800 + w + 1), name = "仓库" + QByteArray::number(w);
        sqlite3_bind_text(s, 1, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    prepare(db,
            "INSERT INTO Bas_物料信息表 (机构编号, 物料编号, 物料描述, 规格, 类别编号, 单位) "
            "VALUES ('18', ?, ?, '规格', ?, '张')",
            &s);
    sqlite3_stmt* stock = nullptr;
    prepare(db,
            "INSERT INTO Lib_库存信息表 (机构编号, 仓库编号, 物料编号, 实有库存, 平均成本, 库存成本) "
            "VALUES ('18', ?, ?, ?, 2.5, ?)",
            &stock);
    // One stock row per material, in warehouse 1800 + m % 10 + 1. Example: m = 23 goes to 1804
    // with stock 10 + 23 = 33 at cost 82.5.
    for (int m = 0; m < kMaterials; ++m) {
        const QByteArray number = "M" + QByteArray::number(100000 + m);
        const QByteArray description = "物料描述" + QByteArray::number(m);
        const QByteArray category = "C" + QByteArray::number(m % 20);
        sqlite3_bind_text(s, 1, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, description.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, category.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
        const QByteArray warehouse = QByteArray::number(1800 + m % kWarehouses + 1);
        sqlite3_bind_text(stock, 1, warehouse.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stock, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(stock, 3, 10 + m % 50);
        sqlite3_bind_double(stock, 4, (10 + m % 50) * 2.5);
        sqlite3_step(stock);
        sqlite3_reset(stock);
    }
    sqlite3_finalize(s);
    sqlite3_finalize(stock);
    prepare(
        db,
        "INSERT INTO Lib_库存变动表 (机构编号, 仓库编号, 物料编号, 单据日期, 入库数量, 入库单价, "
        "出库数量, 出库单价, 类型编号, 单据类型, 对应单号) VALUES ('18', ?, ?, ?, ?, 2.5, ?, 2.5, ?, ?, ?)",
        &s);
    // Two years of movements up to tomorrow, a few in every material's life.
    const QDate first(2025, 1, 1);
    for (int i = 0; i < kMovements; ++i) {
        // qint64 because i × 7919 passes the int range for i near a million. Example: i = 3 gives
        // 23757 % 20000 = 3757.
        const int m = int((qint64(i) * 7919) % kMaterials);
        const QByteArray number = "M" + QByteArray::number(100000 + m);
        // Derived from m the same way as the stock row, so each movement's warehouse matches its
        // material's stock row.
        const QByteArray warehouse = QByteArray::number(1800 + m % kWarehouses + 1);
        const QByteArray date =
            first.addDays(i % 712).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        // Two rows in three are inbound. i = 4 takes in 1 + 4 % 5 = 5, and i = 3 gives out 1 + 3 %
        // 3 = 1. The other direction's quantity is bound as 0.
        const bool in = i % 3 != 0;
        sqlite3_bind_text(s, 1, warehouse.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 4, in ? 1 + i % 5 : 0);
        sqlite3_bind_double(s, 5, in ? 0 : 1 + i % 3);
        sqlite3_bind_text(s, 6, in ? "101" : "201", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 7, in ? "入库单" : "出库单", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 8, "RK20251201001", -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(db, "COMMIT");
    // ANALYZE collects the statistics the query planner uses, before anything is timed.
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

// SQLite running the window's three statements, every row stepped and every column read.
int sqliteStatements()
{
    // Preparing and finalizing happen inside every call, so they count in the time. SQLITE_STATIC
    // is usable because the parameters live in g->statements for the whole run. Text is fetched
    // only for text columns, and other columns have only their type read.
    int rows = 0;
    for (const auto& [sql, params] : g->statements) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(g->raw, sql.constData(), -1, &s, nullptr);
        for (int i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, i + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(
                    sqlite3_column_type(s, c) == SQLITE_TEXT ? (void*)sqlite3_column_text(s, c) : nullptr);
            ++rows;
        }
        sqlite3_finalize(s);
    }
    return rows;
}

// The same statements through the database layer, rows read into row sets.
int layerStatements()
{
    int rows = 0;
    // The same statements through the layer, with the row counts of their row sets summed.
    for (const auto& statement : g->window->statements())
        rows += g->connection.query(statement.sql, statement.params).rowCount();
    return rows;
}

// Runs the window's whole 统计 and returns its result's row count.
int windowStatistics()
{
    g->window->runStatistics();
    return g->window->result()->rowCount();
}

void BM_Sqlite3ThreeStatements(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sqliteStatements());
}
BENCHMARK(BM_Sqlite3ThreeStatements)->Unit(benchmark::kMillisecond);

void BM_InOutStatisticsWindow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(windowStatistics());
    state.counters["rows"] = g->window->result()->rowCount();
}
BENCHMARK(BM_InOutStatisticsWindow)->Unit(benchmark::kMillisecond);

// For an even number of runs this takes the upper middle. With runs = 3 it returns t[1], and with
// runs = 1 it returns the one time.
double medianMilliseconds(int (*f)(), int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // With the offscreen platform, the window can be shown without a display.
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
    // The tables are created through the layer before fill writes into the file with its own
    // handle.
    db::Schema::standard().createTables(bench.connection);
    auto t0 = std::chrono::steady_clock::now();
    fill(bench.file);
    std::fprintf(stderr, "filled in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    db::Connection::setMain(&bench.connection);
    // The clock and the session are set before the window is made below.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());

    bench.window = std::make_unique<reports::Rep_LibCountInOutFrom>();
    bench.window->resize(900, 560);
    bench.window->show();
    // A date parameter is turned into the stored text form: QDate(2026, 12, 12) becomes
    // "2026-12-12 00:00:00". Other parameters use their plain text.
    for (const auto& statement : bench.window->statements()) {
        QList<QByteArray> params;
        for (const QVariant& p : statement.params)
            params << (p.typeId() == QMetaType::QDate
                           ? p.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8()
                           : p.toString().toUtf8());
        bench.statements.push_back({bench.connection.translate(statement.sql).toUtf8(), params});
    }
    // Opened read-only after fill, so it sees the committed rows. erp_f32 is registered on this
    // handle as well.
    sqlite3_open_v2(bench.file.toUtf8().constData(), &bench.raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);

    // Google Benchmark's flags are parsed only after setup, since the benchmarks registered above
    // read g.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Side by side, interleaved so that both see the same cache.
    const int rawRows = sqliteStatements();
    const int resultRows = windowStatistics();
    std::vector<double> raw, window;
    // Seven alternating single runs of each side, then the middle one of each sorted list, raw[3]
    // and window[3].
    for (int i = 0; i < 7; ++i) {
        raw.push_back(medianMilliseconds(sqliteStatements, 1));
        window.push_back(medianMilliseconds(windowStatistics, 1));
    }
    std::sort(raw.begin(), raw.end());
    std::sort(window.begin(), window.end());
    std::printf("\nthe three statements through the database layer: %.0f ms\n",
                medianMilliseconds(layerStatements, 3));
    // Example: raw 400 ms and window 560 ms give 1.40, which is OK, while 640 ms would give 1.60,
    // TOO SLOW, and exit 1.
    const double r = raw[raw.size() / 2], w = window[window.size() / 2];
    std::printf("\nmovement rows: %d, stock rows: %d; sqlite3 three statements: %.0f ms (%d rows); "
                "统计 in the window: %.0f ms (%d result rows); ratio %.2f (limit 1.50) %s\n",
                kMovements, kMaterials, r, rawRows, w, resultRows, w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");

    // Prints up to five result rows whose 当前库存 is zero.
    if (qEnvironmentVariableIsSet("ERP_BENCH_DEBUG")) {
        const auto& t = *bench.window->result();
        int shown = 0;
        for (int r = 0; r < t.rowCount() && shown < 5; ++r)
            if (t.value(r, QStringLiteral("当前库存")).toDouble() == 0) {
                ++shown;
                std::printf("no stock: %s %s %s\n",
                            qPrintable(t.value(r, QStringLiteral("仓库编号")).toString()),
                            qPrintable(t.value(r, QStringLiteral("物料编号")).toString()),
                            qPrintable(t.value(r, QStringLiteral("入库合计")).toString()));
            }
    }
    // The window is destroyed while the main connection is still set, and the main connection is
    // cleared before bench, which holds that connection, goes out of scope.
    sqlite3_close(bench.raw);
    bench.window.reset();
    db::Connection::setMain(nullptr);
    return w <= 1.5 * r ? 0 : 1;
}
