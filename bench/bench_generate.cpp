// Generating the production notes of an approved 99-line order through the generation
// window's 生成, against the fewest raw statements that make the same writes in one
// transaction (the sqlite3 C API, statements prepared once): the guarded update of the
// order's flag and one insert per note. Both write into the same database file.
#include "bench/Measure.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "production/Pro_BuilderOrderForm.h"

#include <QApplication>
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

// noteNumber pads to two digits, so 99 lines use every suffix from 01 to 99.
constexpr int kLines = 99;
const QString kOrder = QStringLiteral("PA20261212001");

// Stands in for the dialogs: questions are answered yes, file pickers return nothing, and the last
// message is kept for timed's report.
class Silent : public core::MessageService
{
public:
    void show(Kind, const QString&, const QString& text) override { last = text; }
    bool ask(const QString&, const QString&, Icon) override { return true; }
    void notice(const QString&, const QString&) override {}
    QString openFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString last;
};

// flag and note are the only two raw statements, prepared once in main on a second handle to the
// layer's file.
struct Bench
{
    QTemporaryDir dir;
    QString file;
    db::Connection connection;
    std::unique_ptr<production::Pro_BuilderOrderForm> window;
    sqlite3* raw = nullptr;
    sqlite3_stmt* flag = nullptr;
    sqlite3_stmt* note = nullptr;
    Silent messages;
};

// Set by main to its local Bench and read by every helper, so no helper may run before that.
Bench* g = nullptr;

// Numbers from 1: i=0 gives -01 and i=98 gives -99.
QString noteNumber(int i)
{
    return kOrder + QStringLiteral("-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}
// Cycles through 1.0 to 4.0 in steps of 0.5, so i=3 gives 2.5.
double quantity(int i)
{
    return 1.0 + (i % 7) * 0.5;
}
// Cycles through 2.5 to 2.9, so i=3 gives 2.8 and the line's 金额 is 2.5*2.8=7.
double price(int i)
{
    return 2.5 + (i % 5) * 0.1;
}

// The order is approved (审批标志 1) and not yet generated (生成标志 0), which is exactly the state the
// raw flag update requires.
void addOrder()
{
    db::Connection& c = g->connection;
    c.insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), kOrder},
                                                {QStringLiteral("机构编号"), "18"},
                                                {QStringLiteral("填单日期"), QDate(2026, 12, 12)},
                                                {QStringLiteral("交活日期"), QDate(2026, 12, 14)},
                                                {QStringLiteral("客户编号"), "C001"},
                                                {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                                                {QStringLiteral("制单人"), QStringLiteral("系统管理员")},
                                                {QStringLiteral("备注"), QStringLiteral("加急")},
                                                {QStringLiteral("审批标志"), 1},
                                                {QStringLiteral("生成标志"), 0}});
    // Each line already carries the note number that generation writes, and rawGenerate binds the
    // same noteNumber values.
    for (int i = 0; i < kLines; ++i)
        c.insert(QStringLiteral("Pro_订货单子表"),
                 {{QStringLiteral("订单编号"), kOrder},
                  {QStringLiteral("生产单号"), noteNumber(i)},
                  {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'))},
                  {QStringLiteral("制作内容"), QStringLiteral("喷绘写真 %1").arg(i)},
                  {QStringLiteral("规格尺寸"), QStringLiteral("2m×1m")},
                  {QStringLiteral("材料"), QStringLiteral("喷绘部")},
                  {QStringLiteral("单位"), QStringLiteral("平方")},
                  {QStringLiteral("数量"), quantity(i)},
                  {QStringLiteral("单价"), price(i)},
                  {QStringLiteral("金额"), quantity(i) * price(i)},
                  {QStringLiteral("工艺1"), QStringLiteral("裁切")},
                  {QStringLiteral("工艺2"), QStringLiteral("覆膜")}});
}

// The order back to approved and not generated, its notes gone.
void reset()
{
    // Without this, the second run would meet notes that already exist.
    g->connection.exec(QStringLiteral("Delete From Pro_生产单主表"));
    // Without this, the guarded flag update would change no row and rawGenerate would fail.
    g->connection.exec(QStringLiteral("Update Pro_订货单主表 Set 生成标志=0"));
}

bool windowGenerate()
{
    return g->window->generate();
}

