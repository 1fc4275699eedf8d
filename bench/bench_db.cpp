// Preparing a statement (quoting its values and the dialect rewrite) against running the
// key lookup it prepares, on the embedded database.
#include "db/Connection.h"
#include "db/Quote.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kLookup = QStringLiteral("Select TOP 1 * From dbo.Bas_物料信息表 Where (机构编号=%1) And (物料编号=%2)");

QString prepare(const db::Dialect& dialect, int i)
{
    return dialect.translate(
        kLookup.arg(db::quote(QStringLiteral("18")), db::quote(QStringLiteral("M%1").arg(i % 10000, 6, 10, QLatin1Char('0')))));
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
        c.execNative(QStringLiteral("CREATE TABLE Bas_物料信息表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 机构编号 varchar(2), "
                                    "物料编号 varchar(20), 物料描述 varchar(100), 规格 varchar(50), 单位 varchar(10))"));
        c.execNative(QStringLiteral("CREATE UNIQUE INDEX UX_物料编号 ON Bas_物料信息表 (物料编号)"));
        db::Transaction t(c);
        for (int i = 0; i < 10000; ++i)
            c.insert(QStringLiteral("Bas_物料信息表"),
                     {{QStringLiteral("机构编号"), QStringLiteral("18")},
                      {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {QStringLiteral("物料描述"), QStringLiteral("铝塑板 %1").arg(i)},
                      {QStringLiteral("规格"), QStringLiteral("1220*2440")},
                      {QStringLiteral("单位"), QStringLiteral("张")}});
        t.commit();
    }
};

void BM_PrepareStatement(benchmark::State& state)
{
    db::Dialect dialect(db::Backend::SQLite);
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
