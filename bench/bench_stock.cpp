// Booking a 100-line inbound note and a 100-line outbound note through the stock ledger,
// against the fewest raw statements that make the same writes in one transaction: the
// sqlite3 C API with prepared statements, and libpq on PostgreSQL when ERP_TEST_PG_HOST
// names a server (as the tests do). The closing table gives ledger time / raw time.
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "core/services/StockLedger.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#ifdef ERP_BENCH_LIBPQ
#include <libpq-fe.h>
#endif

namespace {

constexpr int kLines = 100;
const QString kOrganisation = QStringLiteral("18");
const QString kWarehouse = QStringLiteral("1801");
const QString kToday = QStringLiteral("2026-12-12 00:00:00");

// Pads the index to three digits: i = 7 gives "B007" and i = 99 gives "B099". fill, note and
// rawLines all name materials through this function, so every line of a note meets a stock row
// that already exists.
QString material(int i)
{
    return QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
}
// Cycles through seven values in steps of 0.5: i = 0 gives 1.0, i = 6 gives 4.0, and i = 7 starts
// again at 1.0.
double quantity(int i)
{
    return 1.0 + (i % 7) * 0.5;
}
// Cycles through five values: i = 3 gives 2.8 and i = 5 gives 2.5 again.
double price(int i)
{
    return 2.5 + (i % 5) * 0.1;
}

// Gives the ledger the same lines, in the same order, that rawLines gives the raw statements, so
// both sides write the same figures. The type and number texts also match the ones bound by
// rawSqlite and rawPostgres.
stock::Document note(bool inbound)
{
    stock::Document d{inbound ? stock::Writer::InLibraryNote : stock::Writer::OutLibraryNote,
                      inbound ? QStringLiteral("IL20261212001") : QStringLiteral("OL20261212001"),
                      inbound ? QStringLiteral("101") : QStringLiteral("203"),
                      QDate(2026, 12, 12),
                      {}};
    for (int i = 0; i < kLines; ++i)
        d.lines.push_back({material(i), kWarehouse, quantity(i), price(i), 1e9});
    return d;
}

// An unset variable gives an empty string. main uses an empty ERP_TEST_PG_HOST to leave PostgreSQL
// out entirely.
QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// One database with the real tables and triggers, 100 materials and their stock rows.
void fill(db::Connection& c)
{
    // The tables and their triggers have to exist before the inserts below, because the stock rows
    // go through the schema's triggers.
    db::Schema::standard().createTables(c);
    db::Transaction t(c);
    for (int i = 0; i < kLines; ++i) {
        c.insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), kOrganisation},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("仓库编号"), kWarehouse}});
        // The stock rows start at a cost of 100000 × 2.5 = 250000. An outbound line takes at most
        // 4.0 of a material, so one material's stock lasts 25,000 outbound bookings before it
        // reaches zero.
        c.insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), kOrganisation},
                                                    {QStringLiteral("仓库编号"), kWarehouse},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("实有库存"), 100000.0},
                                                    {QStringLiteral("库存成本"), 250000.0},
                                                    {QStringLiteral("平均成本"), 2.5}});
    }
    t.commit();
}

// The port is appended to the host only when it is set: host "db" and port 5433 give the server
// "db:5433". With no port, the server is the host alone.
db::ConnectionSettings postgresSettings(const QString& database)
{
    db::ConnectionSettings s;
    s.backend = db::Backend::PostgreSQL;
    s.server = env("ERP_TEST_PG_HOST");
    if (!env("ERP_TEST_PG_PORT").isEmpty())
        s.server += QLatin1Char(':') + env("ERP_TEST_PG_PORT");
    s.login = env("ERP_TEST_PG_USER");
    s.password = env("ERP_TEST_PG_PASSWORD");
    s.database = database;
    return s;
}

