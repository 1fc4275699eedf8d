// The key lookup a window sends most often, on 10,000 materials of the installed schema:
// through the database layer against the raw sqlite3 C API with a prepared statement and a
// bound value on the same file. Run both in one go and compare their times per lookup. The
// layer is measured twice: with the value bound, as the windows send their lookups, and with
// the value quoted into the text, as the older statements do.
#include "bench/Measure.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kMaterials = 10000;

QString materialNumber(int i)
{
    return QStringLiteral("M%1").arg(i % kMaterials, 6, 10, QLatin1Char('0'));
}

struct Database
{
    QTemporaryDir dir;
    db::Connection c;
    QString file;
    Database()
    {
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.database = dir.filePath(QStringLiteral("bench.db"));
        s.createIfMissing = true;
        file = s.database;
        c.open(s);
        // the real tables, triggers and hints, as the program runs them
        db::Schema::standard().createTables(c);
        db::Transaction t(c);
        for (int i = 0; i < kMaterials; ++i)
            c.insert(QStringLiteral("Bas_物料信息表"),
                     {{QStringLiteral("机构编号"), QStringLiteral("18")},
                      {QStringLiteral("物料编号"), materialNumber(i)},
                      {QStringLiteral("类别编号"), QStringLiteral("01")},
                      {QStringLiteral("仓库编号"), QStringLiteral("1801")},
                      {QStringLiteral("最高存量"), 500.0},
                      {QStringLiteral("参考销价"), 12.5},
                      {QStringLiteral("物料描述"), QStringLiteral("铝塑板 %1").arg(i)},
                      {QStringLiteral("规格"), QStringLiteral("1220*2440")},
                      {QStringLiteral("单位"), QStringLiteral("张")}});
        t.commit();
    }
};

Database& database()
{
    static Database d;
    return d;
}

// The statement as the older windows write it: a new value quoted into the text each time.
int layerLookup(int i)
{
    const db::RowSet rows =
        database().c.query(QStringLiteral("Select TOP 1 * From Bas_物料信息表 Where 物料编号=%1")
                               .arg(db::quote(materialNumber(i))));
    return rows.rowCount();
}

// The same lookup as the windows send it today: the value bound, the text the same each time.
int layerLookupBound(int i)
{
    static const QString statement = QStringLiteral("Select TOP 1 * From Bas_物料信息表 Where 物料编号=?");
    return database().c.query(statement, {materialNumber(i)}).rowCount();
}

void BM_KeyLookupThroughTheLayer(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(layerLookup(i++ * 7919));
}
BENCHMARK(BM_KeyLookupThroughTheLayer);

void BM_KeyLookupThroughTheLayerBound(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(layerLookupBound(i++ * 7919));
}
BENCHMARK(BM_KeyLookupThroughTheLayerBound);

// The same lookup by hand: prepared once, the value bound, every column of the row read.
struct RawLookup
{
    sqlite3* handle = nullptr;
    sqlite3_stmt* stmt = nullptr;
    RawLookup()
    {
        const QByteArray file = database().file.toUtf8();
        sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(handle, "SELECT * FROM Bas_物料信息表 WHERE 物料编号=? LIMIT 1", -1, &stmt,
                           nullptr);
    }
    ~RawLookup()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(handle);
    }
    qint64 find(int i)
    {
        const QByteArray key = materialNumber(i).toUtf8();
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        qint64 seen = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    seen += sqlite3_column_int64(stmt, c);
                    break;
                case SQLITE_FLOAT:
                    seen += qint64(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    seen += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_reset(stmt);
        return seen;
    }
};

void BM_KeyLookupRawSqlite(benchmark::State& state)
{
    RawLookup raw;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.find(i++ * 7919));
}
BENCHMARK(BM_KeyLookupRawSqlite);

// The dialect's rewrite of a statement seen for the first time (what a window pays once
// per statement shape).
void BM_TranslateStatement(benchmark::State& state)
{
    db::Dialect dialect(db::Backend::SQLite);
    dialect.setHints(db::defaultSchemaHints());
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dialect.translate(
            QStringLiteral("Select TOP 1 * From dbo.Bas_物料信息表 Where (机构编号=%1) And (物料编号=%2)")
                .arg(db::quote(QStringLiteral("18")), db::quote(materialNumber(i++)))));
}
BENCHMARK(BM_TranslateStatement);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Side by side, interleaved in rounds so that both see the same cache and the same load:
    // the processor time of the thread for a round of lookups each, the median of the rounds.
    constexpr int kRounds = 21, kPerRound = 4000;
    RawLookup raw;
    std::vector<double> layer, bound, direct;
    int key = 0;
    for (int round = 0; round < kRounds; ++round) {
        double a = bench::threadMicroseconds();
        for (int i = 0; i < kPerRound; ++i)
            benchmark::DoNotOptimize(layerLookup((key + i) * 7919));
        double b = bench::threadMicroseconds();
        layer.push_back((b - a) * 1000 / kPerRound);
        a = bench::threadMicroseconds();
        for (int i = 0; i < kPerRound; ++i)
            benchmark::DoNotOptimize(layerLookupBound((key + i) * 7919));
        b = bench::threadMicroseconds();
        bound.push_back((b - a) * 1000 / kPerRound);
        a = bench::threadMicroseconds();
        for (int i = 0; i < kPerRound; ++i)
            benchmark::DoNotOptimize(raw.find((key + i) * 7919));
        b = bench::threadMicroseconds();
        direct.push_back((b - a) * 1000 / kPerRound);
        key += kPerRound;
    }
    const double l = bench::median(layer), lb = bench::median(bound), r = bench::median(direct);
    std::printf(
        "\nkey lookup, median of %d interleaved rounds of %d (processor time): raw sqlite3 %.0f ns; through "
        "the layer with the value bound, as the windows send it, %.0f ns, ratio %.2f (limit 1.30) %s; with "
        "the "
        "value quoted into the text %.0f ns, ratio %.2f\n",
        kRounds, kPerRound, r, lb, lb / r, lb <= 1.3 * r ? "OK" : "TOO SLOW", l, l / r);
    return 0;
}
