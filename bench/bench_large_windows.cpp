// Every query, task-list, pick-list and report window and the overview on the large database,
// on SQLite and (when ERP_TEST_PG_HOST names a server) on PostgreSQL: the time until the window
// shows its rows (the overview: every tile its figure) against the backend's own time for the
// same statements (the first 100 rows where the grid reads as it scrolls, every row where a
// report or the overview computes from whole statements), and how far showing them raises
// the process's peak memory. Targets: rows shown within 1.5 times the backend's own time;
// memory flat (a few MB, not the rows of the table).
//
//   bench_large_windows [--seed N] [--scale X] [--skip CAPTION,...] [--only CAPTION,...]
//                       [--from N] [--count N] [--backend sqlite|postgresql]
// --only, --from and --count (windows by their place in the table, from 0) run a part of the
// table, so that a long run can be taken in slices; --backend runs one backend.
// ERP_BENCH_TRACE=FILE appends the client's messages traced on PostgreSQL to FILE and lists
// the statements read back, for a window whose own time looks wrong.
// The large database is made once and kept under large-db beside the program; --skip leaves
// out windows (by caption) that do not finish on it, so that the others are measured.
#include "app/AppModule.h"
#include "app/MenuTable.h"
#include "app/Sys_OverviewForm.h"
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
#include <QFile>
#include <QHash>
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
#include <stdio.h>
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

// What the window sent to PostgreSQL, taken from libpq's trace of the window's own connection
// while the window runs once more untimed: each statement executed (its prepared name, or
// the text of a simple query) with the values bound. Only the client's messages are kept;
// the server's (every row of the result) are dropped as they are written.
struct PgStatement
{
    QByteArray name; // prepared statement; empty: text is a simple query
    QByteArray text;
    std::vector<QByteArray> values; // a null QByteArray: NULL
};

class PgCapture
{
public:
    explicit PgCapture(PGconn* traced) : m_traced(traced)
    {
        cookie_io_functions_t io{};
        io.write = [](void* self, const char* data, size_t size) -> ssize_t {
            static_cast<PgCapture*>(self)->take(data, size);
            return ssize_t(size);
        };
        m_file = fopencookie(this, "w", io);
        PQtrace(m_traced, m_file);
        PQsetTraceFlags(m_traced, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~PgCapture() { stop(); }
    // Stops tracing; the statements executed meanwhile.
    std::vector<PgStatement> stop()
    {
        if (!m_file)
            return {};
        PQuntrace(m_traced);
        std::fclose(m_file);
        m_file = nullptr;
        return parse();
    }

private:
    // Lines of the client's messages ("F\t...") and the lines a multi-line query text goes
    // on with; the server's ("B\t...") are dropped.
    void take(const char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            m_line += data[i];
            if (data[i] != '\n')
                continue;
            if (m_line.startsWith("F\t"))
                m_keep = true;
            else if (m_line.startsWith("B\t"))
                m_keep = false;
            if (m_keep)
                m_text += m_line;
            m_line.clear();
        }
    }

    // "F <len> Bind  "portal" "name" nfmt fmt... n (len 'bytes' | -1)... nres fmt..." and
    // "F <len> Query  "text"": a value's bytes are written as they are, or \xNN where not
    // printable; its length tells where it ends.
    std::vector<PgStatement> parse() const
    {
        std::vector<PgStatement> out;
        const QByteArray& t = m_text;
        if (const QByteArray dump = qgetenv("ERP_BENCH_TRACE"); !dump.isEmpty()) {
            QFile f(QString::fromLocal8Bit(dump));
            if (f.open(QIODevice::Append))
                f.write(t);
        }
        qsizetype at = 0;
        auto number = [&](qsizetype& p) {
            while (p < t.size() && t[p] == ' ')
                ++p;
            const qsizetype b = p;
            while (p < t.size() && (t[p] == '-' || (t[p] >= '0' && t[p] <= '9')))
                ++p;
            return t.mid(b, p - b).toInt();
        };
        auto quoted = [&](qsizetype& p) {
            while (p < t.size() && t[p] == ' ')
                ++p;
            const qsizetype b = ++p; // after the opening quote
            p = t.indexOf('"', b);
            if (p < 0)
                p = t.size();
            const QByteArray v = t.mid(b, p - b);
            ++p;
            return v;
        };
        while ((at = t.indexOf("F\t", at)) >= 0) {
            qsizetype p = at + 2;
            const int length = number(p);
            ++p; // tab
            // a message without fields (Sync) ends its line at its name
            qsizetype nameEnd = p;
            while (nameEnd < t.size() && t[nameEnd] != '\t' && t[nameEnd] != '\n')
                ++nameEnd;
            const QByteArray message = t.mid(p, nameEnd - p);
            p = nameEnd + 1;
            if (message == "Bind") {
                PgStatement s;
                quoted(p); // portal
                s.name = quoted(p);
                const int formats = number(p);
                for (int i = 0; i < formats; ++i)
                    number(p);
                const int values = number(p);
                for (int i = 0; i < values; ++i) {
                    const int bytes = number(p);
                    if (bytes < 0) {
                        s.values.push_back(QByteArray());
                        continue;
                    }
                    p += 2; // " '"
                    QByteArray v;
                    while (v.size() < bytes && p < t.size()) {
                        if (t[p] == '\\' && p + 3 < t.size() && t[p + 1] == 'x') {
                            v += char(t.mid(p + 2, 2).toInt(nullptr, 16));
                            p += 4;
                        } else {
                            v += t[p++];
                        }
                    }
                    ++p; // closing quote
                    s.values.push_back(v.isNull() ? QByteArray("") : v);
                }
                out.push_back(std::move(s));
            } else if (message == "Query") {
                p += 2; // ' "'
                PgStatement s;
                s.text = t.mid(p, length - 5);
                out.push_back(std::move(s));
            }
            at = std::max(p, at + 2); // a message cut short never holds the walk
        }
        return out;
    }

    PGconn* m_traced;
    FILE* m_file = nullptr;
    QByteArray m_text;
    QByteArray m_line;
    bool m_keep = false;
};

// The statements read back on a connection of our own: the named ones prepared there as
// the window's connection prepared them (pg_prepared_statements of its session), each
// executed with its values and every value of its rows read. Only statements that read.
class PgReplay
{
public:
    PgReplay(PGconn* own, PGconn* traced, std::vector<PgStatement> statements)
        : m_own(own), m_statements(std::move(statements))
    {
        PGresult* r = PQexec(traced, "SELECT name, statement, from_sql FROM pg_prepared_statements");
        for (int i = 0; i < PQntuples(r); ++i)
            m_prepared[QByteArray(PQgetvalue(r, i, 0))] = {QByteArray(PQgetvalue(r, i, 1)),
                                                           PQgetvalue(r, i, 2)[0] == 't'};
        PQclear(r);
        if (qEnvironmentVariableIsSet("ERP_BENCH_TRACE"))
            for (auto it = m_prepared.cbegin(); it != m_prepared.cend(); ++it)
                std::fprintf(stderr, "prepared %s: %s\n", it.key().constData(),
                             it.value().first.left(120).constData());
        std::vector<PgStatement> reads;
        for (PgStatement& s : m_statements) {
            QByteArray text = s.name.isEmpty() ? s.text : m_prepared.value(s.name).first;
            if (s.name.isEmpty() && text.trimmed().left(7).toLower() == "execute") {
                const QByteArray name = text.trimmed().mid(8).split('(').first().trimmed();
                text = m_prepared.value(name).first;
                if (!prepare(name))
                    continue;
            } else if (!s.name.isEmpty() && !prepare(s.name)) {
                continue;
            }
            QByteArray body = text.trimmed();
            if (body.left(7).toLower() == "prepare")
                body = body.mid(body.toLower().indexOf(" as ") + 4).trimmed();
            if (body.left(6).toLower() == "select" || body.left(4).toLower() == "with")
                reads.push_back(std::move(s));
        }
        m_statements = std::move(reads);
    }

