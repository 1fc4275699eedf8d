// Every query, task-list, pick-list and report window on the large database, on SQLite and
// (when ERP_TEST_PG_HOST names a server) on PostgreSQL: the time until the window shows its
// rows against the backend's own time for the same statements (the first 100 rows where the
// grid reads as it scrolls, every row where a report computes from whole statements), and how
// far showing them raises the process's peak memory. Targets: rows shown within 1.5 times the
// backend's own time; memory flat (a few MB, not the rows of the table).
//
//   bench_large_windows [--seed N] [--scale X] [--skip CAPTION,...]
// The large database is made once and kept under large-db beside the program; --skip leaves
// out windows (by caption) that do not finish on it, so that the others are measured.
#include "app/AppModule.h"
#include "app/MenuTable.h"
#include "app/scenario/ScriptedMessages.h"
#include "bench/LargeDatabase.h"
#include "bench/PeakMemory.h"
#include "core/DateBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "masterdata/PickLists.h"
#include "production/ProductNoteForm.h"
#include "reports/ReportForm.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace {

double now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <typename F> double medianMs(F f, int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double a = now();
        f();
        t.push_back(now() - a);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct Captured
{
    QByteArray sql;
};

struct Row
{
    QString window;
    QString kind; // 查询 (first 100 rows) or 统计 (whole statements)
    int rows = 0;
    double windowMs = 0;
    double backendMs = -1; // -1: not measured
    double memoryMb = 0;
};

std::vector<Captured>* g_capture = nullptr;

int traceStatement(unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT || !g_capture)
        return 0;
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        const QByteArray text = QByteArray(sql).trimmed();
        if (text.left(6).compare("select", Qt::CaseInsensitive) == 0)
            g_capture->push_back({text});
        sqlite3_free(sql);
    }
    return 0;
}

// SQLite's own time for statements: every column of the first maxRows rows (all: -1).
double sqliteOwn(sqlite3* raw, const std::vector<Captured>& statements, int maxRows)
{
    for (const Captured& c : statements) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(raw, c.sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return -1;
        }
        int rows = 0;
        while ((maxRows < 0 || rows < maxRows) && sqlite3_step(s) == SQLITE_ROW) {
            for (int k = 0; k < sqlite3_column_count(s); ++k)
                (void)sqlite3_column_text(s, k);
            ++rows;
        }
        sqlite3_finalize(s);
    }
    return 0;
}

// PostgreSQL's own time for the first page as the grid reads it: the statement in the
// server's form with its values, LIMIT 100, every value read.
bool postgresOwn(PGconn* pg, const QByteArray& sql, const QList<QByteArray>& values)
{
    std::vector<const char*> params;
    for (const QByteArray& v : values)
        params.push_back(v.isNull() ? nullptr : v.constData());
    PGresult* r =
        PQexecParams(pg, sql.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (ok)
        for (int i = 0; i < PQntuples(r); ++i)
            for (int k = 0; k < PQnfields(r); ++k)
                (void)PQgetvalue(r, i, k);
    else
        std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

QByteArray pgValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    default:
        return v.isNull() ? QByteArray() : v.toString().toUtf8();
    }
}

// The window's widest date range: every row of three years.
void widen(QWidget* w)
{
    for (core::DateBox* box : w->findChildren<core::DateBox*>()) {
        const QString name = box->objectName();
        if (name == QStringLiteral("DateTimePicker1") || name.contains(QStringLiteral("From")) ||
            name.contains(QStringLiteral("Start")))
            box->setText(QStringLiteral("2023-12-01"));
    }
}

class Run
{
public:
    Run(db::Connection& c, const QString& backendName, sqlite3* raw, PGconn* pg, const QStringList& skip)
        : m_c(c), m_backend(backendName), m_raw(raw), m_pg(pg), m_skip(skip)
    {
    }

