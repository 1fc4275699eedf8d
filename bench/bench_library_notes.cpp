// Saving a 200-line in-library note (采购入库, every line a first receipt) and a 200-line
// out-library note (发货出库) through their windows' 保存, against the fewest raw statements
// that make the same writes in one transaction (the sqlite3 C API, statements prepared once),
// the log row too. Both write into the same database file. The closing lines give the ratios.
#include "bench/Measure.h"
#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"

#include <QApplication>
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

// Every count in the file comes from this: the materials, the purchase lines, the production
// notes, the delivery lines and the seeded stock rows. It also sets the raw statement counts
// printed at the end, 5 + 4 * kLines and 3 + 7 * kLines, which are 805 and 1403 at 200.
constexpr int kLines = 200;

// A message service that never blocks on a dialog. show keeps only the latest text, so timed can
// print why a save failed. ask answers yes to every question, so any confirmation a window asks
// for goes ahead. Both file dialogs return an empty string.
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

// The single instance lives in main and is reached through g. Members are destroyed in reverse
// order, so the temporary directory, and with it the database file, outlives the connection and
// the windows.
struct Bench
{
    QTemporaryDir dir;
    QString file;
    db::Connection connection;
    std::unique_ptr<warehouse::Lib_EnterInLibNoteForm> in;
    std::unique_ptr<warehouse::Lib_EnterOutLibNoteForm> out;
    // A second handle on the same file as connection, opened in main for the raw statements and
    // closed by main before it returns.
    sqlite3* raw = nullptr;
    Silent messages;
};

// main sets this before any helper or benchmark runs; every helper dereferences it unchecked.
Bench* g = nullptr;

// Zero-padded to four digits: material(7) is "M0007" and material(199) is "M0199". seed, the stock
// reset and both raw paths build the same codes this way.
QString material(int i)
{
    return QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
}
// Cycles through 1 to 7: quantity(9) is 1 + 9 % 7 = 3. seed gives this quantity to each purchase,
// production and delivery line, so the raw paths write the same amounts.
double quantity(int i)
{
    return 1.0 + (i % 7);
}
// Cycles through 2.5, 2.75, 3.0, 3.25, 3.5: price(9) is 2.5 + 4 * 0.25 = 3.5. seed gives this
// price to each purchase line.
double price(int i)
{
    return 2.5 + (i % 5) * 0.25;
}

// Runs fixed SQL with no parameters through the program's connection.
void exec(const QString& sql)
{
    g->connection.exec(sql);
}

// What a save wrote goes, and the sources are as they were before it.
void resetInbound()
{
    // Stock rows are deleted too, so each material meets no stock row again on the next in-library
    // save. rawInbound counts on that, since it inserts the stock row rather than updating it.
    for (const char* table : {"Lib_入库单主表", "Lib_入库单子表", "Lib_库存信息表", "Lib_库存变动表",
                              "Cas_应付款信息表", "Sys_操作流水表"})
        exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
    // Arrived quantities go back to zero and the purchase's flags are cleared, so PU001 is again
    // as seed left it.
    exec(QStringLiteral("Update Pur_采购单子表 Set 已到货量=0"));
    exec(QStringLiteral("Update Pur_采购单主表 Set 入库标志=0, 入库单号=NULL, 完成标志=0, 到货金额=0"));
}

void resetOutbound()
{
    // Unlike the in-library reset, the stock table is emptied and then refilled below, because an
    // out-library save takes from stock rows that must already exist.
    for (const char* table : {"Lib_出库单主表", "Lib_出库单子表", "Lib_库存变动表", "Sys_操作流水表"})
        exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
    exec(QStringLiteral("Delete From Lib_库存信息表"));
    for (int i = 0; i < kLines; ++i)
        g->connection.insert(QStringLiteral("Lib_库存信息表"),
                             {{QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("仓库编号"), QStringLiteral("01")},
                              {QStringLiteral("物料编号"), material(i)},
                              {QStringLiteral("实有库存"), 1000.0},
                              {QStringLiteral("库存成本"), 2000.0},
                              {QStringLiteral("平均成本"), 2.0}});
    // Delivered amounts go back to zero and the flags return to their starting values, so
    // productionDone and productionPart again start from nothing delivered.
    exec(QStringLiteral("Update Pro_生产送货单子表 Set 已送数量=0"));
    exec(QStringLiteral("Update Pro_生产送货单主表 Set 完成标志=0, 出库标志=0, 出库单号=NULL"));
    exec(QStringLiteral("Update Pro_生产单主表 Set 已送数量=0, 送货状态='没有', 完成标志=0"));
}