    bool empty() const { return m_statements.empty(); }
    bool ok() const { return m_ok; }

    void run()
    {
        for (const PgStatement& s : m_statements) {
            PGresult* r = nullptr;
            if (s.name.isEmpty()) {
                r = PQexec(m_own, s.text.constData());
            } else {
                std::vector<const char*> params;
                for (const QByteArray& v : s.values)
                    params.push_back(v.isNull() ? nullptr : v.constData());
                r = PQexecPrepared(m_own, s.name.constData(), int(params.size()), params.data(), nullptr,
                                   nullptr, 0);
            }
            if (qEnvironmentVariableIsSet("ERP_BENCH_TRACE"))
                std::fprintf(
                    stderr, "replay %s (%d rows): %s\n", s.name.constData(), PQntuples(r),
                    (s.name.isEmpty() ? s.text : m_prepared.value(s.name).first).left(300).constData());
            if (PQresultStatus(r) == PGRES_TUPLES_OK) {
                for (int i = 0; i < PQntuples(r); ++i)
                    for (int k = 0; k < PQnfields(r); ++k)
                        (void)PQgetvalue(r, i, k);
            } else {
                std::fprintf(stderr, "replay: %s\n", PQresultErrorMessage(r));
                m_ok = false;
            }
            PQclear(r);
        }
    }

private:
    bool prepare(const QByteArray& name)
    {
        if (m_done.contains(name))
            return true;
        const auto found = m_prepared.find(name);
        if (found == m_prepared.end())
            return false;
        PGresult* r = found->second
                          ? PQexec(m_own, found->first.constData())
                          : PQprepare(m_own, name.constData(), found->first.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            std::fprintf(stderr, "prepare: %s\n", PQresultErrorMessage(r));
        PQclear(r);
        if (ok)
            m_done.insert(name);
        return ok;
    }

    PGconn* m_own;
    std::vector<PgStatement> m_statements;
    QHash<QByteArray, std::pair<QByteArray, bool>> m_prepared;
    inline static QSet<QByteArray> m_done; // prepared on our connection already
    bool m_ok = true;
};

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
    struct Selection
    {
        QStringList skip, only;
        int from = 0;
        int count = -1;
    };

