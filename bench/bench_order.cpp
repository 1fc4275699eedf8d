// Saving a 99-line customer order through the order window's 保存, against the fewest raw
// statements that make the same writes in one transaction (the sqlite3 C API, statements
// prepared once). Both write into the same database file. The closing lines give the ratio
// and the statements one save sends for 1, 10 and 99 lines, counted by SQLite's own trace.
#include "bench/Measure.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "orders/Pro_EnterOrderForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// Lines in the timed order. The line numbers written as -01 to -99 use two digits, which this
// count fits.
constexpr int kLines = 99;
// The order number that the raw and connection saves write. clearOrders empties both order tables
// before each save, so the same number can be inserted again.
const QString kNumber = QStringLiteral("PA20261212001");

// Messages go nowhere: the save's notice would otherwise wait for a screen.
class Silent : public core::MessageService
{
public:
    // Keeps the last message so timed can print why a save failed.
    void show(Kind, const QString&, const QString& text) override { last = text; }
    // Answers yes to every question, so a confirmation never blocks or cancels a save.
    bool ask(const QString&, const QString&, Icon) override { return true; }
    void notice(const QString&, const QString&) override {}
    QString openFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString last;
};

// State shared by the free functions through g. main points g at its own local before any of those
// functions runs.
struct Bench
{
    QTemporaryDir dir;
    QString file;
    db::Connection connection;
    std::unique_ptr<orders::Pro_EnterOrderForm> window;
    sqlite3* raw = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    Silent messages;
    // Statements counted by the trace callback during one save.
    long statements = 0;
};

Bench* g = nullptr;

double quantity(int i)
{
    return 1.0 + (i % 7) * 0.5;
}
double price(int i)
{
    return 2.5 + (i % 5) * 0.1;
}
QString material(int i)
{
    return QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
}

void clearOrders()
{
    // Lines are deleted before headers. Every caller runs this outside the timed region.
    g->connection.exec(QStringLiteral("Delete From Pro_订货单子表"));
    g->connection.exec(QStringLiteral("Delete From Pro_订货单主表"));
}

// 新建, the client, and the lines as picking and typing leave them.
void enterOrder(int lines)
{
    orders::Pro_EnterOrderForm& w = *g->window;
    // Starts a fresh document each time, so the window is in entering state before the boxes are
    // filled.
    w.newDocument();
    // The client as its pick leaves it: the lookup box, the name and the shop.
    qobject_cast<core::LookupBox*>(w.box("客户编号"))
        ->setValue(QStringLiteral("C001"), QStringLiteral("华联超市"));
    qobject_cast<QLineEdit*>(w.box("客户名称"))->setText(QStringLiteral("华联超市"));
    qobject_cast<QLineEdit*>(w.box("店名"))->setText(QStringLiteral("城东店"));
    // Each line is appended and then filled cell by cell through the lines model, the way editing
    // the grid leaves it.
    core::LinesModel* m = w.lines();
    for (int i = 0; i < lines; ++i) {
        const int r = w.appendLine();
        m->setValue(r, QStringLiteral("制作内容"), QStringLiteral("喷绘写真 %1").arg(i));
        m->setValue(r, QStringLiteral("规格尺寸"), QStringLiteral("2m×1m"));
        m->setValue(r, QStringLiteral("单位"), QStringLiteral("平方"));
        m->setValue(r, QStringLiteral("工艺6"), material(i));
        m->setValue(r, QStringLiteral("物料编号"), material(i));
        m->setValue(r, QStringLiteral("数量"), quantity(i));
        m->setValue(r, QStringLiteral("单价"), price(i));
    }
}

bool windowSave()
{
    // Success is judged by the window leaving its entering state. A failed save leaves it
    // entering, with its message in messages.last.
    g->window->saveDocument();
    return !g->window->entering();
}