// The databases of the run: made on first use, removed at the end.
struct Databases
{
    // Holds the SQLite files of the run. It is removed when the static Databases is destroyed.
    QTemporaryDir dir;
    // The names of every PostgreSQL database that make created, so that dropAll can drop each one.
    std::vector<QString> postgres;
    // A connection to the "postgres" database, opened by the first PostgreSQL make. It issues
    // CREATE DATABASE and DROP DATABASE.
    std::unique_ptr<db::Connection> admin;
    // One connection per backend, kept across repetitions and across both directions. Each
    // backend's ledger database is therefore made and filled only once.
    std::map<db::Backend, std::unique_ptr<db::Connection>> ledger;
    sqlite3* rawSqlite = nullptr;
#ifdef ERP_BENCH_LIBPQ
    PGconn* rawPostgres = nullptr;
#endif

    // Makes a new database and fills it, then returns settings the caller opens itself. The
    // filling connection closes when this function returns. For SQLite, the name "raw" becomes
    // raw.db in the temporary directory. For PostgreSQL, the process id goes into the name: pid
    // 4242 and "raw_pg" give erp_bench_4242_raw_pg, so concurrent runs don't collide.
    db::ConnectionSettings make(db::Backend backend, const char* name)
    {
        db::ConnectionSettings s;
        if (backend == db::Backend::SQLite) {
            s.backend = backend;
            s.database = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".db"));
            s.createIfMissing = true;
        } else {
            if (!admin) {
                admin = std::make_unique<db::Connection>();
                admin->open(postgresSettings(QStringLiteral("postgres")));
            }
            const QString db =
                QStringLiteral("erp_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(name);
            // PostgreSQL accepts an encoding that differs from the template's only when the
            // template is template0.
            admin->execNative(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(db));
            postgres.push_back(db);
            s = postgresSettings(db);
        }
        db::Connection c;
        c.open(s);
        fill(c);
        return s;
    }
    // Closes every connection to the benchmark databases before dropping them, because PostgreSQL
    // refuses to drop a database that still has sessions. sqlite3_close with a null handle is a
    // harmless no-op.
    void dropAll()
    {
        ledger.clear();
        sqlite3_close(rawSqlite);
        rawSqlite = nullptr;
#ifdef ERP_BENCH_LIBPQ
        if (rawPostgres)
            PQfinish(rawPostgres);
        rawPostgres = nullptr;
#endif
        // postgres is non-empty only after a PostgreSQL make, and that make has already opened
        // admin.
        for (const QString& db : postgres)
            admin->execNative(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db));
        postgres.clear();
        // closed here, while the driver's registry is still there: not at exit, after it
        admin.reset();
    }
};

Databases& databases()
{
    // Constructed on the first call. main calls dropAll explicitly instead of leaving cleanup to
    // static destruction.
    static Databases d;
    return d;
}

// ---- through the ledger -------------------------------------------------------------

void throughLedger(benchmark::State& state, db::Backend backend, bool inbound)
{
    // operator[] creates an empty slot on first use. The opened connection then serves every later
    // run of this backend, inbound and outbound alike, against the same stock rows.
    auto& c = databases().ledger[backend];
    if (!c) {
        c = std::make_unique<db::Connection>();
        c->open(databases().make(backend, backend == db::Backend::SQLite ? "ledger" : "ledger_pg"));
    }
    // Built outside the timed loop, so only the booking and the commit are measured.
    const stock::Document document = note(inbound);
    stock::StockLedger ledger(*c);
    // Each iteration books all 100 lines in its own transaction and commits it. The same note
    // number is booked again on every iteration.
    for (auto _ : state) {
        db::Transaction save(*c);
        benchmark::DoNotOptimize(ledger.book(document));
        save.commit();
    }
    // Counted per line, so the reported rate is lines per second rather than notes per second.
    state.SetItemsProcessed(state.iterations() * kLines);
}

// ---- the raw statements -------------------------------------------------------------

