// Saving a 100-line delivery note with 同步出库 through the delivery window's 保存, against the
// fewest raw statements that make the same writes in one transaction (the sqlite3 C API,
// statements prepared once): the note and its lines, the order lines, the 202 out-library
// note and its lines, the stock rows and their movement rows, the production notes. Both
// write into the same database file, and the log row too. The closing line gives the ratio on
// processor time.
#include "bench/Measure.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "orders/Pro_EnterSendGoodsForm.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// Each of these counts is a row written by the save: order lines, production notes, materials and
// stock rows. rawSave loops this many times, and windowSave counts a save as good only if the
// delivery grid holds exactly this many rows.
constexpr int kLines = 100;

// Stands in for the dialogs. Every question is answered yes and file pickers return empty strings.
// The last shown text is kept so that timed can say why a save failed.
class Silent : public core::MessageService
{
public:
    // Only the most recent message survives; each call overwrites the one before.
    void show(Kind, const QString&, const QString& text) override { last = text; }
    // Returning true accepts every confirmation, so 保存 runs to the end without waiting on a
    // dialog.
    bool ask(const QString&, const QString&, Icon) override { return true; }
    void notice(const QString&, const QString&) override {}
    QString openFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString last;
};

// Holds the state shared by the free functions through g: the layer connection and window, and a
// second raw sqlite3 handle with its prepared statements on the same file. Members are destroyed
// in reverse order, so dir outlives the connection.
struct Bench
{
    QTemporaryDir dir;
    db::Connection connection;
    // Held by unique_ptr so that main can destroy the window before it unsets the main connection
    // and the message service.
    std::unique_ptr<orders::Pro_EnterSendGoodsForm> window;
    sqlite3* raw = nullptr;
    // Indexed by Statement and filled in the order of kStatements, so both must keep the same
    // order.
    std::vector<sqlite3_stmt*> statements;
    Silent messages;
};
// Set by main to its local Bench. seed, reset, enter and the save functions all dereference it, so
// they may run only after main has set it.
Bench* g = nullptr;

// Pads to three digits, so i=7 gives P007. All 100 lines fit.
QString material(int i)
{
    return QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
}
// Appends a dash and a three-digit suffix to the order number, so i=42 ends in -042. The order
// lines and the raw Line statement use the same numbers.
QString note(int i)
{
    return QStringLiteral("PA20261212001-%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Writes the rows a save reads. There is one client and one order that is approved and generated.
// Each line gets a material, a production note of 10 at 3.5, an order line pointing at that note,
// and a stock row.
void seed()
{
    db::Connection& c = g->connection;
    c.insert(QStringLiteral("Bas_客户信息表"), {{QStringLiteral("客户编号"), QStringLiteral("C001")},
                                                {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                                                {QStringLiteral("机构编号"), "18"}});
    c.insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), QStringLiteral("PA20261212001")},
                                                {QStringLiteral("机构编号"), "18"},
                                                {QStringLiteral("客户编号"), QStringLiteral("C001")},
                                                {QStringLiteral("审批标志"), 1},
                                                {QStringLiteral("生成标志"), 1}});
    for (int i = 0; i < kLines; ++i) {
        c.insert(QStringLiteral("Bas_物料信息表"),
                 {{QStringLiteral("机构编号"), "18"},
                  {QStringLiteral("物料编号"), material(i)},
                  {QStringLiteral("物料描述"), QStringLiteral("灯箱 %1").arg(i)},
                  {QStringLiteral("单位"), QStringLiteral("个")},
                  {QStringLiteral("仓库编号"), QStringLiteral("01")}});
        c.insert(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), note(i)},
                                                    {QStringLiteral("机构编号"), "18"},
                                                    {QStringLiteral("客户编号"), QStringLiteral("C001")},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("订单数量"), 10.0},
                                                    {QStringLiteral("单价"), 3.5},
                                                    {QStringLiteral("通过标志"), 1}});
        c.insert(QStringLiteral("Pro_订货单子表"),
                 {{QStringLiteral("订单编号"), QStringLiteral("PA20261212001")},
                  {QStringLiteral("生产单号"), note(i)},
                  {QStringLiteral("物料编号"), material(i)},
                  {QStringLiteral("制作内容"), QStringLiteral("灯箱 %1").arg(i)},
                  {QStringLiteral("单位"), QStringLiteral("个")},
                  {QStringLiteral("数量"), 10.0},
                  {QStringLiteral("单价"), 3.5}});
        // A stock of 1000 at cost 2000 gives an average cost of 2, which rawSave reads back as its
        // out price.
        c.insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), "18"},
                                                    {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("实有库存"), 1000.0},
                                                    {QStringLiteral("库存成本"), 2000.0},
                                                    {QStringLiteral("平均成本"), 2.0}});
    }
}

