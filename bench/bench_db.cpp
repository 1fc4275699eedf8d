// Preparing a statement (quoting its values and the dialect rewrite) against running the
// key lookup it prepares, on the embedded database.
#include "db/Connection.h"
#include "db/Quote.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kLookup =
    QStringLiteral("Select TOP 1 * From dbo.Bas_物料信息表 Where (机构编号=%1) And (物料编号=%2)");

QString prepare(const db::Dialect& dialect, int i)
{
    return dialect.translate(
        kLookup.arg(db::quote(QStringLiteral("18")),
                    db::quote(QStringLiteral("M%1").arg(i % 10000, 6, 10, QLatin1Char('0')))));
}

struct Database
{
    QTemporaryDir dir;
    db::Connection c;
    Database()
    {
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.database = dir.filePath(QStringLiteral("bench.db"));
        s.createIfMissing = true;
        c.open(s);
        // the real tables, triggers and hints, as the program runs them
        db::Schema::standard().createTables(c);
        db::Transaction t(c);
        for (int i = 0; i < 10000; ++i)
            c.insert(QStringLiteral("Bas_物料信息表"),
                     {{QStringLiteral("机构编号"), QStringLiteral("18")},
                      {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'))},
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

void BM_PrepareStatement(benchmark::State& state)
{
    db::Dialect dialect(db::Backend::SQLite);
    dialect.setHints(db::defaultSchemaHints());
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(prepare(dialect, i++));
}
BENCHMARK(BM_PrepareStatement);

void BM_KeyLookup(benchmark::State& state)
{
    static Database database;
    std::vector<QString> prepared;
    for (int i = 0; i < 10000; ++i)
        prepared.push_back(prepare(database.c.dialect(), i));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(database.c.queryNative(prepared[i++ % prepared.size()]));
}
BENCHMARK(BM_KeyLookup);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