// Runs once, from main, after the tables exist. It inserts organisation 18, one supplier, one
// customer, the two movement types, purchase PU001 and delivery note DL001, each with kLines
// lines.
void seed()
{
    db::Connection& c = g->connection;
    c.insert(QStringLiteral("Bas_机构信息表"),
             {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("机构名称"), QStringLiteral("总部")}});
    c.insert(QStringLiteral("Bas_供应商信息表"), {{QStringLiteral("供应商编号"), QStringLiteral("183001")},
                                                  {QStringLiteral("供应商名称"), QStringLiteral("宏达纸业")},
                                                  {QStringLiteral("机构编号"), "18"}});
    c.insert(QStringLiteral("Bas_客户信息表"), {{QStringLiteral("客户编号"), QStringLiteral("C001")},
                                                {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                                                {QStringLiteral("机构编号"), "18"}});
    // The names are the ones enterInbound and enterOutbound pass to chooseType. The codes 101 and
    // 202 are what the raw movement rows write as 类型编号.
    for (const auto& [code, name] : {std::pair{"101", "采购入库"}, {"202", "发货出库"}})
        c.insert(QStringLiteral("Bas_移动类型表"), {{QStringLiteral("类型编号"), QString::fromUtf8(code)},
                                                    {QStringLiteral("类型名称"), QString::fromUtf8(name)}});
    // The 待付 settlement matches the 支付方式 that the raw and connection in-library headers write.
    c.insert(QStringLiteral("Pur_采购单主表"), {{QStringLiteral("采购单号"), QStringLiteral("PU001")},
                                                {QStringLiteral("机构编号"), "18"},
                                                {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                                                {QStringLiteral("结算方式"), QStringLiteral("待付")}});
    c.insert(QStringLiteral("Pro_生产送货单主表"), {{QStringLiteral("送货单号"), QStringLiteral("DL001")},
                                                    {QStringLiteral("机构编号"), "18"},
                                                    {QStringLiteral("客户编号"), QStringLiteral("C001")},
                                                    {QStringLiteral("支付方式"), QStringLiteral("待付")}});
    // For each i this adds a material, a purchase line and a production note. The delivery line
    // sends exactly the production note's order quantity. So after one out-library save each note
    // has 已送数量 equal to 订单数量: productionDone marks it complete, and productionPart matches no row.
    for (int i = 0; i < kLines; ++i) {
        c.insert(QStringLiteral("Bas_物料信息表"),
                 {{QStringLiteral("机构编号"), "18"},
                  {QStringLiteral("物料编号"), material(i)},
                  {QStringLiteral("物料描述"), QStringLiteral("纸张 %1").arg(i)},
                  {QStringLiteral("单位"), QStringLiteral("张")},
                  {QStringLiteral("仓库编号"), QStringLiteral("01")},
                  {QStringLiteral("最低存量"), 1.0},
                  {QStringLiteral("最高存量"), 100.0}});
        // rawInbound finds this line by 序号 = i + 1, so it expects the i-th purchase line inserted
        // here to carry 序号 i + 1. The same holds for the delivery lines and deliveryLine.
        c.insert(QStringLiteral("Pur_采购单子表"), {{QStringLiteral("采购单号"), QStringLiteral("PU001")},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("采购数量"), quantity(i)},
                                                    {QStringLiteral("单价"), price(i)}});
        const QString production = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        c.insert(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), production},
                                                    {QStringLiteral("机构编号"), "18"},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("订单数量"), quantity(i)}});
        c.insert(QStringLiteral("Pro_生产送货单子表"), {{QStringLiteral("送货单号"), QStringLiteral("DL001")},
                                                        {QStringLiteral("生产单号"), production},
                                                        {QStringLiteral("物料编号"), material(i)},
                                                        {QStringLiteral("单位"), QStringLiteral("张")},
                                                        {QStringLiteral("送货数量"), quantity(i)}});
    }
}

