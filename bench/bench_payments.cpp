// A payment settling 100 payables through the payment window's 保存, against the fewest raw
// statements that make the same writes in one transaction (the sqlite3 C API, statements
// prepared once): the payment and its lines, the payables raised and closed, the bank journal
// row and the account's balance, and the log row. Both write into the same database file. The
// closing line gives the ratio on processor time.
#include "bench/Measure.h"
#include "core/ChooserBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "finance/Cas_EnterPayMemoryForm.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// Payables settled by one payment. At 12.5 each they sum to 100 × 12.5 = 1250, the amount entered
// and the amount the raw statements hard-code.
constexpr int kLines = 100;

class Silent : public core::MessageService
{
public:
    // Kept so timed can print why a save failed.
    void show(Kind, const QString&, const QString& text) override { last = text; }
    // Answers yes to every question, so no confirmation stops a save.
    bool ask(const QString&, const QString&, Icon) override { return true; }
    void notice(const QString&, const QString&) override {}
    QString openFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString last;
};

struct Bench
{
    QTemporaryDir dir;
    db::Connection connection;
    std::unique_ptr<finance::Cas_EnterPayMemoryForm> window;
    sqlite3* raw = nullptr;
    // Prepared statements held in the order of Statement and indexed by its values.
    std::vector<sqlite3_stmt*> statements;
    Silent messages;
};
Bench* g = nullptr;