void bindText(sqlite3_stmt* s, int at, const QByteArray& v)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers pass temporaries, such as a line
    // number built in place, that die before the step.
    sqlite3_bind_text(s, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

// The same header and lines, the fewest statements: one transaction, two prepared inserts
// with the very columns and values the window writes.
bool rawSave()
{
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    const QByteArray number = kNumber.toUtf8();
    sqlite3_stmt* h = g->header;
    // The header carries the sum of all line amounts, computed from the same quantity and price
    // functions the lines use.
    double total = 0;
    for (int i = 0; i < kLines; ++i)
        total += quantity(i) * price(i);
    // Sixteen entries in the order of the header insert's columns. Entries 6, 7, 8 and 13 stay
    // empty because those columns are bound as numbers below.
    const QByteArray texts[] = {number,
                                "2026-12-12 00:00:00",
                                "2026-12-14 00:00:00",
                                "C001",
                                QStringLiteral("城东店").toUtf8(),
                                "",
                                {},
                                {},
                                {},
                                QStringLiteral("系统管理员").toUtf8(),
                                "",
                                "",
                                QStringLiteral("华联超市").toUtf8(),
                                {},
                                QStringLiteral("现金").toUtf8(),
                                "18"};
    // Index 6 is 总货款额 and takes the total. Indexes 7, 8 and 13 (收款比率, 预收款额, 已收金额) take 0, and
    // every other column takes its text.
    for (int c = 0; c < 16; ++c)
        if (c == 6)
            sqlite3_bind_double(h, c + 1, total);
        else if (c == 7 || c == 8 || c == 13)
            sqlite3_bind_double(h, c + 1, 0.0);
        else
            bindText(h, c + 1, texts[c]);
    bool ok = sqlite3_step(h) == SQLITE_DONE;
    // Reset after each step so the prepared statement can run again in the next save.
    sqlite3_reset(h);
    sqlite3_stmt* l = g->line;
    const QByteArray size = QStringLiteral("2m×1m").toUtf8(), unit = QStringLiteral("平方").toUtf8(),
                     state = QStringLiteral("没有").toUtf8();
    // Stops at the first failed insert. ok then selects ROLLBACK, so no partial order stays in the
    // file.
    for (int i = 0; i < kLines && ok; ++i) {
        const QByteArray m = material(i).toUtf8();
        bindText(l, 1, number);
        bindText(l, 2, (kNumber + QStringLiteral("-%1").arg(i + 1, 2, 10, QLatin1Char('0'))).toUtf8());
        bindText(l, 3, QStringLiteral("喷绘写真 %1").arg(i).toUtf8());
        bindText(l, 4, size);
        bindText(l, 5, "");
        bindText(l, 6, unit);
        sqlite3_bind_double(l, 7, quantity(i));
        sqlite3_bind_double(l, 8, price(i));
        sqlite3_bind_double(l, 9, quantity(i) * price(i));
        // Columns 10 to 15 (工艺1, 工艺2, 工艺3, 备注, 工艺4 and 工艺5) are written empty.
        for (int c = 10; c <= 15; ++c)
            bindText(l, c, "");
        // 工艺6 and 物料编号 both hold the material code, just as enterOrder sets them.
        bindText(l, 16, m);
        bindText(l, 17, m);
        bindText(l, 18, state);
        ok = sqlite3_step(l) == SQLITE_DONE;
        sqlite3_reset(l);
    }
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// The same rows through the program's connection, one insert after the other as a save
// sends them: what the database layer costs, apart from the window.
bool connectionSave()
{
    db::Connection& c = g->connection;
    // The transaction groups all 100 inserts so they commit once, at t.commit().
    db::Transaction t(c);
    c.insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), kNumber},
                                                {QStringLiteral("机构编号"), "18"},
                                                {QStringLiteral("填单日期"), QDate(2026, 12, 12)},
                                                {QStringLiteral("交活日期"), QDate(2026, 12, 14)},
                                                {QStringLiteral("客户编号"), "C001"},
                                                {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                                                {QStringLiteral("店名"), QStringLiteral("城东店")},
                                                {QStringLiteral("制单人"), QStringLiteral("系统管理员")},
                                                {QStringLiteral("总货款额"), 0.0},
                                                {QStringLiteral("结算方式"), QStringLiteral("现金")}});
    for (int i = 0; i < kLines; ++i)
        c.insert(QStringLiteral("Pro_订货单子表"),
                 {{QStringLiteral("订单编号"), kNumber},
                  {QStringLiteral("生产单号"),
                   kNumber + QStringLiteral("-%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("物料编号"), material(i)},
                  {QStringLiteral("制作内容"), QStringLiteral("喷绘写真 %1").arg(i)},
                  {QStringLiteral("规格尺寸"), QStringLiteral("2m×1m")},
                  {QStringLiteral("单位"), QStringLiteral("平方")},
                  {QStringLiteral("数量"), quantity(i)},
                  {QStringLiteral("单价"), price(i)},
                  {QStringLiteral("金额"), quantity(i) * price(i)},
                  {QStringLiteral("工艺6"), material(i)},
                  {QStringLiteral("状态"), QStringLiteral("没有")}});
    t.commit();
    return true;
}

void BM_RawSqliteOrderSave(benchmark::State& state)
{
    for (auto _ : state) {
        // Clearing the tables is paused out of the timing, so only the insert work is measured.
        state.PauseTiming();
        clearOrders();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rawSave());
    }
}
BENCHMARK(BM_RawSqliteOrderSave)->Unit(benchmark::kMicrosecond);

