// The listed windows on a large database: every statement a query, task-list, pick-list or
// report window sends when it runs must find the rows of the big tables through an index for
// its organisation and date conditions, never by reading the whole movement or log table.
// The statements are the windows' own: each window runs once with its default conditions
// while the connection records what it sends, and each recorded statement is planned by the
// backend (SQLite: EXPLAIN QUERY PLAN; PostgreSQL: the plan auto_explain reports, with
// sequential scans priced out so that an empty table still shows the index it would use).
// On SQLite no inner loop of a join may search a range for each outer row (each line reading
// its organisation's notes of the whole date range again), and a query window must not sort
// every matching row of the big tables before its first page.
#include "app/AppModule.h"
#include "app/MenuTable.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/WindowRegistry.h"
#include "core/services/MoneyLedger.h"
#include "core/services/StockLedger.h"
#include "masterdata/PickLists.h"
#include "production/ProductNoteForm.h"
#include "reports/ReportForm.h"
#include "tests/WindowTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

namespace {

// The tables that grow to a million rows; a window must never read them whole.
const QStringList kBigTables{QStringLiteral("Lib_库存变动表"), QStringLiteral("Sys_操作流水表")};

struct Recorded
{
    QString window;
    QString statement;
    bool paged = false; // a query window: the grid shows the first rows as they come
};

// What the connection sent while a window ran, as the backend received it.
struct Recorder
{
    QString window;
    bool paged = false;
    QList<Recorded> statements;
    // PostgreSQL: auto_explain's plans in JSON, in the order the statements ran.
    QList<QJsonObject> plans;
};

QSqlDatabase driverConnection(const db::Connection& connection)
{
    QSqlDatabase found;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.isOpen() && d.databaseName().endsWith(connection.settings().database))
            found = d;
    }
    return found;
}

int traceStatement(unsigned type, void* context, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto* recorder = static_cast<Recorder*>(context);
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql) {
        const QString text = QString::fromUtf8(sql).trimmed();
        if (text.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) ||
            text.startsWith(QStringLiteral("with"), Qt::CaseInsensitive))
            recorder->statements << Recorded{recorder->window, text, recorder->paged};
        sqlite3_free(sql);
    }
    return 0;
}

void receiveNotice(void* context, const PGresult* result)
{
    auto* recorder = static_cast<Recorder*>(context);
    const QString message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    const qsizetype at = message.indexOf(QStringLiteral("plan:"));
    if (at < 0)
        return;
    const QJsonObject plan = QJsonDocument::fromJson(message.mid(at + 5).trimmed().toUtf8()).object();
    const QString text = plan.value(QStringLiteral("Query Text")).toString().trimmed();
    if (text.startsWith(QStringLiteral("select"), Qt::CaseInsensitive)) {
        recorder->statements << Recorded{recorder->window, text, recorder->paged};
        recorder->plans << plan;
    }
}

