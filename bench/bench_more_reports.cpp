// The purchase summary, price changes, receivable and payable statements, delivery summary
// and production status over 10^5 rows each, 统计 until the grid holds the result, against
// SQLite running the same statements alone (every row stepped, every column read). Each
// window must stay within 1.5 times SQLite's own time.
#include "bench/Measure.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "reports/Rep_MustMemoryForm.h"
#include "reports/Rep_ProductNoteStatusFrom.h"
#include "reports/Rep_PurchasReports.h"
#include "reports/Rep_SendGoodsReportForm.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// Read once at start-up. ERP_BENCH_SCALE multiplies the row count, so 0.1 gives 10000 rows per
// table, and an unset variable keeps the full 10^5.
const double kScale =
    qEnvironmentVariableIsSet("ERP_BENCH_SCALE") ? qgetenv("ERP_BENCH_SCALE").toDouble() : 1.0;
// Row count for the generated tables. The recursive counter below runs i from 0 to kRows-1, and
// its anchor row i=0 is produced whatever kRows is.
const int kRows = int(100000 * kScale);

// Runs one statement and reports a failure on stderr without stopping. A statement that fails
// leaves its table as it was, and the fill goes on with the next one.
void exec(sqlite3* db, const QByteArray& sql)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(db));
}

// Rows spread over the month before 2026-12-12, a thousand partners and materials.
void fill(const QString& file)
{
    // Writes through its own sqlite3 handle into the file whose tables the program's connection
    // has already created, so createTables must run before this.
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // erp_f32 is registered on this handle as on the program's connection, so any statement or
    // schema trigger that calls it resolves during the inserts.
    sqlite3_create_function(db, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &bench::toSingle,
                            nullptr, nullptr);
    // Counter prefix shared by the large inserts: a recursive CTE yielding i = 0 to kRows-1,
    // prepended to each INSERT ... SELECT.
    const QByteArray n = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<" +
                         QByteArray::number(kRows - 1) + ") ";
    // Maps i onto 30 days: i%30 below 19 gives 2026-11-12 to 2026-11-30, the rest give 2026-12-01
    // to 2026-12-11. For example i=18 gives 2026-11-30 and i=29 gives 2026-12-11, all inside the
    // from/to range main uses.
    const QByteArray day = "printf('2026-%02d-%02d 00:00:00', CASE WHEN i%30<19 THEN 11 ELSE 12 END, "
                           "CASE WHEN i%30<19 THEN 12+i%30 ELSE i%30-18 END)";
    // One transaction around every insert, so the fill commits once instead of once per statement.
    exec(db, "BEGIN");
    exec(db, "INSERT INTO Bas_机构信息表 (机构编号, 机构名称) VALUES ('18', '总部')");
    // A thousand clients, C0 to C999. The large tables refer to them as 'C'||(i%1000), so every
    // row finds its partner in the joins.
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999) "
         "INSERT INTO Bas_客户信息表 (机构编号, 客户编号, 客户名称) SELECT '18', 'C'||i, '客户'||i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999) "
             "INSERT INTO Bas_供应商信息表 (机构编号, 供应商编号, 供应商名称) SELECT '18', 'P'||i, "
             "'供应商'||i FROM n");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999) "
             "INSERT INTO Bas_物料信息表 (机构编号, 物料编号, 物料描述, 采购单位, 单位) "
             "SELECT '18', 'M'||i, '物料描述'||i, '张', '张' FROM n");
    // Receivables: 已收金额 cycles through 0, 10 and 20, and 完成标志 alternates 0 and 1, so half the rows
    // pass the reports' 完成标志=0 filter.
    exec(
        db,
        n +
            "INSERT INTO Cas_应收款信息表 (机构编号, 客户编号, 日期, 对应单号, 单据金额, 已收金额, 完成标志) "
            "SELECT '18', 'C'||(i%1000), " +
            day + ", 'S'||i, 100, i%3*10, i%2 FROM n");
    // Payables follow the same pattern. 入库单号 'RK'||i matches the Lib_入库单子表 rows inserted next one
    // to one, which the payable detail statement joins on.
    exec(db, n +
                 "INSERT INTO Cas_应付款信息表 (机构编号, 供应商编号, 入库单号, 对应单号, 日期, 单据金额, "
                 "已付金额, 完成标志) "
                 "SELECT '18', 'P'||(i%1000), 'RK'||i, 'RK'||i, " +
                 day + ", 100, i%3*10, i%2 FROM n");
    exec(db, n + "INSERT INTO Lib_入库单子表 (入库单号, 物料编号, 单据数量, 单据单位, 单价, 金额合计) "
                 "SELECT 'RK'||i, 'M'||(i%1000), 2, '张', 50, 100 FROM n");
    // Only every fourth i writes a header, numbered i/4, while the line insert below uses i/4 for
    // all i. For example i=0..3 all land on CG0, so at full scale 25000 headers carry four lines
    // each.
    exec(db, n +
                 "INSERT INTO Pur_采购单主表 (采购单号, 机构编号, 日期, 供应商编号) "
                 "SELECT 'CG'||(i/4), '18', " +
                 day + ", 'P'||(i%1000) FROM n WHERE i%4=0");
    exec(db, n + "INSERT INTO Pur_采购单子表 (采购单号, 物料编号, 采购数量, 已到货量, 单价) "
                 "SELECT 'CG'||(i/4), 'M'||(i%1000), 10, 8, 2.5 FROM n");
    // Returns: one header and one line for every tenth i, 10000 of each at full scale.
    exec(db, n + "INSERT INTO Pur_购退单主表 (购退单号, 机构编号, 日期) SELECT 'GT'||i, '18', " + day +
                 " FROM n WHERE i%10=0");
    exec(db, n + "INSERT INTO Pur_购退单子表 (购退单号, 物料编号, 购退数量, 金额合计) "
                 "SELECT 'GT'||i, 'M'||(i%1000), 1, 2.5 FROM n WHERE i%10=0");
    // Delivery headers follow the purchase pattern, with four lines per header. The client is
    // 'C'||(i/4%1000), so each header number maps to exactly one client.
    exec(db, n +
                 "INSERT INTO Pro_生产送货单主表 (送货单号, 机构编号, 日期, 客户编号) "
                 "SELECT 'SH'||(i/4), '18', " +
                 day + ", 'C'||(i/4%1000) FROM n WHERE i%4=0");
    exec(db, n + "INSERT INTO Pro_生产送货单子表 (送货单号, 物料编号, 送货数量, 开单金额) "
                 "SELECT 'SH'||(i/4), 'M'||(i%1000), 3, 30 FROM n");
    exec(db, n +
                 "INSERT INTO Pro_生产单主表 (生产单号, 机构编号, 单据日期, 客户编号, 物料编号, 订单数量) "
                 "SELECT 'SC'||i, '18', " +
                 day + ", 'C'||(i%1000), 'M'||(i%1000), 100 FROM n");
    exec(db, "COMMIT");
    // Gathers statistics after the commit so the planner sees the filled tables, and both handles
    // plan with the same statistics.
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

