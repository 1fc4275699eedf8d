// Saving a 2,000-line stock-take difference note (a whole warehouse) through its window's 保存,
// against the fewest raw statements that make the same writes in one transaction (the sqlite3
// C API, statements prepared once): the header, and per line its row, its stock row and its
// movement row; the log row too. Both write into the same database file. The closing line gives the ratio.
#include "bench/Measure.h"
#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "warehouse/Lib_EnterCheckLibNoteForm.h"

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

constexpr int kLines = 2000;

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
    QTemporaryDir dir;
    QString file;
    db::Connection connection;
    std::unique_ptr<warehouse::Lib_EnterCheckLibNoteForm> note;
    sqlite3* raw = nullptr;
    Silent messages;
};

Bench* g = nullptr;

QString material(int i)
{
    return QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
}
// Gains and losses alternate.
double difference(int i)
{
    return (i % 2 ? -1.0 : 1.0) * (1 + i % 5);
}
const double kPrice = 2.0;

void exec(const QString& sql)
{
    g->connection.exec(sql);
}

void reset()
{
    for (const char* table : {"Lib_盘点单主表", "Lib_盘点单子表", "Lib_库存变动表", "Sys_操作流水表"})
        exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
    exec(QStringLiteral("Update Lib_库存信息表 Set 实有库存=1000, 库存成本=2000, 平均成本=2"));
}

void seed()
{
    db::Connection& c = g->connection;
    c.insert(QStringLiteral("Bas_机构信息表"),
             {{QStringLiteral("机构编号"), "18"}, {QStringLiteral("机构名称"), QStringLiteral("总部")}});
    db::Transaction t(c);
    for (int i = 0; i < kLines; ++i) {
        c.insert(QStringLiteral("Bas_物料信息表"),
                 {{QStringLiteral("机构编号"), "18"},
                  {QStringLiteral("物料编号"), material(i)},
                  {QStringLiteral("物料描述"), QStringLiteral("纸张 %1").arg(i)},
                  {QStringLiteral("单位"), QStringLiteral("张")},
                  {QStringLiteral("仓库编号"), QStringLiteral("01")}});
        c.insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), "18"},
                                                    {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                                    {QStringLiteral("物料编号"), material(i)},
                                                    {QStringLiteral("实有库存"), 1000.0},
                                                    {QStringLiteral("库存成本"), 2000.0},
                                                    {QStringLiteral("平均成本"), 2.0}});
    }
    t.commit();
}

void enter()
{
    reset();
    g->note->cancelNote();
    g->note->newNote();
    core::LinesModel* m = g->note->lines();
    for (int i = 0; i < kLines; ++i) {
        const int row = m->appendLine();
        m->setValue(row, QStringLiteral("仓库编号"), QStringLiteral("01"));
        m->setValue(row, QStringLiteral("物料编号"), material(i));
        m->setValue(row, QStringLiteral("物料名称"), QStringLiteral("纸张 %1").arg(i));
        m->setValue(row, QStringLiteral("单位"), QStringLiteral("张"));
        m->setValue(row, QStringLiteral("入库数量"), difference(i));
        m->setValue(row, QStringLiteral("单价"), kPrice);
    }
    // The user sees the lines before pressing 保存: the grid is drawn by then, and the layouts
    // and paints one pass of the event loop leaves behind for the next are done too.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

bool windowSave()
{
    g->note->saveNote();
    return !g->note->entering();
}

std::vector<sqlite3_stmt*> g_statements;
sqlite3_stmt *header, *line, *stock, *movement, *logRow;

sqlite3_stmt* prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(g->raw, sql, -1, &s, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(g->raw), sql);
    g_statements.push_back(s);
    return s;
}

