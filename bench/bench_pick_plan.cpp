// Saving a 100-line pick plan with 同时出库 through the plan window's 保存, against the fewest
// raw statements that make the same writes in one transaction (the sqlite3 C API, statements
// prepared once): the plan and its lines, the production note's 领料标志, the out-library
// note and its lines, each line's stock row and movement row, and the plan's 完成标志. Both
// write into the same database file; the closing line gives the ratio of processor times.
#include "bench/Measure.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "production/Pro_EnterMaterialPlanForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// Number of plan lines. main inserts this many materials, stock rows and note lines, and both raw
// loops run this many times, so the window and the raw statements write the same 100 lines.
constexpr int kLines = 100;
// The production note that main inserts. The window loads it, and rawSave binds it to the plan
// header and to the 领料标志 update.
const QString kNote = QStringLiteral("PN20261212001");

// Installed in place of the real message service. show keeps the last text so timed can print why
// a window save failed, and ask answers yes so no question stops 保存.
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

struct Bench
{
    // Holds the database file. It is removed when Bench goes out of scope at the end of main.
    QTemporaryDir dir;
    db::Connection connection;
    std::unique_ptr<production::Pro_EnterMaterialPlanForm> window;
    sqlite3* raw = nullptr;
    // Prepared in the order of the sql array in main. rawSave addresses them by index 0 to 7 in
    // that order.
    std::vector<sqlite3_stmt*> statements;
    Silent messages;
};

// Points at main's Bench so the free functions and the timed callbacks can reach it. It is set
// before any of them runs.
Bench* g = nullptr;

// Zero-padded to three digits: i = 7 gives "M007". main and rawSave both call it, so plan lines,
// stock rows and movement rows refer to the same codes.
QString material(int i)
{
    return QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
}
double quantity(int i)
{
    // Cycles through 1, 2, 3 and 4: i = 5 gives 1 + 1 = 2. Over 100 lines there are 25 of each,
    // 250 in all.
    return 1.0 + (i % 4);
}

// Runs before every timed save so both sides start alike. It empties the plan, out-library and
// movement tables and sets every stock row to 1000 at 2.5 each. Without it, the fixed plan and
// out-library numbers would be written again beside the last run's rows, and stock would keep
// falling.
void reset()
{
    db::Connection& c = g->connection;
    for (const char* t :
         {"Pro_领料计划主表", "Pro_领料计划子表", "Lib_出库单主表", "Lib_出库单子表", "Lib_库存变动表"})
        c.exec(QStringLiteral("Delete From ") + QString::fromUtf8(t));
    c.exec(QStringLiteral("Update Lib_库存信息表 Set 实有库存=1000, 库存成本=2500, 平均成本=2.5"));
}

// A new plan window with the note's lines, as 选择 of the note list leaves it.
void enterPlan()
{
    // A fresh window each run, so nothing from the last save carries over. Assigning destroys the
    // previous window.
    g->window = std::make_unique<production::Pro_EnterMaterialPlanForm>();
    g->window->loadNote(kNote);
    // The 同时出库 box. When it is checked, 保存 also writes the out-library note and the stock changes
    // that raw statements 3 to 7 make.
    g->window->issueBox()->setChecked(true);
}

// save is called without using a result; success is read afterwards from isSaved.
bool windowSave()
{
    g->window->save();
    return g->window->isSaved();
}