// One report under test: the window factory, the statements its 统计 sends, and params running
// parallel to statements. params[i] holds the values for the ? marks of statements[i].
struct Case
{
    const char* name;
    std::function<reports::ReportForm*()> make;
    QStringList statements; // as the window sends them, with the default conditions
    // Each list holds its statement's values in the order the marks appear, which differs per
    // statement. The first receivable statement takes from, to, org, org; the view query takes
    // org, from, to.
    QList<QStringList> params;
};

// Runs f five times and returns the median, t[2] after sorting, so a single slow run such as a
// cold first pass does not move the result.
double ms(const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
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
    // The offscreen platform lets windows be created and shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    db::Connection connection;
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.database = file;
    s.createIfMissing = true;
    connection.open(s);
    // Tables are created through the program's connection before fill writes into the same file
    // through its own handle.
    db::Schema::standard().createTables(connection);
    fill(file);
    // Report windows query through the main connection. It is set before any window is made and
    // cleared before the local connection is destroyed.
    db::Connection::setMain(&connection);
    // The clock is pinned to 2026-12-12 so that today, and the window's default conditions, match
    // the from and to literals below.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());

    // One month back from the pinned day. Every generated date falls inside it, so the statements
    // read all rows of organisation 18.
    const QString from = QStringLiteral("2026-11-12 00:00:00"), to = QStringLiteral("2026-12-12 00:00:00");
    const QString org = QStringLiteral("18");
    const QList<Case> cases = {
        {"采购量统计表",
         [] { return new reports::Rep_PurchasTotalReportForm; },
         {QStringLiteral(
              "SELECT Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, SUM(Pur_采购单子表.已到货量) AS "
              "采购数量, "
              "SUM(Pur_采购单子表.已到货量 * Pur_采购单子表.单价) AS 采购金额, Bas_物料信息表.采购单位 "
              "FROM Pur_采购单子表 LEFT OUTER JOIN Bas_物料信息表 ON Bas_物料信息表.物料编号 = "
              "Pur_采购单子表.物料编号 LEFT OUTER JOIN Pur_采购单主表 ON Pur_采购单子表.采购单号 = "
              "Pur_采购单主表.采购单号 WHERE (Pur_采购单主表.日期>=?) AND (Pur_采购单主表.日期<=?) "
              "AND (Pur_采购单主表.机构编号=?) GROUP BY Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, "
              "Bas_物料信息表.采购单位 ORDER BY Pur_采购单子表.物料编号"),
          QStringLiteral(
              "SELECT SUM(Pur_购退单子表.购退数量) AS 购退合计, SUM(Pur_购退单子表.金额合计) AS 购退金额, "
              "Pur_购退单子表.物料编号 FROM Pur_购退单子表 LEFT OUTER JOIN Pur_购退单主表 ON "
              "Pur_购退单主表.购退单号 = Pur_购退单子表.购退单号 LEFT OUTER JOIN Bas_物料信息表 ON "
              "Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号 WHERE (Pur_购退单主表.日期>=?) "
              "AND (Pur_购退单主表.日期<=?) AND (Pur_购退单主表.机构编号=?) GROUP BY Pur_购退单子表.物料编号 "
              "ORDER BY Pur_购退单子表.物料编号")},
         {{from, to, org}, {from, to, org}}},
        {"采购价格变动表",
         [] { return new reports::Rep_PurchasPriceChangeForm; },
         {QStringLiteral(
             "SELECT Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, Pur_采购单子表.单价, "
             "Bas_物料信息表.采购单位, Pur_采购单主表.供应商编号, Bas_供应商信息表.供应商名称, "
             "Pur_采购单主表.日期, Pur_采购单子表.采购数量 FROM Pur_采购单子表 LEFT OUTER JOIN "
             "Bas_物料信息表 ON Bas_物料信息表.物料编号 = Pur_采购单子表.物料编号 LEFT OUTER JOIN "
             "Pur_采购单主表 LEFT OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = "
             "Bas_供应商信息表.供应商编号 ON Pur_采购单子表.采购单号 = Pur_采购单主表.采购单号 "
             "Where (Pur_采购单主表.日期>=?) AND (Pur_采购单主表.日期<=?) AND (Pur_采购单主表.机构编号=?) "
             "ORDER BY Pur_采购单子表.物料编号, Pur_采购单主表.日期, Pur_采购单子表.序号")},
         {{from, to, org}}},
        {"应收对帐表",
         [] { return new reports::Rep_MustGetMemoryFrom; },
         {QStringLiteral(
              "SELECT Cas_应收款信息表.客户编号, Bas_客户信息表.客户名称, Bas_客户信息表.联系人, "
              "Bas_客户信息表.联系电话, SUM(Cas_应收款信息表.单据金额) AS 应收总额, "
              "SUM(Cas_应收款信息表.已收金额) AS 已收总额 FROM Cas_应收款信息表 LEFT OUTER JOIN "
              "Bas_客户信息表 "
              "ON Cas_应收款信息表.客户编号 = Bas_客户信息表.客户编号 WHERE (Cas_应收款信息表.日期>=?) "
              "AND (Cas_应收款信息表.日期<=?) AND (Bas_客户信息表.机构编号=?) AND "
              "(Cas_应收款信息表.机构编号=?) "
              "AND (Cas_应收款信息表.完成标志=0) GROUP BY Cas_应收款信息表.客户编号, "
              "Bas_客户信息表.客户名称, "
              "Bas_客户信息表.联系人, Bas_客户信息表.联系电话 Order By Cas_应收款信息表.客户编号"),
          QStringLiteral("Select * From VIEW_应收统计视图 Where (机构编号=?) AND (日期>=?) AND (日期<=?) "
                         "Order By 日期, 序号")},
         {{from, to, org, org}, {org, from, to}}},
        {"应付对帐表",
         [] { return new reports::Rep_MustPayMemoryFrom; },
         {QStringLiteral(
              "SELECT Cas_应付款信息表.供应商编号, Bas_供应商信息表.供应商名称, Bas_供应商信息表.联系人, "
              "Bas_供应商信息表.联系电话, SUM(Cas_应付款信息表.单据金额) AS 应付总额, "
              "SUM(Cas_应付款信息表.已付金额) AS 已付总额, "
              "SUM(Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额) AS 应付差额 FROM Cas_应付款信息表 "
              "LEFT OUTER JOIN Bas_供应商信息表 ON Cas_应付款信息表.供应商编号 = Bas_供应商信息表.供应商编号 "
              "Where (Cas_应付款信息表.机构编号=?) AND (Cas_应付款信息表.日期>=?) AND "
              "(Cas_应付款信息表.日期<=?) "
              "AND (Cas_应付款信息表.完成标志=0) GROUP BY Cas_应付款信息表.供应商编号, "
              "Bas_供应商信息表.供应商名称, "
              "Bas_供应商信息表.联系人, Bas_供应商信息表.联系电话 Order By Cas_应付款信息表.供应商编号"),
          QStringLiteral(
              "SELECT Cas_应付款信息表.供应商编号, Cas_应付款信息表.对应单号, Cas_应付款信息表.入库单号, "
              "Cas_应付款信息表.已付金额, Cas_应付款信息表.日期, "
              "Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额 AS 应付差额, Bas_物料信息表.物料描述, "
              "Lib_入库单子表.单据数量, Lib_入库单子表.单据单位, Lib_入库单子表.单价, "
              "Lib_入库单子表.金额合计, "
              "Lib_入库单子表.费用金额 FROM Cas_应付款信息表 LEFT OUTER JOIN Lib_入库单子表 "
              "ON Cas_应付款信息表.入库单号 = Lib_入库单子表.入库单号 LEFT OUTER JOIN Bas_物料信息表 "
              "ON Lib_入库单子表.物料编号 = Bas_物料信息表.物料编号 Where (Cas_应付款信息表.日期>=?) "
              "AND (Cas_应付款信息表.日期<=?) AND (Cas_应付款信息表.机构编号=?) AND "
              "(Cas_应付款信息表.完成标志=0) "
              "Order By Cas_应付款信息表.日期, Cas_应付款信息表.序号")},
         {{org, from, to}, {from, to, org}}},
        {"送货汇总统计表",
         [] { return new reports::Rep_SendGoodsReportForm; },
         {QStringLiteral(
             "SELECT Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.仓库编号, "
             "Bas_物料信息表.类别编号, "
             "Bas_物料信息表.单位, SUM(Pro_生产送货单子表.开单金额) AS 总金额, "
             "SUM(Pro_生产送货单子表.送货数量) AS 总数量, "
             "Pro_生产送货单主表.机构编号, Pro_生产送货单主表.客户编号, Pro_生产送货单子表.物料编号 FROM "
             "Bas_物料信息表 "
             "INNER JOIN Pro_生产送货单子表 ON Bas_物料信息表.物料编号 = Pro_生产送货单子表.物料编号 LEFT "
             "OUTER JOIN "
             "Pro_生产送货单主表 ON Pro_生产送货单子表.送货单号 = Pro_生产送货单主表.送货单号 Where "
             "(Pro_生产送货单主表.日期>=?) AND (Pro_生产送货单主表.日期<=?) AND "
             "(Pro_生产送货单主表.机构编号=?) "
             "GROUP BY Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.单位, "
             "Bas_物料信息表.仓库编号, Bas_物料信息表.类别编号, Pro_生产送货单主表.机构编号, "
             "Pro_生产送货单主表.客户编号, Pro_生产送货单子表.物料编号 "
             "Order By Pro_生产送货单子表.物料编号, Pro_生产送货单主表.客户编号")},
         {{from, to, org}}},
        {"生产情况表",
         [] { return new reports::Rep_ProductNoteStatusFrom; },
         {QStringLiteral(
             "SELECT Pro_生产单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, "
             "Bas_物料信息表.物料描述, "
             "Bas_物料信息表.规格, Pro_生产单主表.单据日期, Pro_生产单主表.交货日期, "
             "Pro_生产单主表.订单数量, "
             "Pro_生产单主表.入库数量, Pro_生产单主表.已送数量, Pro_生产单主表.入库状态, "
             "Pro_生产单主表.送货状态, "
             "Pro_生产单主表.制版状态, Pro_生产单主表.完成标志 FROM Pro_生产单主表 LEFT OUTER JOIN "
             "Bas_物料信息表 ON "
             "Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON "
             "Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 WHERE (Pro_生产单主表.机构编号=?) "
             "AND (Pro_生产单主表.单据日期>=?) AND (Pro_生产单主表.单据日期<=?) Order By "
             "Pro_生产单主表.生产单号")},
         {{org, from, to}}},
    };

    // A second, read-only handle for the baseline, so SQLite's time leaves out the program's
    // layer. erp_f32 is registered as on the program's connection, so any statement or view
    // calling it runs the same here.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_function(raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &bench::toSingle,
                            nullptr, nullptr);
    bool ok = true;
    // Each case is timed three ways: raw sqlite3, the connection alone, then the window's 统计. Only
    // the first and the last decide the exit code.
    for (const Case& c : cases) {
        std::unique_ptr<reports::ReportForm> window(c.make());
        // Shown at a fixed size so the grid lays out its rows as it would on screen.
        window->resize(900, 560);
        window->show();
        QList<QByteArray> sql;
        // Translated once outside the timing, so the raw runs execute the same SQL text the
        // connection would send.
        for (const QString& statement : c.statements)
            sql << connection.translate(statement).toUtf8();
        int rawRows = 0;
        const double r = ms([&] {
            // Reset at the start of each of the five runs, so the printed count is one run's rows
            // summed over the case's statements.
            rawRows = 0;
            for (int i = 0; i < sql.size(); ++i) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(raw, sql[i].constData(), -1, &st, nullptr) != SQLITE_OK)
                    std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw));
                QList<QByteArray> values;
                for (const QString& p : c.params[i])
                    values << p.toUtf8();
                for (int v = 0; v < values.size(); ++v)
                    sqlite3_bind_text(st, v + 1, values[v].constData(), int(values[v].size()), SQLITE_STATIC);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    for (int col = 0; col < sqlite3_column_count(st); ++col)
                        (void)sqlite3_column_text(st, col);
                    ++rawRows;
                }
                sqlite3_finalize(st);
            }
        });
        const double layer = ms([&] {
            for (int i = 0; i < c.statements.size(); ++i) {
                QVariantList values;
                for (const QString& p : c.params[i])
                    values << p;
                (void)connection.query(c.statements[i], values).rowCount();
            }
        });
        std::printf("%s: the statements through the database layer alone %.0f ms\n", c.name, layer);
        const double w = ms([&] { window->runStatistics(); });
        // The grid's row count is read after the run and printed beside SQLite's count, so the
        // output shows what the window actually holds.
        const int shown = window->grid()->model()->rowCount();
        std::printf("%s: %d rows; sqlite3 %.0f ms (%d rows), 统计 %.0f ms (%d grid rows); ratio %.2f %s\n",
                    c.name, kRows, r, rawRows, w, shown, w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
        // Any case over 1.5 times SQLite's median makes the process exit with 1.
        ok = ok && w <= 1.5 * r;
    }
    sqlite3_close(raw);
    // Cleared before the local connection is destroyed at the end of main.
    db::Connection::setMain(nullptr);
    return ok ? 0 : 1;
}