// The stock row and the movement row of one line in two statements: the new figures are
// worked out by the database, and the movement row copies them from the stock row.
const char* rawUpdate(bool inbound)
{
    // In an UPDATE, every SET expression sees the row's old values, which is why the average is
    // worked out from 实有库存 ± $1 rather than from the new column. Example, inbound: stock 100000 at
    // cost 250000, with $1 = 2 and $2 = 5.4, gives 100002 and 250005.4, averaging 2.5. When the
    // new quantity is zero, inbound sets the average to 0, while outbound keeps the old average.
    return inbound
               ? "UPDATE Lib_库存信息表 SET 实有库存 = 实有库存 + $1, 库存成本 = 库存成本 + $2, "
                 "平均成本 = CASE WHEN 实有库存 + $1 <> 0 THEN (库存成本 + $2) / (实有库存 + $1) ELSE 0 END "
                 "WHERE 机构编号 = $3 AND 物料编号 = $4"
               : "UPDATE Lib_库存信息表 SET 实有库存 = 实有库存 - $1, 库存成本 = 库存成本 - $2, "
                 "平均成本 = CASE WHEN 实有库存 - $1 <> 0 THEN (库存成本 - $2) / (实有库存 - $1) ELSE "
                 "平均成本 END "
                 "WHERE 机构编号 = $3 AND 物料编号 = $4";
}
// The SELECT reads the stock row after rawUpdate has changed it in the same transaction, so 当时库存
// and 库存金额 hold the new figures. It must therefore run after the update for each line. $4 and $5
// fill the inbound columns for inbound notes and the outbound columns otherwise, and the other
// pair gets zeros.
const char* rawMovement(bool inbound)
{
    return inbound ? "INSERT INTO Lib_库存变动表 (机构编号, 仓库编号, 物料编号, 单据日期, 创建日期, "
                     "入库数量, 入库单价, "
                     "出库数量, 出库单价, 类型编号, 对应单号, 单据类型, 当时库存, 库存金额, 创建人) "
                     "SELECT 机构编号, $1, 物料编号, $2, $3, $4, $5, 0, 0, $6, $7, '入库单', 实有库存, "
                     "库存成本, $8 "
                     "FROM Lib_库存信息表 WHERE 机构编号 = $9 AND 物料编号 = $10"
                   : "INSERT INTO Lib_库存变动表 (机构编号, 仓库编号, 物料编号, 单据日期, 创建日期, "
                     "入库数量, 入库单价, "
                     "出库数量, 出库单价, 类型编号, 对应单号, 单据类型, 当时库存, 库存金额, 创建人) "
                     "SELECT 机构编号, $1, 物料编号, $2, $3, 0, 0, $4, $5, $6, $7, '出库单', 实有库存, "
                     "库存成本, $8 "
                     "FROM Lib_库存信息表 WHERE 机构编号 = $9 AND 物料编号 = $10";
}

// The text parameters of one line's two statements, in the order of their placeholders.
struct RawLine
{
    // The text forms are what libpq sends. q, m and p are the same values as doubles, which
    // sqlite3 binds directly.
    std::string quantity, amount, material, price;
    double q, m, p;
};
// The amount is rounded to four places, as in the ledger's figures: i = 2 gives quantity 2.0,
// price 2.7 and amount 5.4. %.17g prints enough digits for the text to parse back to the same
// double.
std::vector<RawLine> rawLines()
{
    std::vector<RawLine> out;
    // 40 characters is more than %.17g of any double needs.
    char q[40], m[40], p[40];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(q, sizeof q, "%.17g", quantity(i));
        std::snprintf(p, sizeof p, "%.17g", price(i));
        std::snprintf(m, sizeof m, "%.17g", core::roundTo(quantity(i) * price(i), 4));
        out.push_back({q, m, material(i).toStdString(), p, quantity(i),
                       core::roundTo(quantity(i) * price(i), 4), price(i)});
    }
    return out;
}

// Rounds a double to single precision and back, so 0.1 returns as the nearest float, slightly
// above 0.1. NULL stays NULL.
void sqliteF32(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, double(float(sqlite3_value_double(argv[0]))));
}

