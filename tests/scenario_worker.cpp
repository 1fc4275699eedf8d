// One workstation of the several-workstation run: signs in as its own user on the shared
// PostgreSQL database and goes through the windows again and again on the same few materials,
// notes, orders and accounts, then tries to approve and generate the same documents as every
// other workstation. Each line it prints on stdout is one JSON object: what it committed
// ({"op": ..., "number": ..., figures}), or what a window refused ({"op": "refused", ...}), or
// an error no window should let through ({"op": "error", ...}).
#include "app/scenario/Driver.h"
#include "app/scenario/JobSteps.h"
#include "app/scenario/PurchaseSteps.h"
#include "core/services/Clock.h"
#include "db/Connection.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <functional>

namespace {

// Wraps a UTF-8 literal as a QString, so the Chinese table and column names in the SQL below
// arrive intact.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Writes each object compactly, which has no line breaks, so one object is one line. Flushing
// after every line keeps lines whole and in order for a reader of stdout while the run goes on.
void report(const QJsonObject& line)
{
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs a step; reports what it committed (commit returns the line) or how it was refused.
void attempt(const char* op, const std::function<QJsonObject()>& step)
{
    // The step runs synchronously inside this call, so lambdas that capture main's locals by
    // reference still see them.
    try {
        QJsonObject line = step();
        // Inserted after the step runs, so "op" always names this step and replaces any "op" the
        // step's own object held.
        line.insert(QStringLiteral("op"), QString::fromUtf8(op));
        report(line);
    } catch (const scenario::StepFailed& refused) {
        report({{QStringLiteral("op"), QStringLiteral("refused")},
                {QStringLiteral("step"), QString::fromUtf8(op)},
                {QStringLiteral("said"), QJsonArray::fromStringList(refused.said())}});
    } catch (const std::exception& e) {
        report({{QStringLiteral("op"), QStringLiteral("error")},
                {QStringLiteral("step"), QString::fromUtf8(op)},
                {QStringLiteral("said"), QString::fromUtf8(e.what())}});
    }
}

// Returns the first column of every row as text, in the query's order. A query with no rows gives
// an empty list.
QStringList column(db::Connection& c, const QString& sql)
{
    QStringList out;
    const db::RowSet rows = c.query(sql);
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption databaseOption(QStringLiteral("database"), QStringLiteral("database"),
                                            QStringLiteral("name"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("user number"),
                                        QStringLiteral("number"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("rounds"),
                                          QStringLiteral("n"), QStringLiteral("10"));
    parser.addOptions({databaseOption, userOption, roundsOption});
    parser.process(app);
    const QString user = parser.value(userOption);
    // The worker number is the user's last two characters, e.g. "180003" gives 3. It names the
    // workstation and staggers which note each round uses.
    const int worker = user.right(2).toInt();
    // Defaults to 10. A value that is not a number reads as 0, and then no rounds run.
    const int rounds = parser.value(roundsOption).toInt();

    db::ConnectionSettings settings;
    settings.backend = db::Backend::PostgreSQL;
    settings.server = qEnvironmentVariable("ERP_TEST_PG_HOST");
    // The port is added as host:port only when it is set; otherwise the server is the bare host.
    if (!qEnvironmentVariable("ERP_TEST_PG_PORT").isEmpty())
        settings.server += QLatin1Char(':') + qEnvironmentVariable("ERP_TEST_PG_PORT");
    settings.login = qEnvironmentVariable("ERP_TEST_PG_USER");
    settings.password = qEnvironmentVariable("ERP_TEST_PG_PASSWORD");
    settings.database = parser.value(databaseOption);
    db::Connection connection;
    try {
        connection.open(settings);
    } catch (const std::exception& e) {
        // Nothing can run without the database, so the failure is one error line with no step, and
        // the worker exits with 1.
        report({{QStringLiteral("op"), QStringLiteral("error")},
                {QStringLiteral("said"), QString::fromUtf8(e.what())}});
        return 1;
    }
    db::Connection::setMain(&connection);
    // Every worker sets the same clock, so documents from any workstation carry the same date and
    // time.
    core::Clock::set(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    // The display name follows the worker number, e.g. worker 3 signs in as 工作站3.
    scenario::signIn(user, QStringLiteral("工作站%1").arg(worker));

    // Every workstation approves the shared orders, generates their notes and approves those:
    // each must happen once.
    const QStringList orders = column(connection, s("Select 订单编号 From Pro_订货单主表 Order By 订单编号"));
    // All workers walk the same sorted orders, so every approval and generation is tried by each
    // of them. Each attempt is reported, committed or refused, so the lines from all workers can
    // be compared.
    for (const QString& order : orders) {
        attempt("approve-order", [&] {
            scenario::approveOrder(order);
            return QJsonObject{{QStringLiteral("number"), order}};
        });
        attempt("generate", [&] {
            const QStringList notes = scenario::generateNotes(order);
            return QJsonObject{{QStringLiteral("number"), order},
                               {QStringLiteral("notes"), QJsonArray::fromStringList(notes)}};
        });
    }
    // This is read only after the generating loop, so it lists the notes generated by this worker
    // and by any other so far.
    const QStringList notes = column(connection, s("Select 生产单号 From Pro_生产单主表 Order By 生产单号"));
    for (const QString& note : notes)
        attempt("approve-note", [&] {
            scenario::approveNote(note);
            return QJsonObject{{QStringLiteral("number"), note}};
        });

    // Then rounds of goods in and out, pick plans, deliveries and receipts on them.
    for (int round = 0; round < rounds; ++round) {
        // Workers start on different notes and move one note per round. For example, worker 3 with
        // 5 notes uses notes 3, 4, 0, 1, and so on.
        const QString note = notes.value((worker + round) % notes.size());
        // The receipt is booked against the first 13 characters of the note number, which are used
        // as its order's number.
        const QString order = note.left(13);
        // Cycles through 1, 2 and 3. For example, worker 3 in round 1 gives 1 + 4 % 3 = 2, so R1
        // gets 2 and R2 gets 4.
        const double in = 1 + (worker + round) % 3;
        attempt("goods-in", [&] {
            const QString number =
                scenario::enterInLibNote({.type = s("其他入库"),
                                          .source = s("补货"),
                                          .party = s("宏达材料"),
                                          .payment = s("即结"),
                                          .lines = {{s("R1"), in, 20}, {s("R2"), 2 * in, 6}}});
            // The reported figures carry a sign: goods in and goods sent to the warehouse are
            // positive, and picked and delivered quantities are negative. Summing one item's
            // figures over all committed lines therefore gives its net change.
            return QJsonObject{{QStringLiteral("number"), number},
                               {QStringLiteral("R1"), in},
                               {QStringLiteral("R2"), 2 * in}};
        });
        attempt("pick-plan", [&] {
            const scenario::SavedPlan plan =
                scenario::enterPickPlan({.note = note, .lines = {{s("R1"), 2}, {s("R2"), 3}}});
            // The fixed figures match the lines entered: 2 of R1 and 3 of R2 leave stock.
            return QJsonObject{{QStringLiteral("number"), plan.plan},
                               {QStringLiteral("out"), plan.outNote},
                               {QStringLiteral("R1"), -2},
                               {QStringLiteral("R2"), -3}};
        });
        attempt("send-to-warehouse", [&] {
            const QString number = scenario::sendToWarehouse({.note = note, .quantity = 1});
            return QJsonObject{{QStringLiteral("number"), number},
                               {QStringLiteral("note"), note},
                               {QStringLiteral("P1"), 1}};
        });
        attempt("delivery", [&] {
            const QString number = scenario::enterDelivery({.client = s("C001"), .lines = {{note, 1}}});
            return QJsonObject{{QStringLiteral("number"), number},
                               {QStringLiteral("note"), note},
                               {QStringLiteral("P1"), -1}};
        });
        attempt("receipt", [&] {
            const QString number = scenario::enterReceipt(
                {.account = s("1001"), .client = s("C001"), .amount = 10, .lines = {{order, 10}}});
            return QJsonObject{{QStringLiteral("number"), number},
                               {QStringLiteral("order"), order},
                               {QStringLiteral("amount"), 10}};
        });
    }
    // Clears the registered main connection before the local connection is destroyed at the end of
    // main.
    db::Connection::setMain(nullptr);
    return 0;
}