bool isBig(const QString& table)
{
    for (const QString& t : kBigTables)
        if (table.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// SQLite: the plan lines that read a big table whole ("SCAN t", also through an index
// without a condition); "SEARCH t USING INDEX ... (机构编号=? AND ...)" is what we want.
QStringList sqliteFullScans(sqlite3* handle, const QString& statement, bool paged, QString* planText)
{
    QStringList out;
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + statement).toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        out << QStringLiteral("cannot plan: ") + QString::fromUtf8(sqlite3_errmsg(handle));
        return out;
    }
    int loops = 0; // loops of the statement itself, outermost first
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        const bool loop =
            detail.startsWith(QStringLiteral("SCAN ")) || detail.startsWith(QStringLiteral("SEARCH "));
        // An inner loop searches once for every row of the loops around it: searching a range
        // there under the organisation alone (the organisation's notes of a date range, for
        // each line) reads the range again for every row, where the joined key would find one.
        if (loop && sqlite3_column_int(s, 1) == 0 && loops++ > 0 &&
            detail.startsWith(QStringLiteral("SEARCH ")) &&
            (detail.contains(QLatin1Char('>')) || detail.contains(QLatin1Char('<'))) &&
            detail.count(QStringLiteral("=?")) < 2)
            out << QStringLiteral("range searched for every outer row: ") + detail;
        *planText += detail + QLatin1Char('\n');
        // A window showing its first rows must not sort every matching row before the first
        // one comes: the index has to hold the rows in the window's order.
        if (paged && detail.startsWith(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")))
            out << detail;
        if (!detail.startsWith(QStringLiteral("SCAN ")))
            continue;
        const QString table = detail.mid(5).section(QLatin1Char(' '), 0, 0);
        if (isBig(table))
            out << detail;
    }
    sqlite3_finalize(s);
    return out;
}

// PostgreSQL: a sequential scan of a big table, or an index scan of it without a condition.
void postgresFullScans(const QJsonObject& node, QStringList& out)
{
    const QString type = node.value(QStringLiteral("Node Type")).toString();
    const QString relation = node.value(QStringLiteral("Relation Name")).toString();
    if (isBig(relation)) {
        if (type == QStringLiteral("Seq Scan"))
            out << type + QStringLiteral(" on ") + relation;
        else if ((type == QStringLiteral("Index Scan") || type == QStringLiteral("Index Only Scan")) &&
                 !node.contains(QStringLiteral("Index Cond")))
            out << type + QStringLiteral(" on ") + relation + QStringLiteral(" without a condition");
    }
    for (const QJsonValue& child : node.value(QStringLiteral("Plans")).toArray())
        postgresFullScans(child.toObject(), out);
}

bool readsBigTable(const QString& statement)
{
    for (const QString& t : kBigTables)
        if (statement.contains(t, Qt::CaseInsensitive))
            return true;
    // the view over the movement rows
    return statement.contains(QStringLiteral("VIEW_出入库流水视图"), Qt::CaseInsensitive);
}

class IndexPlans : public test::WindowTest
{
protected:
    // Runs every listed window once with its default conditions, recording what it sends.
    void runWindows(Recorder& recorder)
    {
        static const bool registered = (app::registerModules(), true);
        (void)registered;
        QSet<QString> done;
        for (const app::MenuEntry& e : app::mainMenu()) {
            const core::WindowFactory make = core::windowFactory(e.component);
            if (!make || done.contains(e.component + e.caption))
                continue;
            done.insert(e.component + e.caption);
            std::unique_ptr<QWidget> w(make());
            if (auto* q = qobject_cast<core::QueryForm*>(w.get())) {
                recorder.window = e.caption;
                recorder.paged = true;
                q->applyExtras(e.extrasOnCreation);
                q->applyExtras(e.extras);
                q->runQuery();
            } else if (auto* r = qobject_cast<reports::ReportForm*>(w.get())) {
                recorder.window = e.caption;
                r->runStatistics();
            }
            recorder.window.clear();
            recorder.paged = false;
        }
        QList<const core::PickList*> lists = masterdata::pickLists();
        lists << &production::productNoteList();
        for (const core::PickList* list : lists) {
            core::PickListForm pick(*list);
            recorder.window = QString::fromUtf8(list->caption);
            recorder.paged = true;
            pick.load();
            recorder.window.clear();
            recorder.paged = false;
        }
    }
};

TEST_P(IndexPlans, ListedWindowsNeverReadTheMovementOrLogTableWhole)
{
    Recorder recorder;
    QSqlDatabase driver = driverConnection(conn());
    ASSERT_TRUE(driver.isValid());
    const QVariant handle = driver.driver()->handle();
    sqlite3* lite = nullptr;
    if (backend() == db::Backend::SQLite) {
        lite = *static_cast<sqlite3* const*>(handle.data());
        sqlite3_trace_v2(lite, SQLITE_TRACE_STMT, traceStatement, &recorder);
    } else {
        PGconn* pg = *static_cast<PGconn* const*>(handle.data());
        PQsetNoticeReceiver(pg, receiveNotice, &recorder);
        for (const char* s : {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
                              "SET auto_explain.log_format = json", "SET auto_explain.log_level = notice",
                              "SET client_min_messages = notice", "SET enable_seqscan = off"})
            conn().execNative(QString::fromUtf8(s));
    }
    runWindows(recorder);
    if (lite)
        sqlite3_trace_v2(lite, 0, nullptr, nullptr);
    else
        conn().execNative(QStringLiteral("SET enable_seqscan = on"));

    int planned = 0;
    std::map<QString, int> windowsSeen;
    for (qsizetype i = 0; i < recorder.statements.size(); ++i) {
        const Recorded& r = recorder.statements[i];
        if (r.window.isEmpty())
            continue;
        const bool big = readsBigTable(r.statement);
        if (big) {
            ++planned;
            ++windowsSeen[r.window];
        }
        QString planText;
        QStringList scans;
        if (lite) {
            scans = sqliteFullScans(lite, r.statement, r.paged && big, &planText);
        } else {
            const QJsonObject plan = recorder.plans[i].value(QStringLiteral("Plan")).toObject();
            postgresFullScans(plan, scans);
            planText = QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));
        }
        if (qEnvironmentVariableIsSet("ERP_SHOW_PLANS") && (big || !scans.isEmpty()))
            std::printf("%s\n  %s\n  %s\n", qPrintable(r.window), qPrintable(r.statement),
                        qPrintable(planText));
        EXPECT_TRUE(scans.isEmpty()) << r.window.toStdString() << ": "
                                     << scans.join(QStringLiteral("; ")).toStdString() << "\n  "
                                     << r.statement.toStdString() << "\n  " << planText.toStdString();
    }
    // The operation-log query, the movement reports and the stock flow at least.
    EXPECT_GE(planned, 4);
    EXPECT_TRUE(windowsSeen.count(QStringLiteral("操作流水查询")))
        << "the operation-log query ran no statement";
}