// Every save starts from the same stock and the same undelivered notes.
void reset()
{
    // Without this, the second save would find notes already delivered and lower stock, and the
    // runs would not be comparable.
    db::Connection& c = g->connection;
    // These are the tables a save only inserts into, so emptying them undoes those inserts.
    for (const char* table : {"Pro_生产送货单主表", "Pro_生产送货单子表", "Lib_出库单主表", "Lib_出库单子表",
                              "Lib_库存变动表", "Sys_操作流水表"})
        c.exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
    // Puts stock back to the seeded 1000, 2000 and 2 on every row.
    c.exec(QStringLiteral("Update Lib_库存信息表 Set 实有库存=1000, 库存成本=2000, 平均成本=2"));
    // Delivered quantities go back to 0 and statuses back to the seeded text, so every order line
    // again has 10 left to deliver.
    c.exec(QStringLiteral("Update Pro_订货单子表 Set 已送数量=0, 状态='没有'"));
    c.exec(QStringLiteral("Update Pro_生产单主表 Set 已送数量=0, 完成标志=0, 送货状态='没有'"));
}

// Fills the window the way a user would: a new document, the client, then the order. timed calls
// this before the clock starts, so loading the order is not measured.
void enter()
{
    orders::Pro_EnterSendGoodsForm& w = *g->window;
    w.newDocument();
    qobject_cast<core::LookupBox*>(w.box("客户编号"))
        ->setValue(QStringLiteral("C001"), QStringLiteral("华联超市"));
    w.loadOrder(QStringLiteral("PA20261212001"));
}