// SQLITE_DONE and SQLITE_ROW are normal results of sqlite3_step, not errors. Any other code throws
// with the connection's message, which main catches and reports.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void rawSqlite(benchmark::State& state, bool inbound)
{
    // A reference to the shared slot, so the handle opened here is the one dropAll closes.
    sqlite3*& db = databases().rawSqlite;
    if (!db) {
        const db::ConnectionSettings s = databases().make(db::Backend::SQLite, "raw");
        // Opened without SQLITE_OPEN_CREATE, because make has already created and filled the file.
        check(sqlite3_open_v2(s.database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        // the single-precision triggers of the schema call it, as on the program's connection
        sqlite3_create_function(db, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &sqliteF32,
                                nullptr, nullptr);
        // With a busy timeout, a locked database makes the call wait up to 10 s instead of failing
        // at once.
        sqlite3_busy_timeout(db, 10000);
        check(
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr),
            db);
    }
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* movement = nullptr;
    // Prepared once per benchmark run, outside the timed loop, and finalized after it. The
    // direction chooses which statement text is prepared.
    check(sqlite3_prepare_v2(db, rawUpdate(inbound), -1, &update, nullptr), db);
    check(sqlite3_prepare_v2(db, rawMovement(inbound), -1, &movement, nullptr), db);
    const std::vector<RawLine> lines = rawLines();
    const char* number = inbound ? "IL20261212001" : "OL20261212001";
    const char* type = inbound ? "101" : "203";
    const std::string today = kToday.toStdString();
    const std::string user = QStringLiteral("系统管理员").toStdString();
    const std::string organisation = kOrganisation.toStdString(), warehouse = kWarehouse.toStdString();
    // SQLITE_STATIC means sqlite3 keeps the pointer without copying. Every string bound this way
    // is a local of this function or a member of lines, and each outlives the loop.
    auto text = [](sqlite3_stmt* s, int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_STATIC);
    };
    for (auto _ : state) {
        // IMMEDIATE takes the write lock when the transaction begins, not at its first write.
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        for (const RawLine& l : lines) {
            sqlite3_bind_double(update, 1, l.q);
            sqlite3_bind_double(update, 2, l.m);
            text(update, 3, organisation);
            text(update, 4, l.material);
            check(sqlite3_step(update), db);
            // Resetting lets the statement run again. Bindings survive a reset, but every
            // parameter is bound afresh for each line anyway.
            sqlite3_reset(update);
            text(movement, 1, warehouse);
            text(movement, 2, today);
            text(movement, 3, today);
            // For an outbound note, these two values land in the outbound quantity and price
            // columns, because the statement text puts $4 and $5 there.
            sqlite3_bind_double(movement, 4, l.q);
            sqlite3_bind_double(movement, 5, l.p);
            sqlite3_bind_text(movement, 6, type, -1, SQLITE_STATIC);
            sqlite3_bind_text(movement, 7, number, -1, SQLITE_STATIC);
            text(movement, 8, user);
            text(movement, 9, organisation);
            text(movement, 10, l.material);
            check(sqlite3_step(movement), db);
            sqlite3_reset(movement);
        }
        // One commit per note, as with the ledger's Transaction, so both sides pay the same number
        // of syncs.
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    sqlite3_finalize(update);
    sqlite3_finalize(movement);
    state.SetItemsProcessed(state.iterations() * kLines);
}

#ifdef ERP_BENCH_LIBPQ
// The result is cleared before the throw. The message survives because it is read from the
// connection, not from the result.
void pgCheck(PGresult* r, PGconn* c)
{
    const ExecStatusType s = PQresultStatus(r);
    PQclear(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(c));
}

void rawPostgres(benchmark::State& state, bool inbound)
{
    PGconn*& pg = databases().rawPostgres;
    if (!pg) {
        const db::ConnectionSettings s = databases().make(db::Backend::PostgreSQL, "raw_pg");
        // each value quoted: an empty password must not take the next keyword as its value
        auto value = [](QString v) {
            return QLatin1Char('\'') +
                   v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                       .replace(QLatin1Char('\''), QStringLiteral("\\'")) +
                   QLatin1Char('\'');
        };
        const std::string conninfo =
            QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                .arg(value(env("ERP_TEST_PG_HOST")), value(env("ERP_TEST_PG_PORT")),
                     value(env("ERP_TEST_PG_USER")), value(env("ERP_TEST_PG_PASSWORD")), value(s.database))
                .toStdString();
        // PQconnectdb returns a connection object even when connecting fails, so success is judged
        // by PQstatus.
        pg = PQconnectdb(conninfo.c_str());
        if (PQstatus(pg) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(pg));
    }
    const char* update = inbound ? "in_update" : "out_update";
    const char* movement = inbound ? "in_movement" : "out_movement";
    // Prepared statements belong to the connection, which is kept across repetitions. Describing
    // the update's name tells whether this direction was prepared by an earlier run, since
    // preparing a name that already exists fails.
    PGresult* prepared = PQdescribePrepared(pg, update);
    const bool known = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!known) {
        // float8, varchar and timestamp: the figures are worked out in double precision
        const Oid updateTypes[] = {701, 701, 1043, 1043};
        // In placeholder order: the warehouse, the document date and creation date, quantity,
        // price, then type, number, user, organisation and material.
        const Oid movementTypes[] = {1043, 1114, 1114, 701, 701, 1043, 1043, 1043, 1043, 1043};
        pgCheck(PQprepare(pg, update, rawUpdate(inbound), 4, updateTypes), pg);
        pgCheck(PQprepare(pg, movement, rawMovement(inbound), 10, movementTypes), pg);
    }
    const std::vector<RawLine> lines = rawLines();
    const std::string today = kToday.toStdString(), user = QStringLiteral("系统管理员").toStdString();
    const std::string organisation = kOrganisation.toStdString(), warehouse = kWarehouse.toStdString();
    const char* number = inbound ? "IL20261212001" : "OL20261212001";
    const char* type = inbound ? "101" : "203";
    // Each PQexecPrepared is its own round trip to the server, so a note costs 200 round trips
    // plus BEGIN and COMMIT.
    for (auto _ : state) {
        pgCheck(PQexec(pg, "BEGIN"), pg);
        for (const RawLine& l : lines) {
            // Passing nullptr for lengths and formats sends every parameter as NUL-terminated
            // text. The server converts each value to the type declared at prepare time.
            const char* u[] = {l.quantity.c_str(), l.amount.c_str(), organisation.c_str(),
                               l.material.c_str()};
            pgCheck(PQexecPrepared(pg, update, 4, u, nullptr, nullptr, 0), pg);
            const char* m[] = {warehouse.c_str(),
                               today.c_str(),
                               today.c_str(),
                               l.quantity.c_str(),
                               l.price.c_str(),
                               type,
                               number,
                               user.c_str(),
                               organisation.c_str(),
                               l.material.c_str()};
            pgCheck(PQexecPrepared(pg, movement, 10, m, nullptr, nullptr, 0), pg);
        }
        pgCheck(PQexec(pg, "COMMIT"), pg);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
#endif

// Keeps the time of each run, to set the ledger beside the raw statements at the end.
class SideBySide : public benchmark::ConsoleReporter
{
public:
    // Per-iteration time is the accumulated time divided by iterations. With repetitions, the
    // iteration runs are stored first and overwritten as they come. Once a median arrives it
    // replaces them, and m_median then stops any later plain run of that name from overwriting it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions where there are several, else the one run.
        for (const Run& r : runs) {
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && r.iterations > 0) {
                // an aggregate keeps the median of the repetitions' totals, each of its iterations
                m_times[name] = {r.real_accumulated_time / double(r.iterations),
                                 r.cpu_accumulated_time / double(r.iterations)};
                m_median.insert(name);
            } else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !m_median.count(name)) {
                m_times[name] = {r.real_accumulated_time / double(r.iterations),
                                 r.cpu_accumulated_time / double(r.iterations)};
            }
        }
    }
    // A raw counterpart is found by swapping "/Ledger/" (8 characters) for "/Raw/":
    // "Inbound/Ledger/SQLite" pairs with "Inbound/Raw/SQLite" and prints as "Inbound SQLite". A
    // ledger run without a raw run, such as PostgreSQL built without libpq, prints no row. A ratio
    // above 1 means the ledger is slower.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // the client's processor time as well: the machine may be busy with other work
        std::printf("\n%-22s %12s %12s %8s %14s\n", "100-line note", "ledger (ms)", "raw (ms)", "ratio",
                    "ratio of CPU");
        for (const auto& [name, ledger] : m_times) {
            const auto at = name.find("/Ledger/");
            if (at == std::string::npos)
                continue;
            const std::string raw = name.substr(0, at) + "/Raw/" + name.substr(at + 8);
            if (!m_times.count(raw))
                continue;
            // Present, because the count check above has just passed.
            const Time r = m_times[raw];
            std::printf("%-22s %12.3f %12.3f %8.2f %14.2f\n",
                        (name.substr(0, at) + " " + name.substr(at + 8)).c_str(), ledger.real * 1e3,
                        r.real * 1e3, ledger.real / r.real, ledger.cpu / r.cpu);
        }
    }