// What run sends on the embedded database, and the handle that plans it (null: none found).
QList<Recorded> recordOnSqlite(const db::Connection& connection, sqlite3** handle,
                               const std::function<void()>& run)
{
    QSqlDatabase driver = driverConnection(connection);
    *handle = driver.isValid() ? *static_cast<sqlite3* const*>(driver.driver()->handle().data()) : nullptr;
    if (!*handle)
        return {};
    Recorder recorder;
    sqlite3_trace_v2(*handle, SQLITE_TRACE_STMT, traceStatement, &recorder);
    run();
    sqlite3_trace_v2(*handle, 0, nullptr, nullptr);
    return recorder.statements;
}

// A receipt or payment locks the rows it settles by their keys, and then closes the paid rows
// of the organisation: the embedded database must find twenty keys and the few paid rows, not
// read the organisation's whole ledger or every open row of it.
TEST_P(IndexPlans, ASettlementFindsItsRowsAndThePaidOnesThroughIndexes)
{
    if (backend() != db::Backend::SQLite)
        GTEST_SKIP() << "the server plans by its statistics";
    sqlite3* lite = nullptr;
    const QList<Recorded> statements = recordOnSqlite(conn(), &lite, [&] {
        money::settleReceivables(conn(), QStringLiteral("18"), {{1, 10}, {2, 5}});
        money::settlePayables(conn(), QStringLiteral("18"), {{1, 10}});
    });
    ASSERT_TRUE(lite);
    int reads = 0, searches = 0;
    for (const Recorded& r : statements) {
        QString planText;
        EXPECT_TRUE(sqliteFullScans(lite, r.statement, false, &planText).isEmpty());
        if (r.statement.contains(QStringLiteral(" IN ("))) {
            ++reads;
            EXPECT_TRUE(planText.contains(QStringLiteral("INTEGER PRIMARY KEY")))
                << r.statement.toStdString() << "\n  " << planText.toStdString();
        } else if (r.statement.contains(QStringLiteral("ABS("), Qt::CaseInsensitive)) {
            ++searches;
            EXPECT_TRUE(planText.contains(QStringLiteral("信息表_4 (机构编号=? AND <expr><?)")))
                << r.statement.toStdString() << "\n  " << planText.toStdString();
        }
    }
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(searches, 2);
}

// A note's booking reads its materials and their stock rows twenty keys at a time: each slice
// must find its keys, not walk every material or stock row of the organisation.
TEST_P(IndexPlans, AStockBookingFindsItsMaterialsAndStockRowsByTheirKeys)
{
    if (backend() != db::Backend::SQLite)
        GTEST_SKIP() << "the server plans by its statistics";
    // first receipts of 25 materials: two slices of each read
    stock::Document note{stock::Writer::InLibraryNote,
                         QStringLiteral("IL20261212999"),
                         QStringLiteral("101"),
                         QDate(2026, 12, 12),
                         {}};
    for (int i = 0; i < 25; ++i)
        note.lines.push_back(
            {QStringLiteral("PLAN%1").arg(i, 3, 10, QLatin1Char('0')), QString(), 1.0, 2.0, 0});
    sqlite3* lite = nullptr;
    const QList<Recorded> statements = recordOnSqlite(conn(), &lite, [&] {
        db::Transaction undone(conn());
        stock::StockLedger(conn()).book(note);
    });
    ASSERT_TRUE(lite);
    int materials = 0, stockRows = 0;
    for (const Recorded& r : statements) {
        if (!r.statement.contains(QStringLiteral(" IN (")))
            continue;
        QString planText;
        EXPECT_TRUE(sqliteFullScans(lite, r.statement, false, &planText).isEmpty());
        const bool material = r.statement.contains(QStringLiteral("FROM Bas_物料信息表"));
        ++(material ? materials : stockRows);
        EXPECT_TRUE(planText.contains(QStringLiteral("物料编号=?)")))
            << r.statement.toStdString() << "\n  " << planText.toStdString();
    }
    EXPECT_EQ(materials, 2);
    EXPECT_EQ(stockRows, 2);
}

ERP_ON_EVERY_BACKEND(IndexPlans);

} // namespace