// The user sees the lines before pressing 保存: the grid is drawn by then, and the layouts
// and paints one pass of the event loop leaves behind for the next are done too.
void settle()
{
    // processEvents handles only what is queued when it is called, so events posted during one
    // pass wait for the next. The count of passes is fixed and does not wait until the loop is
    // idle.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Runs with timing paused. The data is reset before the window loads the purchase, so the window
// reads PU001 as seeded. cancelNote comes before newNote, so each round starts a fresh note
// whatever the previous save left open.
void enterInbound()
{
    resetInbound();
    g->in->cancelNote();
    g->in->newNote();
    g->in->chooseType(QStringLiteral("采购入库"));
    g->in->loadPurchaseNote(QStringLiteral("PU001"));
    settle();
}

void enterOutbound()
{
    resetOutbound();
    g->out->cancelNote();
    g->out->newNote();
    g->out->chooseType(QStringLiteral("发货出库"));
    g->out->loadDeliveryNote(QStringLiteral("DL001"));
    settle();
}

// not inlined: a profiler can take this save alone
[[gnu::noinline]] bool inboundWindowSave()
{
    g->in->saveNote();
    return !g->in->entering();
}

[[gnu::noinline]] bool outboundWindowSave()
{
    g->out->saveNote();
    return !g->out->entering();
}

// Owns every prepared statement. A failed prepare is logged and its null is still stored, which
// main checks for. In main, sqlite3_close_v2 runs before this destructor; close_v2 lets the handle
// close once these statements are finalized.
struct Raw
{
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(g->raw, sql, -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(g->raw), sql);
        all.push_back(s);
        return s;
    }
    ~Raw()
    {
        for (sqlite3_stmt* s : all)
            sqlite3_finalize(s);
    }
    std::vector<sqlite3_stmt*> all;
};