    void all()
    {
        for (const app::MenuEntry& e : app::mainMenu()) {
            const core::WindowFactory make = core::windowFactory(e.component);
            if (!make || m_done.contains(e.component + e.caption) || m_skip.contains(e.caption))
                continue;
            m_done.insert(e.component + e.caption);
            std::unique_ptr<QWidget> w(make());
            if (auto* q = qobject_cast<core::QueryForm*>(w.get())) {
                q->applyExtras(e.extrasOnCreation);
                q->applyExtras(e.extras);
                query(e.caption, q);
            } else if (auto* r = qobject_cast<reports::ReportForm*>(w.get())) {
                report(e.caption, r);
            }
        }
        QList<const core::PickList*> lists = masterdata::pickLists();
        lists << &production::productNoteList();
        for (const core::PickList* list : lists) {
            core::PickListForm pick(*list);
            pick.resize(780, 480);
            pick.show();
            pick.load(); // made once, as the caller opens it
            query(QString::fromUtf8(list->caption) + QStringLiteral(" (选择)"), &pick, true);
        }
    }

    const std::vector<Row>& rows() const { return m_rows; }

    // The operation-log query over every row of three years: time and memory.
    void logOverEverything()
    {
        const core::WindowFactory make = core::windowFactory(QStringLiteral("Sys_FindWorkflowForm"));
        std::unique_ptr<QWidget> w(make());
        auto* q = qobject_cast<core::QueryForm*>(w.get());
        widen(q);
        query(QStringLiteral("操作流水查询, 三年"), q);
    }

private:
    void query(const QString& caption, core::QueryForm* q, bool pick = false)
    {
        q->resize(780, 480);
        q->show();
        if (!pick)
            widen(q);
        Row row{caption, QStringLiteral("查询")};
        std::vector<Captured> captured;
        auto show = [&] {
            if (pick)
                static_cast<core::PickListForm*>(q)->load();
            else
                q->runQuery();
            q->grid()->viewport()->repaint();
        };
        g_capture = &captured;
        const double first = now();
        row.memoryMb = memory::peakRiseMb(show);
        const double once = now() - first;
        g_capture = nullptr;
        row.rows = q->model()->rowCount();
        const int runs = repeats(once);
        row.windowMs = runs > 1 ? medianMs(show, runs) : once;
        if (m_raw && !captured.empty()) {
            row.backendMs = medianMs([&] { sqliteOwn(m_raw, captured, 100); }, runs);
            if (sqliteOwn(m_raw, captured, 100) < 0)
                row.backendMs = -1;
        } else if (m_pg) {
            QVariantList params;
            const QString statement = q->statement(params);
            QString order = QString::fromUtf8(q->description().orderBy);
            const QByteArray sql =
                m_c.translate(statement +
                              (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order) +
                              QStringLiteral(" LIMIT 100"))
                    .toUtf8();
            QList<QByteArray> values;
            for (const QVariant& v : params)
                values << pgValue(v);
            if (postgresOwn(m_pg, sql, values))
                row.backendMs = medianMs([&] { postgresOwn(m_pg, sql, values); }, runs);
        }
        q->hide();
        done(row);
    }

    void report(const QString& caption, reports::ReportForm* r)
    {
        r->resize(780, 480);
        r->show();
        if (r->dateFromBox())
            r->dateFromBox()->setText(QStringLiteral("2023-12-01"));
        Row row{caption, QStringLiteral("统计")};
        std::vector<Captured> captured;
        auto compute = [&] {
            r->runStatistics();
            r->grid()->viewport()->repaint();
        };
        g_capture = &captured;
        const double first = now();
        row.memoryMb = memory::peakRiseMb(compute);
        const double once = now() - first;
        g_capture = nullptr;
        row.rows = r->grid()->model() ? r->grid()->model()->rowCount() : 0;
        const int runs = repeats(once);
        row.windowMs = runs > 1 ? medianMs(compute, runs) : once;
        if (m_raw && !captured.empty() && sqliteOwn(m_raw, captured, -1) == 0)
            row.backendMs = medianMs([&] { sqliteOwn(m_raw, captured, -1); }, runs);
        r->hide();
        done(row);
    }

    // A window that takes seconds is timed once: the table shows it for what it is.
    static int repeats(double onceMs) { return onceMs > 2000 ? 1 : onceMs > 200 ? 3 : 5; }
    void done(const Row& row)
    {
        std::fprintf(stderr, "%s %s: window %.1f ms, backend %.1f ms, memory %.1f MB\n",
                     m_backend.toUtf8().constData(), row.window.toUtf8().constData(), row.windowMs,
                     row.backendMs, row.memoryMb);
        m_rows.push_back(row);
    }