void bindText(sqlite3_stmt* s, int at, const QByteArray& v)
{
    sqlite3_bind_text(s, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

// The flag update must change exactly one row. sqlite3_changes counts the rows of the last
// statement on this handle, so an order that is already generated gives 0, no notes, and a
// rollback.
bool rawGenerate()
{
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    const QByteArray order = kOrder.toUtf8();
    bindText(g->flag, 1, order);
    bool ok = sqlite3_step(g->flag) == SQLITE_DONE && sqlite3_changes(g->raw) == 1;
    sqlite3_reset(g->flag);
    sqlite3_stmt* n = g->note;
    // Values that are the same for every note are converted once per call; only the note and
    // material numbers are rebuilt for each line.
    const QByteArray day = "2026-12-12 00:00:00", due = "2026-12-14 00:00:00", client = "C001",
                     clerk = QStringLiteral("系统管理员").toUtf8(), size = QStringLiteral("2m×1m").toUtf8(),
                     unit = QStringLiteral("平方").toUtf8(), dept = QStringLiteral("喷绘部").toUtf8(),
                     cut = QStringLiteral("裁切").toUtf8(), film = QStringLiteral("覆膜").toUtf8(),
                     none = QStringLiteral("没有").toUtf8(), remark = QStringLiteral("加急").toUtf8();
    for (int i = 0; i < kLines && ok; ++i) {
        // The UTF-8 temporary dies after the call; SQLITE_TRANSIENT has SQLite copy it first.
        bindText(n, 1, noteNumber(i).toUtf8());
        bindText(n, 2, day);
        bindText(n, 3, due);
        bindText(n, 4, order);
        bindText(n, 5, client);
        bindText(n, 6, QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
        bindText(n, 7, size);
        sqlite3_bind_double(n, 8, quantity(i));
        sqlite3_bind_double(n, 9, price(i));
        bindText(n, 10, clerk);
        bindText(n, 11, "18");
        bindText(n, 12, cut);
        bindText(n, 13, film);
        bindText(n, 14, "");
        bindText(n, 15, dept);
        bindText(n, 16, unit);
        // Parameters 17 to 22 are the six flag columns from 完成标志 to 送货标志, all 0.
        for (int c = 17; c <= 22; ++c)
            sqlite3_bind_int(n, c, 0);
        // The two status columns, 入库状态 and 送货状态, both get the same text.
        bindText(n, 23, none);
        bindText(n, 24, none);
        bindText(n, 25, "");
        bindText(n, 26, remark);
        // A failed insert ends the loop through its condition, and the transaction is rolled back.
        ok = sqlite3_step(n) == SQLITE_DONE;
        sqlite3_reset(n);
    }
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// reset runs with the timer paused, so only the generation is measured.
void BM_RawSqliteGenerate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rawGenerate());
    }
}
BENCHMARK(BM_RawSqliteGenerate)->Unit(benchmark::kMicrosecond);

void BM_GenerationWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(windowGenerate());
    }
}
BENCHMARK(BM_GenerationWindow)->Unit(benchmark::kMicrosecond);

struct Timing
{
    double wall, cpu;
};

// reset runs before either clock starts. A failure is printed but its timing is still returned and
// counted.
Timing timed(bool (*generate)())
{
    reset();
    const double cpu = bench::threadMicroseconds();
    const auto a = std::chrono::steady_clock::now();
    if (!generate())
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(g->messages.last));
    return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count(),
            bench::threadMicroseconds() - cpu};
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the window run without a display.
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
    db::Connection::setMain(&bench.connection);
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    addOrder();
    bench.window = std::make_unique<production::Pro_BuilderOrderForm>();
    // The order number is passed under the key open once, before any run; later runs after reset
    // do not pass it again.
    bench.window->applyExtras({{QStringLiteral("open"), kOrder}});

    sqlite3_open(bench.file.toUtf8().constData(), &bench.raw);
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);
    // With two connections on one file, a lock held by the other one waits up to 10 s instead of
    // failing with SQLITE_BUSY.
    sqlite3_busy_timeout(bench.raw, 10000);
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        bench.raw,
        "UPDATE Pro_订货单主表 SET 生成标志=1 WHERE 订单编号=? AND 机构编号='18' AND 审批标志=1 AND "
        "生成标志=0",
        -1, &bench.flag, nullptr);
    sqlite3_prepare_v2(
        bench.raw,
        "INSERT INTO Pro_生产单主表 "
        "(生产单号,单据日期,交货日期,订单编号,客户编号,物料编号,成品规格,订单数量,单价,"
        "制单员,机构编号,版类,色相确认,成品形状,材料,单位,完成标志,审批标志,通过标志,领料标志,入库标志,"
        "送货标志,"
        "入库状态,送货状态,备注,特别要求) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &bench.note, nullptr);
    // A failed prepare leaves the statement pointer null. The error reported is the handle's last
    // one, and main exits with 2.
    if (!bench.flag || !bench.note) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(bench.raw));
        return 2;
    }
    // The benchmark library runs first. The side-by-side rounds below then run on the same window
    // and handle.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::vector<double> rawWall, rawCpu, windowWall, windowCpu;
    // 31 fixed rounds, raw then window in each, so both see the same cache and load.
    for (int i = 0; i < 31; ++i) {
        const Timing r = timed(rawGenerate), w = timed(windowGenerate);
        rawWall.push_back(r.wall);
        rawCpu.push_back(r.cpu);
        windowWall.push_back(w.wall);
        windowCpu.push_back(w.cpu);
    }
    // Only processor time decides the verdict; with raw at 2000 us, the window may take up to 3000
    // us.
    const double r = bench::median(rawCpu), w = bench::median(windowCpu);
    std::printf(
        "\n%d-line order generated, median of 31 (wall; processor): raw sqlite3 %.0f us; %.0f us; "
        "generation window 生成 %.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
        kLines, bench::median(rawWall), r, bench::median(windowWall), w,
        bench::median(windowWall) / bench::median(rawWall), w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
    // Statements are finalized before their handle closes. The window goes before the main
    // connection and message service are unset.
    sqlite3_finalize(bench.flag);
    sqlite3_finalize(bench.note);
    sqlite3_close(bench.raw);
    bench.window.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    // A slow result exits with 1, so a calling script can fail on it.
    return w <= 1.5 * r ? 0 : 1;
}
