// The key lookup a window sends most often, on 10,000 materials of the installed schema:
// through the database layer against the raw sqlite3 C API with a prepared statement and a
// bound value on the same file. Run both in one go and compare their times per lookup.
#include "db/Connection.h"
#include "db/Quote.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// The statement as a window writes it: a new value quoted into the text each time.
void BM_KeyLookupThroughTheLayer(benchmark::State& state)
{
    Database& d = database();
    int i = 0;
    for (auto _ : state) {
        const db::RowSet rows =
            d.c.query(QStringLiteral("Select TOP 1 * From Bas_物料信息表 Where 物料编号=%1")
                          .arg(db::quote(materialNumber(i++ * 7919))));
        benchmark::DoNotOptimize(rows.rowCount());
    }
}
BENCHMARK(BM_KeyLookupThroughTheLayer);

// The same lookup by hand: prepared once, the value bound, every column of the row read.
void BM_KeyLookupRawSqlite(benchmark::State& state)
{
    const QByteArray file = database().file.toUtf8();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT * FROM Bas_物料信息表 WHERE 物料编号=? LIMIT 1", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray key = materialNumber(i++ * 7919).toUtf8();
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
        benchmark::DoNotOptimize(seen);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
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
    return 0;
}