void text(sqlite3_stmt* s, int at, const QString& v)
{
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(s, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool step(sqlite3_stmt* s)
{
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    return ok;
}

bool rawSave()
{
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    const QString number = QStringLiteral("CL20261212001");
    text(header, 1, number);
    bool ok = step(header);
    for (int i = 0; i < kLines && ok; ++i) {
        const double q = difference(i), m = q * kPrice;
        text(line, 1, number);
        text(line, 2, material(i));
        sqlite3_bind_double(line, 3, q);
        sqlite3_bind_double(line, 4, kPrice);
        sqlite3_bind_double(line, 5, m);
        ok = step(line);
        sqlite3_bind_double(stock, 1, 1000 + q);
        sqlite3_bind_double(stock, 2, 2000 + m);
        text(stock, 3, material(i));
        ok = ok && step(stock);
        text(movement, 1, material(i));
        sqlite3_bind_double(movement, 2, q);
        sqlite3_bind_double(movement, 3, kPrice);
        text(movement, 4, number);
        sqlite3_bind_double(movement, 5, 1000 + q);
        sqlite3_bind_double(movement, 6, 2000 + m);
        ok = ok && step(movement);
    }
    // The window's log row: written after its commit, here within the one transaction.
    ok = ok && step(logRow);
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

void prepareRaw()
{
    header = prepare("INSERT INTO Lib_盘点单主表 (盘点单号,日期,盘点日期,机构编号,盘点员,仓管员,备注) VALUES "
                     "(?,'2026-12-12 00:00:00','2026-12-12 00:00:00','18','','系统管理员','')");
    line = prepare("INSERT INTO Lib_盘点单子表 (盘点单号,物料编号,仓库编号,备注,数量,单价,金额合计) VALUES "
                   "(?,?,'01','',?,?,?)");
    stock = prepare("UPDATE Lib_库存信息表 SET 实有库存=?,库存成本=? WHERE 仓库编号='01' AND 物料编号=?");
    movement =
        prepare("INSERT INTO Lib_库存变动表 (机构编号,仓库编号,物料编号,单据日期,创建日期,入库数量,"
                "入库单价,出库数量,出库单价,类型编号,对应单号,单据类型,当时库存,库存金额,创建人) VALUES "
                "('18','01',?,'2026-12-12 00:00:00','2026-12-12 00:00:00',?,?,0,0,'301',?,'盘点单',?,?,"
                "'系统管理员')");
    logRow = prepare("INSERT INTO Sys_操作流水表 (发生时间,操作内容,机构编号,操作员) VALUES ('2026-12-12 "
                     "09:30:00','录入盘点差异单, 单号: CL20261212001','18','系统管理员')");
}

// The database rounds stored figures to single precision through this function.
struct Timing
{
    double wall, cpu;
};

Timing timed(bool (*save)(), void (*before)())
{
    before();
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
    bench.connection.exec(QStringLiteral(
        "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建) Values ('180001', '盘点差异录入', 1)"));
    db::Connection::setMain(&bench.connection);
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    seed();
    bench.note = std::make_unique<warehouse::Lib_EnterCheckLibNoteForm>();
    bench.note->show();

    sqlite3_open(bench.file.toUtf8().constData(), &bench.raw);
    sqlite3_create_function(bench.raw, "erp_f32", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &bench::toSingle, nullptr, nullptr);
    sqlite3_busy_timeout(bench.raw, 10000);
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    prepareRaw();
    for (sqlite3_stmt* st : g_statements)
        if (!st)
            return 2;

    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    std::vector<double> rawCpu, rawWall, windowCpu, windowWall;
    for (int i = 0; i < rounds; ++i) {
        Timing t = timed(rawSave, reset);
        rawCpu.push_back(t.cpu);
        rawWall.push_back(t.wall);
        t = timed(windowSave, enter);
        windowCpu.push_back(t.cpu);
        windowWall.push_back(t.wall);
    }
    const double r = bench::median(rawCpu), w = bench::median(windowCpu);
    std::printf(
        "%d-line 盘点差异单, median of %d (wall; processor): raw sqlite3 %.0f us; %.0f us; window 保存 "
        "%.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
        kLines, rounds, bench::median(rawWall), r, bench::median(windowWall), w,
        bench::median(windowWall) / bench::median(rawWall), w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
    for (sqlite3_stmt* st : g_statements)
        sqlite3_finalize(st);
    sqlite3_close_v2(bench.raw);
    bench.note.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    return w <= 1.5 * r ? 0 : 1;
}
