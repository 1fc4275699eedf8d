// The client as a workstation runs it, with nobody at the keyboard: the main window shown on
// the display it is given (Xvfb in the random-kill test), signed in as the administrator on
// an embedded demo database, taking customer jobs through the windows one after the other
// until it is killed: an order, its approval, the production notes and theirs, the goods sent
// to the warehouse, the delivery and the receipt.
//
//   random_kill_client DATABASE.db PROGRAM_FOLDER
//
// Prints "ready" once the main window shows, then one line per document a window reported
// saved: "committed TABLE COLUMN NUMBER", flushed at once, so that whoever kills the process
// knows which saves must be in the database. A step a window refuses prints "refused STEP:
// what it said" and the next job starts.
#include "app/AppModule.h"
#include "app/MainForm.h"
#include "app/scenario/Driver.h"
#include "app/scenario/JobSteps.h"
#include "app/scenario/ScriptedMessages.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void committed(const char* table, const char* column, const QString& number)
{
    say(QStringLiteral("committed %1 %2 %3").arg(s(table), s(column), number));
}

QString first(db::Connection& c, const char* sql)
{
    const db::RowSet rows = c.query(s(sql));
    return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

// The client, the product and the account the jobs use: the demo's own.
struct Job
{
    QString client;
    QString product;
    double price = 0;
    QString account;
};

// One customer job through the windows; each document reported as its window saves it.
void runJob(const Job& job, int round)
{
    const double quantity = 1 + round % 3;
    const QString order = scenario::enterOrder({job.client, {{job.product, quantity, job.price}}});
    committed("Pro_订货单主表", "订单编号", order);
    scenario::approveOrder(order);
    const QStringList notes = scenario::generateNotes(order);
    for (const QString& note : notes)
        committed("Pro_生产单主表", "生产单号", note);
    for (const QString& note : notes)
        scenario::approveNote(note);
    scenario::DeliveryLine line{notes.value(0), quantity};
    committed("Pro_生产送库单主表", "送库编号", scenario::sendToWarehouse({line.productionNote, quantity}));
    committed("Pro_生产送货单主表", "送货单号", scenario::enterDelivery({job.client, {line}}));
    const double amount = quantity * job.price;
    committed("Cas_收款单主表", "收款单号",
              scenario::enterReceipt({job.account, job.client, amount, {{order, amount}}}));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: random_kill_client DATABASE.db PROGRAM_FOLDER\n");
        return 2;
    }
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    app::registerModules();
    // Whatever the main window says between the jobs is answered as the steps answer it.
    scenario::ScriptedMessages messages;
    core::MessageService::install(&messages);

    db::Connection connection;
    Job job;
    try {
        db::ConnectionSettings settings;
        settings.backend = db::Backend::SQLite;
        settings.database = QString::fromLocal8Bit(argv[1]);
        connection.open(settings);
        job.client =
            first(connection, "Select 客户编号 From Pro_订货单主表 Where 机构编号='18' Order By 订单编号");
        const db::RowSet product = connection.query(s(
            "Select d.物料编号, d.单价 From Pro_订货单子表 d Join Pro_订货单主表 m On m.订单编号=d.订单编号 "
            "Where m.机构编号='18' And d.单价>0 Order By d.序号"));
        if (job.client.isEmpty() || product.isEmpty()) {
            std::fprintf(stderr, "the database holds no order of organisation 18 to take a client from\n");
            return 1;
        }
        job.product = product.value(0, 0).toString();
        job.price = product.value(0, 1).toDouble();
        job.account =
            first(connection, "Select 账户编号 From Bas_帐户信息表 Where 机构编号='18' Order By 账户编号");
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        return 1;
    }
    db::Connection::setMain(&connection);
    scenario::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"));

    app::MainForm mainForm(QString::fromLocal8Bit(argv[2]));
    mainForm.setGeometry(mainForm.screen()->availableGeometry());
    mainForm.showMaximized();
    mainForm.updateStatusBar();

    int round = 0;
    QTimer next;
    next.setSingleShot(true);
    next.setInterval(0);
    QObject::connect(&next, &QTimer::timeout, [&] {
        try {
            runJob(job, round);
        } catch (const scenario::StepFailed& refused) {
            say(QStringLiteral("refused %1: %2")
                    .arg(QString::fromUtf8(refused.what()), refused.said().join(u'|')));
        } catch (const std::exception& e) {
            say(QStringLiteral("error %1").arg(QString::fromUtf8(e.what())));
        }
        ++round;
        next.start();
    });
    QTimer::singleShot(0, [&] {
        say(QStringLiteral("ready"));
        next.start();
    });
    const int status = application.exec();
    db::Connection::setMain(nullptr);
    core::MessageService::install(nullptr);
    return status;
}