QString payable(int i)
{
    // Three-digit index: payable 5 is LI20261201005. The raw Line and Payable statements bind
    // these same numbers.
    return QStringLiteral("LI20261201%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The payee P001, the bank account 6222 and 100 open payables of 12.50 each.
void seed()
{
    db::Connection& c = g->connection;
    // The supplier's account 8801 is what the raw statements write as 收款人账号 and 对应账号.
    c.insert(QStringLiteral("Bas_供应商信息表"), {{QStringLiteral("供应商编号"), "P001"},
                                                  {QStringLiteral("供应商名称"), QStringLiteral("宏达纸业")},
                                                  {QStringLiteral("帐号"), "8801"},
                                                  {QStringLiteral("机构编号"), "18"}});
    // Starting balance of 100000. reset restores it, so every save leaves 98750.
    c.insert(QStringLiteral("Bas_帐户信息表"), {{QStringLiteral("机构编号"), "18"},
                                                {QStringLiteral("账户编号"), "6222"},
                                                {QStringLiteral("账户名称"), QStringLiteral("工行")},
                                                {QStringLiteral("账户类型"), QStringLiteral("银行账户")},
                                                {QStringLiteral("账户余额"), 100000.0}});
    for (int i = 0; i < kLines; ++i)
        c.insert(QStringLiteral("Cas_应付款信息表"),
                 {{QStringLiteral("机构编号"), "18"},
                  {QStringLiteral("供应商编号"), "P001"},
                  {QStringLiteral("入库单号"), payable(i)},
                  {QStringLiteral("对应单号"), QStringLiteral("CG%1").arg(i, 3, 10, QLatin1Char('0'))},
                  {QStringLiteral("日期"), QDate(2026, 12, 1)},
                  {QStringLiteral("单据金额"), 12.5},
                  {QStringLiteral("已付金额"), 0.0},
                  {QStringLiteral("完成标志"), 0}});
}

// Every save starts from the same balance and the same open payables.
void reset()
{
    db::Connection& c = g->connection;
    // Deletes every row a save adds, so the raw statements' fixed number PM20261212001 can be
    // inserted again.
    for (const char* table : {"Cas_付款单主表", "Cas_付款单子表", "Cas_日记帐表", "Sys_操作流水表"})
        c.exec(QStringLiteral("Delete From ") + QString::fromUtf8(table));
    c.exec(QStringLiteral("Update Bas_帐户信息表 Set 账户余额=100000"));
    // Reopens all payables, so each save closes the same 100.
    c.exec(QStringLiteral("Update Cas_应付款信息表 Set 已付金额=0, 完成标志=0"));
}

void settle()
{
    // Three rounds of event processing, so events posted while earlier ones were handled also run
    // before the next step.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Chooses rows of an open pick list as the user does: selected, then its choose button.
void choose(const char* component, int rows)
{
    // find gives null when no list of that component is open, and the step is then skipped with a
    // message.
    core::PickListForm* list = core::PickListForm::find(QString::fromUtf8(component));
    if (!list) {
        std::fprintf(stderr, "%s is not open\n", component);
        return;
    }
    // The current index is set to row 0 first, then rows 0 to rows-1 are added to the selection as
    // whole rows.
    list->grid()->setCurrentIndex(list->grid()->model()->index(0, 0));
    for (int r = 0; r < rows; ++r)
        list->grid()->selectionModel()->select(list->grid()->model()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The choose button's name depends on the list's layout: RzToolButton2 for layout A,
    // ToolButton2 otherwise.
    list->toolButton(
            QString::fromUtf8(list->list().layout == core::PickLayout::A ? "RzToolButton2" : "ToolButton2"))
        ->click();
    settle();
    // Delivers pending deleteLater events, so a list closed by its choose button is destroyed now
    // rather than on a later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gives focus back to the payment window for the next step.
    g->window->activateWindow();
}

// 新建, the account, the amount, the payee from the provider list and every payable picked.
void enter()
{
    finance::Cas_EnterPayMemoryForm& w = *g->window;
    w.toolButton(QStringLiteral("ToolButton1"))->click();
    w.accountBox()->setKey(QStringLiteral("6222"));
    qobject_cast<QLineEdit*>(w.box("付款金额"))->setText(QStringLiteral("1250.00"));
    // The payee comes from the provider list this button opens, one row chosen. The payables come
    // from the pay-out list, all 100 rows chosen.
    w.payeeBox()->button()->click();
    settle();
    choose("Pub_ListProviderForm", 1);
    qobject_cast<QLineEdit*>(w.box("款项摘要"))->setText(QStringLiteral("十二月货款"));
    w.pickPayables();
    settle();
    choose("Pub_ListPayOutListForm", kLines);
}

bool windowSave()
{
    g->window->toolButton(QStringLiteral("ToolButton3"))->click();
    // Success needs both: the window has left entering, and all 100 payables became lines.
    return !g->window->entering() && g->window->lines()->rowCount() == kLines;
}

void text(sqlite3_stmt* s, int at, const QByteArray& v)
{
    sqlite3_bind_text(s, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}
bool step(sqlite3_stmt* s)
{
    // Reset right after stepping so each statement can run again. SQLITE_ROW also counts as
    // success.
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Indexes into kStatements and Bench::statements, so the order of these names must match the order
// of the statements.
enum Statement
{
    Header,
    Line,
    Payable,
    BalanceRead,
    Journal,
    BalanceWrite,
    Log,
};

// Values are fixed to what seed and enter produce; only the line numbers and the balance are
// bound. The payable update adds 12.5 and closes the payable once paid reaches its amount: 0 +
// 12.5 >= 12.5 sets 完成标志 to 1.
const char* const kStatements[] = {
    "INSERT INTO Cas_付款单主表 (付款单号,机构编号,日期,付款金额,款项摘要,账号,单位编号,收款人,收款人账号,"
    "付款类型,费用标志,制单人,款项类别) VALUES ('PM20261212001','18','2026-12-12',1250,'十二月货款','6222',"
    "'P001','宏达纸业','8801','转帐',0,'系统管理员','应付货款')",
    "INSERT INTO Cas_付款单子表 (付款单号,对应单号,入库单号,支付金额,单据金额,款项类别) VALUES "
    "('PM20261212001',?,?,12.5,12.5,'应付货款')",
    "UPDATE Cas_应付款信息表 SET 已付金额=已付金额+12.5, 完成标志=CASE WHEN 已付金额+12.5>=单据金额 THEN 1 "
    "ELSE 完成标志 END WHERE 入库单号=? AND 机构编号='18'",
    "SELECT 账户余额 FROM Bas_帐户信息表 WHERE 账户编号='6222' AND 机构编号='18'",
    "INSERT INTO Cas_日记帐表 "
    "(机构编号,账号,单据编号,日期,摘要,对应账号,借方金额,贷方金额,余额,类别名称,支付类型,"
    "记帐员) VALUES ('18','6222','PM20261212001','2026-12-12','支付 "
    "宏达纸业应付货款十二月货款','8801',0,1250,?,"
    "'银行','应付货款','系统管理员')",
    "UPDATE Bas_帐户信息表 SET 账户余额=? WHERE 账户编号='6222' AND 机构编号='18'",
    "INSERT INTO Sys_操作流水表 (发生时间,操作内容,机构编号,操作员) VALUES ('2026-12-12 09:30:00',"
    "'录入付款单，付款单号是：PM20261212001','18','系统管理员')",
};

bool rawSave()
{
    auto& s = g->statements;
    sqlite3_exec(g->raw, "BEGIN", nullptr, nullptr, nullptr);
    // Every step stops at the first failure, and ok then leads to ROLLBACK.
    bool ok = step(s[Header]);
    for (int i = 0; i < kLines && ok; ++i) {
        const QByteArray n = payable(i).toUtf8(),
                         o = QStringLiteral("CG%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
        // ?1 is 对应单号 and ?2 is 入库单号 in the line insert. The payable update binds 入库单号 alone.
        text(s[Line], 1, o);
        text(s[Line], 2, n);
        ok = step(s[Line]);
        text(s[Payable], 1, n);
        ok = ok && step(s[Payable]);
    }
    // The balance is read inside the transaction, after the payables: 100000 - 1250 = 98750,
    // written to both the journal row and the account.
    if (ok && sqlite3_step(s[BalanceRead]) == SQLITE_ROW) {
        const double balance = sqlite3_column_double(s[BalanceRead], 0) - 1250;
        sqlite3_reset(s[BalanceRead]);
        sqlite3_bind_double(s[Journal], 1, balance);
        sqlite3_bind_double(s[BalanceWrite], 1, balance);
        ok = step(s[Journal]) && step(s[BalanceWrite]);
    } else {
        // Also reset on failure, so the read statement is not left open into the next save.
        sqlite3_reset(s[BalanceRead]);
        ok = false;
    }
    // The window's log row: written after its commit, here within the one transaction.
    ok = ok && step(s[Log]);
    sqlite3_exec(g->raw, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

struct Timing
{
    double wall, cpu;
};

Timing timed(bool (*save)(), bool window)
{
    // reset and, for the window, entering both run before the clocks start, so only the save is
    // measured.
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
    bench.connection.exec(QStringLiteral(
        "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建) Values ('180001', '付款单录入', 1)"));
    db::Connection::setMain(&bench.connection);
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    // seed writes through the connection after setMain and before the window is created.
    seed();
    bench.window = std::make_unique<finance::Cas_EnterPayMemoryForm>();
    // Shown before entering starts, since choose activates it between steps.
    bench.window->show();

    sqlite3_open(file.toUtf8().constData(), &bench.raw);
    // Waits up to 10 s for a lock held by the program's connection on the same file instead of
    // failing at once.
    sqlite3_busy_timeout(bench.raw, 10000);
    sqlite3_exec(bench.raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    for (const char* sql : kStatements) {
        sqlite3_stmt* st = nullptr;
        // Any statement that fails to prepare stops the run with exit code 2 before timing.
        if (sqlite3_prepare_v2(bench.raw, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(bench.raw), sql);
            return 2;
        }
        bench.statements.push_back(st);
    }

    std::vector<double> rawWall, rawCpu, windowWall, windowCpu;
    // Run count comes from the first argument, at least 3. A non-number reads as 0 and so gives 3;
    // the default is 21.
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    for (int i = 0; i < runs; ++i) {
        // Interleaved so both saves see the same cache and disk state.
        const Timing r = timed(rawSave, false), w = timed(windowSave, true);
        rawWall.push_back(r.wall);
        rawCpu.push_back(r.cpu);
        windowWall.push_back(w.wall);
        windowCpu.push_back(w.cpu);
    }
    const double r = bench::median(rawCpu), w = bench::median(windowCpu);
    std::printf("\n%d-payable payment, median of %d (wall; processor): raw sqlite3 %.0f us; %.0f us; "
                "payment window 保存 %.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on processor time) %s\n",
                kLines, runs, bench::median(rawWall), r, bench::median(windowWall), w,
                bench::median(windowWall) / bench::median(rawWall), w / r, w <= 1.5 * r ? "OK" : "TOO SLOW");
    for (sqlite3_stmt* st : bench.statements)
        sqlite3_finalize(st);
    sqlite3_close(bench.raw);
    bench.window.reset();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    // Exits 0 only when the window's processor-time median is within 1.5 times the raw one.
    return w <= 1.5 * r ? 0 : 1;
}