    Run(db::Connection& c, const QString& backendName, sqlite3* raw, PGconn* pg, PGconn* traced,
        const Selection& selection)
        : m_c(c), m_backend(backendName), m_raw(raw), m_pg(pg), m_traced(traced), m_selection(selection)
    {
    }

    // Whether the next window of the table is run.
    bool wanted(const QString& caption)
    {
        const int place = m_place++;
        if (m_selection.skip.contains(caption))
            return false;
        if (!m_selection.only.isEmpty() && !m_selection.only.contains(caption))
            return false;
        return place >= m_selection.from &&
               (m_selection.count < 0 || place < m_selection.from + m_selection.count);
    }

    void all()
    {
        for (const app::MenuEntry& e : app::mainMenu()) {
            const core::WindowFactory make = core::windowFactory(e.component);
            if (!make || m_done.contains(e.component + e.caption))
                continue;
            m_done.insert(e.component + e.caption);
            std::unique_ptr<QWidget> w(make());
            if (auto* o = qobject_cast<app::Sys_OverviewForm*>(w.get())) {
                if (wanted(e.caption))
                    overview(e.caption, o);
                continue;
            }
            if (!qobject_cast<core::QueryForm*>(w.get()) && !qobject_cast<reports::ReportForm*>(w.get()))
                continue;
            if (!wanted(e.caption))
                continue;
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
            const QString caption = QString::fromUtf8(list->caption) + QStringLiteral(" (选择)");
            if (!wanted(caption))
                continue;
            core::PickListForm pick(*list);
            pick.resize(780, 480);
            pick.show();
            pick.load(); // made once, as the caller opens it
            query(caption, &pick, true);
        }
    }

    const std::vector<Row>& rows() const { return m_rows; }

    // The operation-log query over every row of three years: time and memory.
    void logOverEverything()
    {
        if (!wanted(QStringLiteral("操作流水查询, 三年")))
            return;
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
            row.backendMs = postgresOwn(show, runs);
        }
        q->hide();
        done(row);
    }

    // 今日概览: until every tile shows its figure, against its aggregate statements, whole.
    void overview(const QString& caption, app::Sys_OverviewForm* o)
    {
        o->resize(780, 480);
        o->show();
        Row row{caption, QStringLiteral("统计")};
        std::vector<Captured> captured;
        auto compute = [&] {
            o->refresh();
            o->repaint();
        };
        g_capture = &captured;
        const double first = now();
        row.memoryMb = memory::peakRiseMb(compute);
        const double once = now() - first;
        g_capture = nullptr;
        row.rows = int(captured.size());
        const int runs = repeats(once);
        row.windowMs = runs > 1 ? medianMs(compute, runs) : once;
        if (m_raw && !captured.empty() && sqliteOwn(m_raw, captured, -1) == 0)
            row.backendMs = medianMs([&] { sqliteOwn(m_raw, captured, -1); }, runs);
        else if (m_pg)
            row.backendMs = postgresOwn(compute, runs);
        o->hide();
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
        // A report whose grid reads as it scrolls is timed as a query is: its first page.
        const int maxRows = qobject_cast<core::RowSetModel*>(r->grid()->model()) ? 100 : -1;
        if (maxRows > 0)
            row.kind = QStringLiteral("查询");
        if (m_raw && !captured.empty() && sqliteOwn(m_raw, captured, maxRows) == 0)
            row.backendMs = medianMs([&] { sqliteOwn(m_raw, captured, maxRows); }, runs);
        else if (m_pg)
            row.backendMs = postgresOwn(compute, runs);
        r->hide();
        done(row);
    }

    // PostgreSQL's own time for what the window sent: the window runs once more, untimed,
    // with its connection traced; the statements are then executed on our own connection.
    template <typename F> double postgresOwn(F window, int runs)
    {
        PgCapture capture(m_traced);
        window();
        PgReplay replay(m_pg, m_traced, capture.stop());
        if (replay.empty())
            return -1;
        replay.run();
        return replay.ok() ? medianMs([&] { replay.run(); }, runs) : -1;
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
    PGconn* m_traced; // the window's own connection
    Selection m_selection;
    int m_place = 0;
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
    Run::Selection selection;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--skip"))
            selection.skip = args[i + 1].split(QLatin1Char(','));
        else if (args[i] == QStringLiteral("--only"))
            selection.only = args[i + 1].split(QLatin1Char(','));
        else if (args[i] == QStringLiteral("--from"))
            selection.from = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--count"))
            selection.count = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--backend"))
            only = args[i + 1].toLower();
        else if (args[i] == QStringLiteral("--seed"))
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
    if (only.isEmpty() || only == u"sqlite") {
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.database = bench::largeSqliteDatabase(folder, shape, bench::printProgress);
        backends.push_back({QStringLiteral("SQLite"), s});
    }
    if (only.isEmpty() || only == u"postgresql")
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
        PGconn* traced = nullptr;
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
            traced = *static_cast<PGconn* const*>(driver.driver()->handle().data());
        }
        Run run(c, name, raw, pg, traced, selection);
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