void bindText(sqlite3_stmt* s, int at, const QString& v)
{
    const QByteArray b = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because b is destroyed when the
    // function returns, before the statement is stepped.
    sqlite3_bind_text(s, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool step(sqlite3_stmt* s)
{
    // Anything other than SQLITE_DONE counts as a failure, because none of these statements
    // returns rows.
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    // Resetting right away lets the next line bind and step the same statement again. Bindings
    // survive a reset, so every loop binds all of its parameters each time.
    sqlite3_reset(s);
    return ok;
}

// Writes in this order: the plan header, 100 plan lines, the note's flag, the out-library header,
// then for each line its out-library line, stock decrement and movement row, and last the
// completion flag. Once ok turns false, the loops stop, the later steps are skipped through &&,
// and the transaction is rolled back.
bool rawSave()
{
    // Fixed numbers and dates. reset deletes their rows, so every run can use the same ones.
    const QString plan = QStringLiteral("PD20261212001"), out = QStringLiteral("OL20261212001");
    const QString user = QStringLiteral("系统管理员"), today = QStringLiteral("2026-12-12 00:00:00");
    auto& st = g->statements;
    // IMMEDIATE takes the write lock at the start rather than at the first write.
    sqlite3_exec(g->raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bindText(st[0], 1, plan);
    bindText(st[0], 2, kNote);
    bindText(st[0], 3, today);
    bindText(st[0], 4, user);
    bindText(st[0], 5, today);
    bool ok = step(st[0]);
    for (int i = 0; i < kLines && ok; ++i) {
        bindText(st[1], 1, plan);
        bindText(st[1], 2, material(i));
        sqlite3_bind_double(st[1], 3, quantity(i));
        bindText(st[1], 4, QStringLiteral("张"));
        sqlite3_bind_double(st[1], 5, 2.5);
        sqlite3_bind_double(st[1], 6, quantity(i) * 2.5);
        ok = step(st[1]);
    }
    bindText(st[2], 1, kNote);
    ok = ok && step(st[2]);
    bindText(st[3], 1, out);
    bindText(st[3], 2, today);
    bindText(st[3], 3, plan);
    bindText(st[3], 4, user);
    ok = ok && step(st[3]);
    for (int i = 0; i < kLines && ok; ++i) {
        bindText(st[4], 1, out);
        bindText(st[4], 2, material(i));
        bindText(st[4], 3, QStringLiteral("张"));
        sqlite3_bind_double(st[4], 4, quantity(i));
        sqlite3_bind_double(st[4], 5, 2.5);
        sqlite3_bind_double(st[4], 6, quantity(i) * 2.5);
        ok = step(st[4]);
        sqlite3_bind_double(st[5], 1, quantity(i));
        sqlite3_bind_double(st[5], 2, quantity(i) * 2.5);
        bindText(st[5], 3, material(i));
        ok = ok && step(st[5]);
        // The movement row is an INSERT … SELECT from the stock row, so 当时库存 and 库存金额 record stock
        // after the decrement. That is why st[5] is stepped before st[6].
        bindText(st[6], 1, today);
        bindText(st[6], 2, today);
        sqlite3_bind_double(st[6], 3, quantity(i));
        sqlite3_bind_double(st[6], 4, 2.5);
        bindText(st[6], 5, out);
        bindText(st[6], 6, user);
        bindText(st[6], 7, material(i));
        ok = ok && step(st[6]);
    }
    bindText(st[7], 1, out);
    bindText(st[7], 2, plan);
    ok = ok && step(st[7]);
    // Commits only if every step finished with SQLITE_DONE.
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

struct Timing
{
    // Wall time and this thread's processor time, both in microseconds.
    double wall, cpu;
};

Timing timed(bool (*save)(), bool window)
{
    reset();
    // The window is opened before the clocks start, so only 保存 is measured on that side.
    if (window)
        enterPlan();
    const double cpu = bench::threadMicroseconds();
    const auto a = std::chrono::steady_clock::now();
    // A failed save is reported but its timing is still returned and counted.
    if (!save())
        std::fprintf(stderr, "save failed: %s\n", qPrintable(g->messages.last));
    return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count(),
            bench::threadMicroseconds() - cpu};
}

} // namespace

int main(int argc, char** argv)
{
    // Lets the widgets be created and shown without a display.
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
    db::Connection& c = bench.connection;
    c.open(s);
    db::Schema::standard().createTables(c);
    // The permission row for user 180001, who is signed in below, on the function 生产领料录入.
    c.exec(QStringLiteral(
        "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建) Values ('180001', '生产领料录入', 1)"));
    c.insert(QStringLiteral("Bas_机构信息表"),
             {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("机构名称"), QStringLiteral("总部")}});
    // 通过标志 = 1 is set because raw statement 2 updates only notes that carry it.
    c.insert(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), kNote},
                                                {QStringLiteral("机构编号"), "18"},
                                                {QStringLiteral("通过标志"), 1},
                                                {QStringLiteral("审批标志"), 1}});
    for (int i = 0; i < kLines; ++i) {
        c.insert(QStringLiteral("Bas_物料信息表"),
                 {{QStringLiteral("机构编号"), "18"},
                  {QStringLiteral("物料编号"), material(i)},
                  {QStringLiteral("物料描述"), QStringLiteral("纸 %1").arg(i)},
                  {QStringLiteral("库存单位"), QStringLiteral("张")},
                  {QStringLiteral("仓库编号"), QStringLiteral("01")}});
        // Inserted without amounts; reset fills them in before every run.
        c.insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), "18"},
                                                    {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                                    {QStringLiteral("物料编号"), material(i)}});
        c.insert(QStringLiteral("Pro_生产单物料领用表"), {{QStringLiteral("生产单号"), kNote},
                                                          {QStringLiteral("物料编号"), material(i)},
                                                          {QStringLiteral("数量"), quantity(i)}});
    }
    db::Connection::setMain(&c);
    // Fixes the clock at 2026-12-12, the same day as the raw side's date strings.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());

    // A second, separate connection to the same file, used only by the raw statements.
    sqlite3_open(file.toUtf8().constData(), &bench.raw);
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);
    // Waits up to 10 s for a lock held by the application's connection instead of failing at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(bench.raw, 10000);
    // WAL mode is stored in the database file, so it also applies to the application's connection
    // from here on.
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Numbered parameters let one value fill two columns: ?4 fills both 领料人 and 创建人. The literal
    // '18' matches the organisation that main inserts.
    const char* sql[] = {
        "INSERT INTO Pro_领料计划主表 (计划编号,生产单号,日期,机构编号,领料人,创建人,备注,完成标志,创建日期) "
        "VALUES (?1,?2,?3,'18',?4,?4,'',0,?5)",
        "INSERT INTO Pro_领料计划子表 (计划编号,物料编号,需要数量,单位,单价,金额合计) VALUES (?,?,?,?,?,?)",
        "UPDATE Pro_生产单主表 SET 领料标志=1 WHERE 生产单号=? AND 机构编号='18' AND 通过标志=1",
        "INSERT INTO Lib_出库单主表 "
        "(出库单号,日期,对应单号,单位编号,签收单位,类型编号,仓管员,签收人,机构编号,备注) "
        "VALUES (?1,?2,?3,'18','总部','201',?4,?4,'18','')",
        "INSERT INTO Lib_出库单子表 (出库单号,物料编号,单位,数量,单价,金额合计) VALUES (?,?,?,?,?,?)",
        "UPDATE Lib_库存信息表 SET 实有库存=实有库存-?1, 库存成本=库存成本-?2 WHERE 机构编号='18' AND "
        "物料编号=?3",
        "INSERT INTO Lib_库存变动表 "
        "(机构编号,仓库编号,物料编号,单据日期,创建日期,入库数量,入库单价,出库数量,出库单价,"
        "类型编号,对应单号,单据类型,当时库存,库存金额,创建人) SELECT "
        "'18',仓库编号,物料编号,?1,?2,0,0,?3,?4,'201',?5,"
        "'出库单',实有库存,库存成本,?6 FROM Lib_库存信息表 WHERE 机构编号='18' AND 物料编号=?7",
        "UPDATE Pro_领料计划主表 SET 完成标志=1, 出库单号=?1 WHERE 计划编号=?2",
    };
    for (const char* q : sql) {
        sqlite3_stmt* st = nullptr;
        // If any statement fails to prepare, for example because a column is missing from the
        // schema, main ends with 2 before any timing.
        if (sqlite3_prepare_v2(bench.raw, q, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(bench.raw));
            return 2;
        }
        bench.statements.push_back(st);
    }

    std::vector<double> rawWall, rawCpu, windowWall, windowCpu;
    // 21 rounds, each running the raw save and then the window save, so both sides see a similar
    // cache. The median of 21 values is the 11th.
    for (int i = 0; i < 21; ++i) {
        const Timing r = timed(rawSave, false), w = timed(windowSave, true);
        rawWall.push_back(r.wall);
        rawCpu.push_back(r.cpu);
        windowWall.push_back(w.wall);
        windowCpu.push_back(w.cpu);
    }
    // The limit is on processor medians: with a raw median of 2000 us, the window passes up to
    // 3000 us.
    const double r = bench::median(rawCpu), w = bench::median(windowCpu);
    std::printf(
        "\n%d-line pick plan with 同时出库, median of 21 (wall; processor): raw sqlite3 %.0f us; %.0f us; "
        "plan window 保存 %.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
        kLines, bench::median(rawWall), r, bench::median(windowWall), w,
        bench::median(windowWall) / bench::median(rawWall), w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
    // Statements are finalized before closing, because sqlite3_close returns SQLITE_BUSY while any
    // statement is still open.
    for (sqlite3_stmt* st : bench.statements)
        sqlite3_finalize(st);
    sqlite3_close(bench.raw);
    // The window is destroyed while its connection and message service are still installed.
    bench.window.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    return w <= 1.5 * r ? 0 : 1;
}