// The result of save() is not used. Success is read from the window afterwards: it must have left
// entry mode with all kLines rows still in the grid.
bool windowSave()
{
    g->window->save();
    return !g->window->entering() && g->window->deliveryLines()->rowCount() == kLines;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the QByteArrays that rawSave creates inside its
// loop may be destroyed after the bind.
void text(sqlite3_stmt* s, int at, const QByteArray& v)
{
    sqlite3_bind_text(s, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}
// Runs a statement once and resets it at once, so it can be rebound for the next line; reset keeps
// the existing bindings. Both SQLITE_DONE and SQLITE_ROW count as success.
bool step(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Positions in kStatements and g->statements; adding a statement means adding it to both in the
// same place.
enum Statement
{
    Header,
    Line,
    OrderLine,
    StockRead,
    StockWrite,
    Movement,
    OutHeader,
    OutLine,
    ProductionNote,
    Log,
};

// Fixed values are written as literals and per-line values are bound. The CASE expressions see the
// old 已送数量: 0+10 >= 10 sets each order line to 全部.
const char* const kStatements[] = {
    "INSERT INTO Pro_生产送货单主表 "
    "(送货单号,日期,送货人,备注,支付方式,金额合计,客户编号,机构编号,完成标志,出库标志,"
    "出库单号,创建人,创建日期) VALUES ('SG20261212001','2026-12-12 "
    "00:00:00','系统管理员','','待付',1750,'C001',"
    "'18',1,1,'OL20261212001','系统管理员','2026-12-12 00:00:00')",
    "INSERT INTO Pro_生产送货单子表 "
    "(送货单号,物料编号,生产单号,单位,备注,送货数量,应收金额,应收单价,开单单价,开单金额) "
    "VALUES ('SG20261212001',?,?,'个','',10,35,3.5,3.5,35)",
    "UPDATE Pro_订货单子表 SET 已送数量=已送数量+10, 状态=CASE WHEN 已送数量+10>=数量 THEN '全部' ELSE "
    "'部分' END "
    "WHERE 生产单号=?",
    "SELECT 序号, 实有库存, 库存成本, 平均成本 FROM Lib_库存信息表 WHERE 机构编号='18' AND 物料编号=? AND "
    "仓库编号='01'",
    "UPDATE Lib_库存信息表 SET 实有库存=?, 库存成本=?, 平均成本=? WHERE 序号=?",
    "INSERT INTO Lib_库存变动表 "
    "(机构编号,仓库编号,物料编号,单据日期,创建日期,入库数量,入库单价,出库数量,出库单价,类型编号,"
    "对应单号,单据类型,当时库存,库存金额,创建人) VALUES ('18','01',?,'2026-12-12 00:00:00','2026-12-12 "
    "00:00:00',0,0,"
    "10,?,'202','OL20261212001','出库单',?,?,'系统管理员')",
    "INSERT INTO Lib_出库单主表 "
    "(出库单号,日期,对应单号,单位编号,签收单位,类型编号,仓管员,签收人,机构编号,备注) VALUES "
    "('OL20261212001','2026-12-12 "
    "00:00:00','SG20261212001','C001','华联超市','202','系统管理员','系统管理员','18','待付')",
    "INSERT INTO Lib_出库单子表 (出库单号,物料编号,单位,数量,单价,金额合计) VALUES "
    "('OL20261212001',?,'个',10,?,?)",
    "UPDATE Pro_生产单主表 SET 已送数量=已送数量+10, 完成标志=CASE WHEN 已送数量+10>=订单数量 THEN 1 ELSE "
    "完成标志 END, "
    "送货状态=CASE WHEN 已送数量+10>=订单数量 THEN '全部' ELSE '部分' END WHERE 生产单号=?",
    "INSERT INTO Sys_操作流水表 (发生时间,操作内容,机构编号,操作员) VALUES ('2026-12-12 09:30:00',"
    "'新建送货单, 单号: SG20261212001','18','系统管理员')",
};

// Runs as one transaction: both headers, then seven statements per line in a fixed order. The loop
// stops at the first failure and everything is rolled back.
bool rawSave()
{
    auto& s = g->statements;
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = step(s[Header]) && step(s[OutHeader]);
    for (int i = 0; i < kLines && ok; ++i) {
        const QByteArray m = material(i).toUtf8(), n = note(i).toUtf8();
        text(s[Line], 1, m);
        text(s[Line], 2, n);
        ok = step(s[Line]);
        text(s[OrderLine], 1, n);
        ok = ok && step(s[OrderLine]);
        text(s[StockRead], 1, m);
        // A missing stock row ends the save. The statement is reset before the break so that no
        // read stays open into the rollback.
        if (sqlite3_step(s[StockRead]) != SQLITE_ROW) {
            sqlite3_reset(s[StockRead]);
            ok = false;
            break;
        }
        // The row's 序号 is used as the key of the stock update.
        const sqlite3_int64 id = sqlite3_column_int64(s[StockRead], 0);
        const double q = sqlite3_column_double(s[StockRead], 1), v = sqlite3_column_double(s[StockRead], 2),
                     a = sqlite3_column_double(s[StockRead], 3);
        sqlite3_reset(s[StockRead]);
        // The seeded values q=1000, v=2000 and a=2 give q2=990, v2=1980 and a2=1980/990=2. At zero
        // stock the old average is kept so that nothing divides by zero.
        const double q2 = q - 10, v2 = v - 10 * a, a2 = q2 != 0 ? v2 / q2 : a;
        sqlite3_bind_double(s[StockWrite], 1, q2);
        sqlite3_bind_double(s[StockWrite], 2, v2);
        sqlite3_bind_double(s[StockWrite], 3, a2);
        sqlite3_bind_int64(s[StockWrite], 4, id);
        ok = ok && step(s[StockWrite]);
        text(s[Movement], 1, m);
        // The movement row records the old average as its price and the stock after the delivery,
        // here 990 and 1980.
        sqlite3_bind_double(s[Movement], 2, a);
        sqlite3_bind_double(s[Movement], 3, q2);
        sqlite3_bind_double(s[Movement], 4, v2);
        ok = ok && step(s[Movement]);
        text(s[OutLine], 1, m);
        sqlite3_bind_double(s[OutLine], 2, a);
        // The out line is priced at the old average, so 10 at 2 gives 20.
        sqlite3_bind_double(s[OutLine], 3, 10 * a);
        ok = ok && step(s[OutLine]);
        text(s[ProductionNote], 1, n);
        ok = ok && step(s[ProductionNote]);
    }
    // The window's log row: written after its commit, here within the one transaction.
    ok = ok && step(s[Log]);
    // The return codes of BEGIN, COMMIT and ROLLBACK are not checked; only the statements' own
    // results decide ok.
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// Both figures are in microseconds: wall from steady_clock, cpu from bench::threadMicroseconds.
struct Timing
{
    double wall, cpu;
};

// reset and enter run before either clock starts, so only the save itself is timed. A failed save
// is reported but its timing is still returned and counted.
Timing timed(bool (*save)(), bool window)
{
    reset();
    if (window)
        enter();
    const double cpu = bench::threadMicroseconds();
    const auto a = std::chrono::steady_clock::now();
    if (!save())
        std::fprintf(stderr, "save failed: %s\n", qPrintable(g->messages.last));
    return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count(),
            bench::threadMicroseconds() - cpu};
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication and the window run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    g = &bench;
    core::MessageService::install(&bench.messages);
    const QString file = bench.dir.filePath(QStringLiteral("bench.db"));
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.database = file;
    s.createIfMissing = true;
    bench.connection.open(s);
    db::Schema::standard().createTables(bench.connection);
    // Gives user 180001, the one signed in below, the 新建 right on 送货单录入.
    bench.connection.exec(QStringLiteral(
        "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建) Values ('180001', '送货单录入', 1)"));
    db::Connection::setMain(&bench.connection);
    // Fixing the clock makes every run write the same dates and times as the literals in
    // kStatements.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    seed();
    // The window is created only after the connection, session, clock and seed data are in place.
    bench.window = std::make_unique<orders::Pro_EnterSendGoodsForm>();

    // Opens a second handle on the file the layer wrote, so both sides read and write the same
    // tables.
    sqlite3_open(file.toUtf8().constData(), &bench.raw);
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);
    // With two connections on one file, a lock held by the other one waits up to 10 s instead of
    // failing with SQLITE_BUSY.
    sqlite3_busy_timeout(bench.raw, 10000);
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Every statement is prepared before any timing. If one fails to prepare, main prints it and
    // exits with 2.
    for (const char* sql : kStatements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(bench.raw, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(bench.raw), sql);
            return 2;
        }
        bench.statements.push_back(st);
    }

    std::vector<double> rawWall, rawCpu, windowWall, windowCpu;
    // The run count comes from argv[1], with a floor of 3; a non-numeric argument gives atoi 0 and
    // so 3 runs. The default is 21.
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    for (int i = 0; i < runs; ++i) {
        // Raw and window runs alternate within each iteration, so both see the same cache and
        // load.
        const Timing r = timed(rawSave, false), w = timed(windowSave, true);
        rawWall.push_back(r.wall);
        rawCpu.push_back(r.cpu);
        windowWall.push_back(w.wall);
        windowCpu.push_back(w.cpu);
    }
    // Only processor time decides the verdict; the wall ratio is printed for information. With raw
    // at 4000 us, the window may take up to 6000 us.
    const double r = bench::median(rawCpu), w = bench::median(windowCpu);
    std::printf(
        "\n%d-line delivery with 同步出库, median of %d (wall; processor): raw sqlite3 %.0f us; %.0f us; "
        "delivery window 保存 %.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
        kLines, runs, bench::median(rawWall), r, bench::median(windowWall), w,
        bench::median(windowWall) / bench::median(rawWall), w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
    // Statements are finalized before their handle closes. The window goes before the main
    // connection and the message service are unset.
    for (sqlite3_stmt* st : bench.statements)
        sqlite3_finalize(st);
    sqlite3_close(bench.raw);
    bench.window.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    // A slow result exits with 1, so a calling script can fail on it.
    return w <= 1.5 * r ? 0 : 1;
}