    db::Connection& m_c;
    QString m_backend;
    sqlite3* m_raw;
    PGconn* m_pg;
    QStringList m_skip;
    QSet<QString> m_done;
    std::vector<Row> m_rows;
};

QSqlDatabase driverOf(const db::Connection& c)
{
    QSqlDatabase found;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.isOpen() && d.databaseName().endsWith(c.settings().database))
            found = d;
    }
    return found;
}

int printTable(const QString& backend, const std::vector<Row>& rows)
{
    int over = 0;
    std::printf("\n%s\n%-34s %-5s %7s %11s %11s %7s %9s\n", backend.toUtf8().constData(), "window", "kind",
                "rows", "window ms", "backend ms", "ratio", "memory MB");
    for (const Row& r : rows) {
        const double ratio = r.backendMs > 0 ? r.windowMs / r.backendMs : 0;
        // Below a millisecond the backend's own time is mostly the clock: the window's cost
        // of building its grid is what is left, and it is not the statement's.
        const bool slow = r.backendMs >= 0 && ratio > 1.5 && r.windowMs - r.backendMs > 2.0;
        over += slow ? 1 : 0;
        QString name = r.window;
        std::printf("%-34s %-5s %7d %11.2f %11s %7s %9.1f %s\n", name.toUtf8().constData(),
                    r.kind.toUtf8().constData(), r.rows, r.windowMs,
                    r.backendMs >= 0 ? QByteArray::number(r.backendMs, 'f', 2).constData() : "-",
                    r.backendMs > 0 ? QByteArray::number(ratio, 'f', 2).constData() : "-", r.memoryMb,
                    slow ? "OVER 1.5" : "");
    }
    return over;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LargeDatabaseShape shape;
    QStringList skip;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--skip"))
            skip = args[i + 1].split(QLatin1Char(','));
        if (args[i] == QStringLiteral("--seed"))
            shape.seed = args[i + 1].toULongLong();
        else if (args[i] == QStringLiteral("--scale"))
            shape.scale = args[i + 1].toDouble();
    }
    scenario::ScriptedMessages messages; // a notice must not stop the run
    core::MessageService::install(&messages);
    app::registerModules();
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("large-db"));

    int over = 0;
    std::vector<std::pair<QString, db::ConnectionSettings>> backends;
    {
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.database = bench::largeSqliteDatabase(folder, shape, bench::printProgress);
        backends.push_back({QStringLiteral("SQLite"), s});
    }
    if (const db::ConnectionSettings pg = bench::largePostgresDatabase(shape, bench::printProgress);
        !pg.database.isEmpty())
        backends.push_back({QStringLiteral("PostgreSQL"), pg});

    for (const auto& [name, settings] : backends) {
        db::Connection c;
        c.open(settings);
        db::Connection::setMain(&c);
        core::Clock::set(QDateTime(shape.lastDay.addDays(1), QTime(9, 30)));
        core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
        sqlite3* raw = nullptr;
        PGconn* pg = nullptr;
        QSqlDatabase driver = driverOf(c);
        if (settings.backend == db::Backend::SQLite) {
            sqlite3* own = *static_cast<sqlite3* const*>(driver.driver()->handle().data());
            sqlite3_trace_v2(own, SQLITE_TRACE_STMT, traceStatement, nullptr);
            sqlite3_open_v2(settings.database.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        } else {
            const QString host = settings.server.section(QLatin1Char(':'), 0, 0);
            const QString port = settings.server.section(QLatin1Char(':'), 1);
            const QByteArray info = QStringLiteral("host='%1' port='%2' user='%3' dbname='%4'")
                                        .arg(host, port.isEmpty() ? QStringLiteral("5432") : port,
                                             settings.login, settings.database)
                                        .toUtf8();
            pg = PQconnectdb(info.constData());
        }
        Run run(c, name, raw, pg, skip);
        run.logOverEverything();
        run.all();
        over += printTable(
            name + QStringLiteral(" (large database ") + bench::largeDatabaseName(shape) + u')', run.rows());
        if (raw)
            sqlite3_close(raw);
        if (pg)
            PQfinish(pg);
        db::Connection::setMain(nullptr);
    }
    core::MessageService::install(nullptr);
    std::printf("\nwindows over 1.5 times the backend's own time: %d\n", over);
    return over == 0 ? 0 : 1;
}