void BM_OrderWindowSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing and entering the 99 lines are both excluded, so only saveDocument is timed.
        clearOrders();
        enterOrder(kLines);
        state.ResumeTiming();
        benchmark::DoNotOptimize(windowSave());
    }
}
BENCHMARK(BM_OrderWindowSave)->Unit(benchmark::kMicrosecond);

// Wall and processor time of one save: the machine is shared, and processor time is what
// the save itself costs whatever else runs.
struct Timing
{
    double wall, cpu;
};

// Preparation happens outside the measurement. Wall time comes from steady_clock and processor
// time from this thread, both taken around the single save call.
Timing timed(bool (*save)(), bool window)
{
    clearOrders();
    if (window)
        enterOrder(kLines);
    const double cpu = bench::threadMicroseconds();
    const auto a = std::chrono::steady_clock::now();
    // A failure is reported but still timed and returned, so a failed run shows on stderr instead
    // of aborting the series.
    if (!save())
        std::fprintf(stderr, "save failed: %s\n", qPrintable(g->messages.last));
    return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count(),
            bench::threadMicroseconds() - cpu};
}

// SQLITE_TRACE_STMT callback: p is the statement and text its SQL. Returning 0 is what the trace
// interface expects.
int countStatements(unsigned, void*, void* p, void* text)
{
    // Statements a trigger runs report themselves as comments; only the save's own count.
    if (text && static_cast<const char*>(text)[0] != '-') {
        // Counted once per statement start, before the statement runs.
        ++g->statements;
        if (qEnvironmentVariableIsSet("ERP_BENCH_SHOW_STATEMENTS"))
            std::fprintf(stderr, "  %s\n", sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p)));
    }
    return 0;
}