Raw* raw = nullptr;
// Each handle is set once by prepareRaw, then rebound and reset on every save. movement is shared
// by the in-library and out-library paths.
sqlite3_stmt *inHeader, *payable, *inLine, *arrival, *newStock, *movement, *purchaseHeader, *purchaseDone;
sqlite3_stmt *outHeader, *deliveryHeader, *outLine, *stockOut, *production, *deliveryLine, *productionDone,
    *productionPart, *inLog, *outLog;

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed when this
// function returns.
void text(sqlite3_stmt* s, int at, const QString& v)
{
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(s, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Only SQLITE_DONE counts as success, so a statement that returns a row fails. The statement is
// reset whatever the outcome so it can run again. Bindings survive the reset, which is why
// purchaseDone and the log statements, having no parameters, can be stepped every round.
bool step(sqlite3_stmt* s)
{
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    return ok;
}

// Matches, as text, the date main sets on core::Clock. connectionInbound binds a QDate for the
// same day instead.
const QString kToday = QStringLiteral("2026-12-12 00:00:00");

// The in-library save's writes: the header, the payable, per line its row, its purchase
// line's arrival, its new stock row and its movement; the purchase's flags.
bool rawInbound()
{
    // The whole note goes into one transaction, so its rows are committed together.
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    const QString number = QStringLiteral("IL20261212001");
    // The note total is the sum of q * p over all lines. It is written to the header, the payable
    // and the purchase's 到货金额.
    double total = 0;
    for (int i = 0; i < kLines; ++i)
        total += quantity(i) * price(i);
    text(inHeader, 1, number);
    text(inHeader, 2, kToday);
    sqlite3_bind_double(inHeader, 3, total);
    bool ok = step(inHeader);
    text(payable, 1, number);
    sqlite3_bind_double(payable, 2, total);
    ok = ok && step(payable);
    // ok is part of the loop condition, so the first failing line ends the loop. The plain
    // assignment on the next line is safe because ok is true whenever the body starts.
    for (int i = 0; i < kLines && ok; ++i) {
        const double q = quantity(i), p = price(i), m = q * p;
        text(inLine, 1, number);
        text(inLine, 2, material(i));
        sqlite3_bind_double(inLine, 3, q);
        sqlite3_bind_double(inLine, 4, q);
        sqlite3_bind_double(inLine, 5, p);
        sqlite3_bind_double(inLine, 6, m);
        ok = step(inLine);
        sqlite3_bind_double(arrival, 1, q);
        sqlite3_bind_int(arrival, 2, i + 1);
        ok = ok && step(arrival);
        text(newStock, 1, material(i));
        // This is a first receipt, so the new stock row holds the line's own figures and its
        // average cost equals the price. For i = 9: stock 3, average 3.5, cost 10.5.
        sqlite3_bind_double(newStock, 2, q);
        sqlite3_bind_double(newStock, 3, p);
        sqlite3_bind_double(newStock, 4, m);
        ok = ok && step(newStock);
        text(movement, 1, material(i));
        text(movement, 2, kToday);
        sqlite3_bind_double(movement, 3, q);
        sqlite3_bind_double(movement, 4, p);
        // An inbound movement has no out quantity or price. 当时库存 and 库存金额 equal q and m because
        // there was no stock before this line.
        sqlite3_bind_double(movement, 5, 0);
        sqlite3_bind_double(movement, 6, 0);
        text(movement, 7, QStringLiteral("101"));
        text(movement, 8, number);
        text(movement, 9, QStringLiteral("入库单"));
        sqlite3_bind_double(movement, 10, q);
        sqlite3_bind_double(movement, 11, m);
        ok = ok && step(movement);
    }
    text(purchaseHeader, 1, number);
    sqlite3_bind_double(purchaseHeader, 2, total);
    // purchaseDone is unconditional, since every purchase line arrives in full on this note.
    ok = ok && step(purchaseHeader) && step(purchaseDone);
    // The window's log row: written after its commit, here within the one transaction.
    ok = ok && step(inLog);
    // A failure rolls back, so a failed round leaves no partial note for the next reset to meet.
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// The out-library save's writes: the header, the delivery's flags, per line its row, its
// stock row, its movement, and what its delivery line and production note have delivered.
bool rawOutbound()
{
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    const QString number = QStringLiteral("OL20261212001");
    text(outHeader, 1, number);
    text(outHeader, 2, kToday);
    bool ok = step(outHeader);
    text(deliveryHeader, 1, number);
    ok = ok && step(deliveryHeader);
    for (int i = 0; i < kLines && ok; ++i) {
        // 2.0 is the average cost that resetOutbound gives each stock row, so each out line is
        // valued at that cost.
        const double q = quantity(i), p = 2.0, m = q * p;
        const QString note = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        text(outLine, 1, number);
        text(outLine, 2, material(i));
        sqlite3_bind_double(outLine, 3, q);
        sqlite3_bind_double(outLine, 4, p);
        sqlite3_bind_double(outLine, 5, m);
        ok = step(outLine);
        // New absolute values are computed from the known starting stock of 1000 and cost of 2000,
        // instead of reading the row first.
        sqlite3_bind_double(stockOut, 1, 1000 - q);
        sqlite3_bind_double(stockOut, 2, 2000 - m);
        text(stockOut, 3, material(i));
        ok = ok && step(stockOut);
        text(movement, 1, material(i));
        text(movement, 2, kToday);
        sqlite3_bind_double(movement, 3, 0);
        sqlite3_bind_double(movement, 4, 0);
        sqlite3_bind_double(movement, 5, q);
        sqlite3_bind_double(movement, 6, p);
        text(movement, 7, QStringLiteral("202"));
        text(movement, 8, number);
        text(movement, 9, QStringLiteral("出库单"));
        // 当时库存 and 库存金额 record the stock after this withdrawal, the same figures stockOut just
        // wrote.
        sqlite3_bind_double(movement, 10, 1000 - q);
        sqlite3_bind_double(movement, 11, 2000 - m);
        ok = ok && step(movement);
        // The delivered amount is added before productionDone and productionPart run, so their
        // conditions see this delivery.
        sqlite3_bind_double(production, 1, q);
        text(production, 2, note);
        ok = ok && step(production);
        sqlite3_bind_double(deliveryLine, 1, q);
        sqlite3_bind_int(deliveryLine, 2, i + 1);
        ok = ok && step(deliveryLine);
        text(productionDone, 1, note);
        ok = ok && step(productionDone);
        text(productionPart, 1, note);
        ok = ok && step(productionPart);
    }
    ok = ok && step(outLog);
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// The same statements as rawInbound through the program's connection, each prepared once by
// it: what the database layer costs apart from the window and the ledgers.
bool connectionInbound()
{
    db::Connection& c = g->connection;
    db::Transaction t(c);
    const QString number = QStringLiteral("IL20261212001");
    // The date is passed as a QDate, the form the connection receives, where the raw path binds
    // the text kToday.
    const QDate today(2026, 12, 12);
    double total = 0;
    for (int i = 0; i < kLines; ++i)
        total += quantity(i) * price(i);
    // The SQL text matches inHeader's, so any gap between this and rawInbound lies in the
    // connection layer, not in the writes.
    c.exec(
        QStringLiteral(
            "INSERT INTO Lib_入库单主表 (入库单号,机构编号,日期,对应单号,交库单位,单位编号,类型编号,支付方式,"
            "合计金额,仓管员,制单员,备注) VALUES (?,'18',?,'PU001','宏达纸业','183001','101','待付',?,'',"
            "'系统管理员','')"),
        {number, today, total});
    c.exec(QStringLiteral(
               "INSERT INTO Cas_应付款信息表 (机构编号,供应商编号,入库单号,对应单号,日期,单据金额,已付金额,"
               "完成标志) VALUES ('18','183001',?,'PU001',?,?,0,0)"),
           {number, today, total});
    for (int i = 0; i < kLines; ++i) {
        const double q = quantity(i), p = price(i), m = q * p;
        c.exec(QStringLiteral("INSERT INTO Lib_入库单子表 "
                              "(入库单号,物料编号,单据数量,单据单位,换算率,库存数量,单价,金额合计,"
                              "费用金额,备注) VALUES (?,?,?,'张',1,?,?,?,0,'')"),
               {number, material(i), q, q, p, m});
        c.exec(
            QStringLiteral("UPDATE Pur_采购单子表 SET 已到货量=已到货量+? WHERE 序号=? AND 采购单号='PU001'"),
            {q, i + 1});
        c.exec(QStringLiteral("INSERT INTO Lib_库存信息表 "
                              "(机构编号,仓库编号,物料编号,实有库存,最低库存量,最高库存量,平均成本,"
                              "库存成本) VALUES ('18','01',?,?,1,100,?,?)"),
               {material(i), q, p, m});
        c.exec(QStringLiteral("INSERT INTO Lib_库存变动表 "
                              "(机构编号,仓库编号,物料编号,单据日期,创建日期,入库数量,入库单价,出库数量,"
                              "出库单价,类型编号,对应单号,单据类型,当时库存,库存金额,创建人) VALUES "
                              "('18','01',?,?,?,?,?,0,0,'101',?,'入库单',?,?,'系统管理员')"),
               {material(i), today, today, q, p, number, q, m});
    }
    c.exec(QStringLiteral(
               "UPDATE Pur_采购单主表 SET 入库标志=1,入库单号=?,到货金额=到货金额+? WHERE 采购单号='PU001'"),
           {number, total});
    c.exec(QStringLiteral("UPDATE Pur_采购单主表 SET 完成标志=1 WHERE 采购单号='PU001'"));
    c.exec(QStringLiteral("INSERT INTO Sys_操作流水表 (发生时间,操作内容,机构编号,操作员) VALUES "
                          "('2026-12-12 09:30:00','新建入库单, 单号: IL20261212001','18','系统管理员')"));
    t.commit();
    return true;
}

// Values that are the same on every round (organisation, supplier, PU001, DL001, user) are written
// into the SQL, so only the changing ones are bound. movement leaves its type, note and kind as
// parameters so both saves can share it.
void prepareRaw()
{
    inHeader = raw->prepare(
        "INSERT INTO Lib_入库单主表 (入库单号,机构编号,日期,对应单号,交库单位,单位编号,类型编号,"
        "支付方式,合计金额,仓管员,制单员,备注) VALUES (?,'18',?,'PU001','宏达纸业','183001','101',"
        "'待付',?,'','系统管理员','')");
    payable = raw->prepare(
        "INSERT INTO Cas_应付款信息表 (机构编号,供应商编号,入库单号,对应单号,日期,单据金额,已付金额,"
        "完成标志) VALUES ('18','183001',?,'PU001','2026-12-12 00:00:00',?,0,0)");
    inLine = raw->prepare(
        "INSERT INTO Lib_入库单子表 (入库单号,物料编号,单据数量,单据单位,换算率,库存数量,单价,金额合计,"
        "费用金额,备注) VALUES (?,?,?,'张',1,?,?,?,0,'')");
    arrival = raw->prepare("UPDATE Pur_采购单子表 SET 已到货量=已到货量+? WHERE 序号=? AND 采购单号='PU001'");
    newStock =
        raw->prepare("INSERT INTO Lib_库存信息表 (机构编号,仓库编号,物料编号,实有库存,最低库存量,最高库存量,"
                     "平均成本,库存成本) VALUES ('18','01',?,?,1,100,?,?)");
    // There are eleven parameters. 单据日期 is bound, while 创建日期 is a literal.
    movement = raw->prepare(
        "INSERT INTO Lib_库存变动表 (机构编号,仓库编号,物料编号,单据日期,创建日期,入库数量,入库单价,"
        "出库数量,出库单价,类型编号,对应单号,单据类型,当时库存,库存金额,创建人) VALUES "
        "('18','01',?,?,'2026-12-12 00:00:00',?,?,?,?,?,?,?,?,?,'系统管理员')");
    purchaseHeader = raw->prepare("UPDATE Pur_采购单主表 SET 入库标志=1,入库单号=?,到货金额=到货金额+? "
                                  "WHERE 采购单号='PU001'");
    purchaseDone = raw->prepare("UPDATE Pur_采购单主表 SET 完成标志=1 WHERE 采购单号='PU001'");
    outHeader = raw->prepare(
        "INSERT INTO Lib_出库单主表 (出库单号,日期,对应单号,单位编号,签收单位,类型编号,仓管员,签收人,"
        "机构编号,备注) VALUES (?,?,'DL001','C001','华联超市','202','系统管理员','','18','')");
    deliveryHeader =
        raw->prepare("UPDATE Pro_生产送货单主表 SET 出库单号=?,完成标志=1,出库标志=1 WHERE 送货单号='DL001'");
    outLine = raw->prepare(
        "INSERT INTO Lib_出库单子表 (出库单号,物料编号,单位,数量,单价,金额合计) VALUES (?,?,'张',?,?,?)");
    stockOut =
        raw->prepare("UPDATE Lib_库存信息表 SET 实有库存=?,库存成本=? WHERE 机构编号='18' AND 物料编号=?");
    production = raw->prepare("UPDATE Pro_生产单主表 SET 已送数量=已送数量+? WHERE 生产单号=?");
    deliveryLine = raw->prepare("UPDATE Pro_生产送货单子表 SET 已送数量=已送数量+? WHERE 序号=?");
    // The two conditions exclude each other, >= against <, so exactly one of the pair changes a
    // given production note.
    productionDone = raw->prepare("UPDATE Pro_生产单主表 SET 完成标志=1,送货状态='全部' WHERE 生产单号=? "
                                  "AND 已送数量>=订单数量");
    productionPart =
        raw->prepare("UPDATE Pro_生产单主表 SET 送货状态='部分' WHERE 生产单号=? AND 已送数量<订单数量");
    inLog = raw->prepare("INSERT INTO Sys_操作流水表 (发生时间,操作内容,机构编号,操作员) VALUES ('2026-12-12 "
                         "09:30:00','新建入库单, 单号: IL20261212001','18','系统管理员')");
    outLog =
        raw->prepare("INSERT INTO Sys_操作流水表 (发生时间,操作内容,机构编号,操作员) VALUES ('2026-12-12 "
                     "09:30:00','新建出库单, 单号: OL20261212001','18','系统管理员')");
}

// Both values are in microseconds: wall time from steady_clock, and processor time from
// bench::threadMicroseconds for this thread.
struct Timing
{
    double wall, cpu;
};

// prepare runs before either clock starts, so only the save is measured. A failed save prints the
// last message Silent kept, and its timing is still returned.
Timing timed(bool (*save)(), void (*prepare)())
{
    prepare();
    const double cpu = bench::threadMicroseconds();
    const auto a = std::chrono::steady_clock::now();
    if (!save())
        std::fprintf(stderr, "save failed: %s\n", qPrintable(g->messages.last));
    return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count(),
            bench::threadMicroseconds() - cpu};
}

long g_statements = 0;

// The callback for SQLITE_TRACE_STMT: p is the statement, and text is its SQL before parameters
// are bound. Every statement the save sends passes through here. With the environment variable
// set, each one is printed with its bound values.
int countStatements(unsigned, void*, void* p, void* text)
{
    // Statements a trigger runs report themselves as comments; only the save's own count.
    if (text && static_cast<const char*>(text)[0] != '-') {
        ++g_statements;
        if (qEnvironmentVariableIsSet("ERP_BENCH_SHOW_STATEMENTS"))
            std::fprintf(stderr, "  %s\n", sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p)));
    }
    return 0;
}

// The trace is already on while prepare runs, so the statements from the reset and the window's
// loading are counted and then cleared by zeroing the counter.
long statementsOf(bool (*save)(), void (*prepare)())
{
    prepare();
    g_statements = 0;
    save();
    return g_statements;
}

// Timing is paused around the reset, so each iteration measures rawInbound alone.
void BM_RawInLibraryNote(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        resetInbound();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rawInbound());
    }
}
BENCHMARK(BM_RawInLibraryNote)->Unit(benchmark::kMillisecond);