private:
    // Stored per iteration in the benchmark's time unit of seconds, then multiplied by 1e3 when
    // printed under the ms headers.
    struct Time
    {
        double real = 0, cpu = 0;
    };
    std::map<std::string, Time> m_times;
    std::set<std::string> m_median;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The raw statements write this same user name literally as 创建人.
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), QDate(2026, 12, 12));
    // Unless told otherwise: repetitions run interleaved, so that the ledger and the raw
    // statements see the same moments of a shared machine, and the medians are compared.
    std::vector<char*> args(argv, argv + argc);
    // These strings are locals because args holds pointers into their buffers, which must stay
    // valid through Initialize.
    std::string repetitions = "--benchmark_repetitions=5",
                interleaving = "--benchmark_enable_random_interleaving=true";
    bool told = false;
    // rfind with position 0 tests for a prefix. Any --benchmark_repetitions given on the command
    // line turns off both defaults, interleaving included.
    for (int i = 1; i < argc; ++i)
        told = told || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!told) {
        args.push_back(repetitions.data());
        args.push_back(interleaving.data());
    }
    // A null pointer ends the array, as it ends argv, while count leaves it out.
    args.push_back(nullptr);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());

    for (bool inbound : {true, false}) {
        const std::string kind = inbound ? "Inbound" : "Outbound";
        benchmark::RegisterBenchmark((kind + "/Ledger/SQLite").c_str(), throughLedger, db::Backend::SQLite,
                                     inbound)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kind + "/Raw/SQLite").c_str(), rawSqlite, inbound)
            ->Unit(benchmark::kMillisecond);
        // Without a host, only the SQLite pairs run. Without libpq, the PostgreSQL ledger runs
        // alone and Finalize prints no row for it.
        if (!env("ERP_TEST_PG_HOST").isEmpty()) {
            benchmark::RegisterBenchmark((kind + "/Ledger/PostgreSQL").c_str(), throughLedger,
                                         db::Backend::PostgreSQL, inbound)
                ->Unit(benchmark::kMillisecond);
#ifdef ERP_BENCH_LIBPQ
            benchmark::RegisterBenchmark((kind + "/Raw/PostgreSQL").c_str(), rawPostgres, inbound)
                ->Unit(benchmark::kMillisecond);
#endif
        }
    }
    SideBySide reporter;
    int rc = 0;
    try {
        // An exception from any benchmark ends every remaining run. The databases are still
        // dropped afterwards, because the catch lets execution reach dropAll.
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stock: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    databases().dropAll();
    return rc;
}