long statementsOfASave(int lines)
{
    clearOrders();
    enterOrder(lines);
    // Reset after enterOrder, so statements sent while the order was typed in do not count.
    g->statements = 0;
    windowSave();
    return g->statements;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    g = &bench;
    core::MessageService::install(&bench.messages);
    bench.file = bench.dir.filePath(QStringLiteral("bench.db"));
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.database = bench.file;
    s.createIfMissing = true;
    bench.connection.open(s);
    db::Schema::standard().createTables(bench.connection);
    // A permission row for user 180001 on 订货单录入 with 新建 set. That user is the one signed in below.
    bench.connection.exec(QStringLiteral(
        "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建) Values ('180001', '订货单录入', 1)"));
    db::Connection::setMain(&bench.connection);
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    // Created only after the main connection, the clock and the session are set.
    bench.window = std::make_unique<orders::Pro_EnterOrderForm>();

    sqlite3_open(bench.file.toUtf8().constData(), &bench.raw);
    // The schema's single-precision triggers call it, as on the program's connection, which
    // runs with the same journal settings.
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);
    // Waits up to 10 s for a lock instead of failing at once, since the program's connection
    // writes to the same file.
    sqlite3_busy_timeout(bench.raw, 10000);
    // WAL and synchronous=NORMAL match the journal settings of the program's connection, so commit
    // costs are comparable.
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        bench.raw,
        "INSERT INTO Pro_订货单主表 (订单编号,填单日期,交活日期,客户编号,店名,付款方式,总货款额,收款比率,"
        "预收款额,制单人,收款帐号,备注,客户名称,已收金额,结算方式,机构编号) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &bench.header, nullptr);
    sqlite3_prepare_v2(
        bench.raw,
        "INSERT INTO Pro_订货单子表 (订单编号,生产单号,制作内容,规格尺寸,材料,单位,数量,单价,金额,工艺1,"
        "工艺2,工艺3,备注,工艺4,工艺5,工艺6,物料编号,状态) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &bench.line, nullptr);
    // Both inserts must prepare. A missing table or column stops the run with exit code 2 before
    // any timing.
    if (!bench.header || !bench.line) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(bench.raw));
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    // Runs the Google Benchmark timings first. The side-by-side series below decides the exit
    // code.
    benchmark::RunSpecifiedBenchmarks();

    // Side by side, interleaved so that both see the same cache and the same disk.
    std::vector<double> rawWall, rawCpu, windowWall, windowCpu, connectionCpu;
    // Each round times a raw, a window and a connection save back to back. 31 rounds give an odd
    // count, so the median is a single middle sample.
    for (int i = 0; i < 31; ++i) {
        const Timing r = timed(rawSave, false), w = timed(windowSave, true);
        connectionCpu.push_back(timed(connectionSave, false).cpu);
        rawWall.push_back(r.wall);
        rawCpu.push_back(r.cpu);
        windowWall.push_back(w.wall);
        windowCpu.push_back(w.cpu);
    }
    // The limit is checked on processor-time medians, so load from other processes matters less.
    const double r = bench::median(rawCpu), w = bench::median(windowCpu);

    // The program's connection is the only one Qt holds here; its SQLite handle takes the trace.
    const QSqlDatabase qt = QSqlDatabase::database(QSqlDatabase::connectionNames().value(0), false);
    // The Qt SQLite driver's handle is a QVariant holding a sqlite3*. data() points at that
    // pointer, which is dereferenced to get the handle.
    auto* handle = *static_cast<sqlite3* const*>(qt.driver()->handle().data());
    // Tracing is on only for the three counting saves and is switched off straight after, so the
    // timed runs above were untraced.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, countStatements, nullptr);
    const long one = statementsOfASave(1), ten = statementsOfASave(10), full = statementsOfASave(kLines);
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // Linear means exactly one extra statement per line. If one line sends 5, ten lines must send
    // 14 and 99 lines must send 103.
    const bool linear = ten - one == 9 && full - one == kLines - 1;

    std::printf(
        "\n%d-line order, median of 31 (wall; processor): raw sqlite3 %.0f us; %.0f us; order window 保存 "
        "%.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
        kLines, bench::median(rawWall), r, bench::median(windowWall), w,
        bench::median(windowWall) / bench::median(rawWall), w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
    std::printf(
        "the same rows inserted one by one through db::Connection: %.0f us processor time (%.2f of raw)\n",
        bench::median(connectionCpu), bench::median(connectionCpu) / r);
    // one - 1 is the fixed part of a save: every statement besides the one per line.
    std::printf("statements one save sends: 1 line %ld, 10 lines %ld, 99 lines %ld (%ld + lines) %s\n", one,
                ten, full, one - 1, linear ? "OK" : "GROWS TOO FAST");
    sqlite3_finalize(bench.header);
    sqlite3_finalize(bench.line);
    sqlite3_close(bench.raw);
    // The window goes before the main connection is cleared. The message service is uninstalled
    // because its Silent dies with bench.
    bench.window.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    return w <= 1.5 * r && linear ? 0 : 1;
}