void BM_InLibraryWindowSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        enterInbound();
        state.ResumeTiming();
        benchmark::DoNotOptimize(inboundWindowSave());
    }
}
BENCHMARK(BM_InLibraryWindowSave)->Unit(benchmark::kMillisecond);

void BM_RawOutLibraryNote(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        resetOutbound();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rawOutbound());
    }
}
BENCHMARK(BM_RawOutLibraryNote)->Unit(benchmark::kMillisecond);

void BM_OutLibraryWindowSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        enterOutbound();
        state.ResumeTiming();
        benchmark::DoNotOptimize(outboundWindowSave());
    }
}
BENCHMARK(BM_OutLibraryWindowSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the windows be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    g = &bench;
    // Installed before any window exists, so every message goes to Silent.
    core::MessageService::install(&bench.messages);
    bench.file = bench.dir.filePath(QStringLiteral("bench.db"));
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.database = bench.file;
    s.createIfMissing = true;
    bench.connection.open(s);
    db::Schema::standard().createTables(bench.connection);
    // User 180001 is given the 新建 right for both entry functions; the session below signs in as
    // that user.
    for (const char* function : {"入库单录入", "出库单录入"})
        bench.connection.exec(
            QStringLiteral("Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建) Values ('180001', ?, 1)"),
            {QString::fromUtf8(function)});
    db::Connection::setMain(&bench.connection);
    // The clock is fixed so the saves' dates agree with kToday and the logged time in the raw
    // statements.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    seed();
    bench.in = std::make_unique<warehouse::Lib_EnterInLibNoteForm>();
    bench.out = std::make_unique<warehouse::Lib_EnterOutLibNoteForm>();
    // The windows are shown so their grids are drawn, which settle expects before each save.
    bench.in->show();
    bench.out->show();

    // A separate handle on the same file. It registers bench::toSingle as erp_f32, which
    // statements on this handle can then call.
    sqlite3_open(bench.file.toUtf8().constData(), &bench.raw);
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);
    // Two handles share the file, so one waits up to ten seconds for the other's lock instead of
    // failing at once.
    sqlite3_busy_timeout(bench.raw, 10000);
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    Raw statements;
    raw = &statements;
    prepareRaw();
    // If any statement failed to prepare, the program exits with code 2 before any benchmark runs.
    for (sqlite3_stmt* st : statements.all)
        if (!st)
            return 2;

    // Initialize takes the benchmark library's own command-line flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Side by side, interleaved so that both see the same cache and the same disk.
    std::vector<double> connectionIn, rawIn, windowIn, rawOut, windowOut, rawInWall, windowInWall, rawOutWall,
        windowOutWall;
    // Fifteen rounds, each running all five measurements in turn.
    for (int i = 0; i < 15; ++i) {
        Timing t = timed(rawInbound, resetInbound);
        rawIn.push_back(t.cpu);
        rawInWall.push_back(t.wall);
        connectionIn.push_back(timed(connectionInbound, resetInbound).cpu);
        t = timed(inboundWindowSave, enterInbound);
        windowIn.push_back(t.cpu);
        windowInWall.push_back(t.wall);
        t = timed(rawOutbound, resetOutbound);
        rawOut.push_back(t.cpu);
        rawOutWall.push_back(t.wall);
        t = timed(outboundWindowSave, enterOutbound);
        windowOut.push_back(t.cpu);
        windowOutWall.push_back(t.wall);
    }
    // The medians of processor time are what the limit and the exit code use.
    const double ri = bench::median(rawIn), wi = bench::median(windowIn), ro = bench::median(rawOut),
                 wo = bench::median(windowOut);
    std::printf("\n%d-line 采购入库, median of 15 (wall; processor): raw sqlite3 %.0f us; %.0f us; window "
                "保存 %.0f us; "
                "%.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
                kLines, bench::median(rawInWall), ri, bench::median(windowInWall), wi,
                bench::median(windowInWall) / bench::median(rawInWall), wi / ri,
                wi <= 1.5 * ri ? "OK" : "TOO SLOW");
    std::printf(
        "the 采购入库's statements one by one through db::Connection: %.0f us processor time (%.2f of raw)\n",
        bench::median(connectionIn), bench::median(connectionIn) / ri);
    std::printf("%d-line 发货出库, median of 15 (wall; processor): raw sqlite3 %.0f us; %.0f us; window 保存 "
                "%.0f us; "
                "%.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
                kLines, bench::median(rawOutWall), ro, bench::median(windowOutWall), wo,
                bench::median(windowOutWall) / bench::median(rawOutWall), wo / ro,
                wo <= 1.5 * ro ? "OK" : "TOO SLOW");
    // The program's connection is the only one Qt holds here; its SQLite handle takes the trace.
    const QSqlDatabase qt = QSqlDatabase::database(QSqlDatabase::connectionNames().value(0), false);
    // The Qt SQLite driver's handle() is a QVariant holding the sqlite3 pointer; data() points at
    // that pointer.
    auto* handle = *static_cast<sqlite3* const*>(qt.driver()->handle().data());
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, countStatements, nullptr);
    const long inStatements = statementsOf(inboundWindowSave, enterInbound);
    const long outStatements = statementsOf(outboundWindowSave, enterOutbound);
    // Tracing is turned off before the handle is used for anything else.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // The raw figures come from the formulas in rawInbound and rawOutbound: 805 and 1403 at 200
    // lines.
    std::printf("statements one save sends: 采购入库 %ld, 发货出库 %ld (raw: %d and %d)\n", inStatements,
                outStatements, 5 + 4 * kLines, 3 + 7 * kLines);
    raw = nullptr;
    sqlite3_close_v2(bench.raw);
    bench.in.reset();
    bench.out.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    // The exit code is 0 only if both window saves stay within 1.5 times the raw processor time.
    return wi <= 1.5 * ri && wo <= 1.5 * ro ? 0 : 1;
}
