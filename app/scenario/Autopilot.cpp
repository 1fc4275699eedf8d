/*
 * Runs the program unattended. The command line becomes Options, and for the object's lifetime the
 * message service is replaced by scripted answers. A single-shot timer drives the main window: it
 * first polls for the login window and signs in, then runs one customer job per tick. signIn also
 * reads from the database the client, priced product and account that every job reuses, and only
 * once that succeeds is the timer switched to runJob. Progress goes to standard output a line at a
 * time, and a failure before the jobs start ends the event loop with status 1.
 */
#include "app/scenario/Autopilot.h"

#include "app/MainForm.h"
#include "app/Sys_LoginForm.h"
#include "app/scenario/Driver.h"
#include "app/scenario/JobSteps.h"
#include "core/MessageService.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>
#include <cstdio>

namespace scenario {

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed after every line, so a watching process sees each line as soon as it is written,
    // even if the autopilot is killed right after.
    std::fflush(stdout);
}

void committed(const char* table, const char* column, const QString& number)
{
    say(QStringLiteral("committed %1 %2 %3").arg(s(table), s(column), number));
}

// Ends the run: the reason on standard error, status 1.
void stop(const QString& reason)
{
    std::fprintf(stderr, "autopilot: %s\n", reason.toUtf8().constData());
    std::fflush(stderr);
    // exit only asks the event loop to end and then returns here. Every caller returns straight
    // after stop without restarting m_next, so no further tick happens.
    QCoreApplication::exit(1);
}

// The first row's first column, empty when there is no row.
QString firstValue(const db::RowSet& rows)
{
    return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

// The login window is shown a moment after the main window; it is looked for this often, for
// at most this long.
constexpr int kLookEvery = 50;
// With 50 and 60000, signIn gives up on the 1201st look that finds no visible login window, about
// a minute after start.
constexpr int kLookAtMost = 60000;

} // namespace

bool Autopilot::requested(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--autopilot"));
}

std::optional<Autopilot::Options> Autopilot::parse(const QStringList& arguments, QString* error)
{
    Options options;
    // Read before the arguments, so a --password on the command line overrides the environment
    // variable.
    options.password = qEnvironmentVariable("ERP_AUTOPILOT_PASSWORD");
    // Starts at 1 because arguments[0] is the program's name. A repeated option overwrites the
    // earlier value.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--autopilot")
            continue;
        QString* value = a == u"--user"       ? &options.user
                         : a == u"--password" ? &options.password
                         : a == u"--folder"   ? &options.folder
                                              : nullptr;
        // An unrecognised word, or a known option given as the last argument, ends parsing. For
        // example "erp --user" gives "--user needs a value". error must not be null.
        if (!value || i + 1 >= arguments.size()) {
            *error = value ? QStringLiteral("%1 needs a value").arg(a)
                           : QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
        *value = arguments[++i];
    }
    if (options.user.isEmpty()) {
        *error = QStringLiteral("--autopilot needs --user NUMBER");
        return std::nullopt;
    }
    return options;
}

Autopilot::Autopilot(Options options)
    : m_options(std::move(options)), m_previous(&core::MessageService::instance())
{
    core::MessageService::install(&m_messages);
    // Single-shot: each handler decides whether and when the next tick happens by calling start
    // again.
    m_next.setSingleShot(true);
}

Autopilot::~Autopilot()
{
    m_next.stop();
    core::MessageService::install(m_previous);
}

void Autopilot::startUpFailed() const
{
    QStringList said;
    for (const ScriptedMessages::Entry& e : m_messages.entries())
        said << e.text;
    std::fprintf(stderr, "autopilot: the program did not start: %s\n",
                 said.join(QStringLiteral(" / ")).toUtf8().constData());
}

void Autopilot::start(app::MainForm& mainForm)
{
    m_mainForm = &mainForm;
    // Drops any earlier handler, so calling start twice does not run signIn twice per tick.
    QObject::disconnect(&m_next, nullptr, nullptr, nullptr);
    QObject::connect(&m_next, &QTimer::timeout, [this] { signIn(); });
    // Zero delay defers signIn to the event loop, after the caller has finished showing the main
    // window.
    m_next.start(0);
}

void Autopilot::signIn()
{
    // The login window comes up by itself once the main window is on the screen.
    auto* login = m_mainForm->findChild<app::Sys_LoginForm*>();
    // Not there yet: look again in 50 ms. m_waited is never reset, so the limit covers the whole
    // wait.
    if (!login || !login->isVisible()) {
        m_waited += kLookEvery;
        if (m_waited > kLookAtMost)
            return stop(QStringLiteral("the login window did not come up"));
        m_next.start(kLookEvery);
        return;
    }
    (void)waitForActive(m_mainForm);
    // Cleared so that any complaints reported below belong to this sign-in only.
    m_messages.clear();
    // Typed as the clerk types: the number, Tab (which looks the user up), the password, 登录.
    QLineEdit* number = login->userNumberEdit();
    number->setFocus(Qt::OtherFocusReason);
    number->clear();
    number->insert(m_options.user);
    pressTab(number);
    // Tab starts the user lookup, and settle lets it finish before the password is typed.
    Step::settle();
    QLineEdit* password = login->passwordEdit();
    password->setFocus(Qt::OtherFocusReason);
    password->clear();
    password->insert(m_options.password);
    if (auto* button = login->findChild<QToolButton*>(QStringLiteral("ToolButton4")))
        clickButton(button);
    Step::settle();
    const core::Session& session = core::Session::current();
    // The typed user is trimmed and upper-cased before comparing, so --user " ab12 " must yield
    // session number AB12.
    if (!session.signedIn() || session.userNumber != m_options.user.trimmed().toUpper())
        return stop(QStringLiteral("cannot sign in as %1: %2")
                        .arg(m_options.user, m_messages.complaints().join(QStringLiteral(" / "))));

    // The jobs are the organisation's first order's again: its client, its first priced
    // product, the organisation's first account.
    db::Connection* c = db::Connection::main();
    try {
        const QString organisation = session.organisation;
        m_client = firstValue(c->query(
            s("Select 客户编号 From Pro_订货单主表 Where 机构编号=? Order By 订单编号"), {organisation}));
        // Priced lines from any of the organisation's orders, lowest 序号 first; only the first row
        // is used.
        const db::RowSet product =
            c->query(s("Select d.物料编号, d.单价 From Pro_订货单子表 d Join Pro_订货单主表 m On "
                       "m.订单编号=d.订单编号 Where m.机构编号=? And d.单价>0 Order By d.序号"),
                     {organisation});
        m_account = firstValue(c->query(
            s("Select 账户编号 From Bas_帐户信息表 Where 机构编号=? Order By 账户编号"), {organisation}));
        if (m_client.isEmpty() || product.isEmpty() || m_account.isEmpty())
            return stop(QStringLiteral("organisation %1 holds no priced order and account to take a job from")
                            .arg(organisation));
        m_product = product.value(0, 0).toString();
        m_price = product.value(0, 1).toDouble();
    } catch (const db::Error& e) {
        return stop(e.text());
    }
    say(QStringLiteral("ready"));
    // Rewired from signIn to runJob; from here on every tick runs one job.
    QObject::disconnect(&m_next, nullptr, nullptr, nullptr);
    QObject::connect(&m_next, &QTimer::timeout, [this] { runJob(); });
    m_next.start(0);
}

void Autopilot::runJob()
{
    try {
        // Rounds 0, 1, 2, 3 give quantities 1, 2, 3, 1, so successive jobs differ.
        const double quantity = 1 + m_round % 3;
        const QString order = enterOrder({m_client, {{m_product, quantity, m_price}}});
        committed("Pro_订货单主表", "订单编号", order);
        approveOrder(order);
        const QStringList notes = generateNotes(order);
        for (const QString& note : notes)
            committed("Pro_生产单主表", "生产单号", note);
        for (const QString& note : notes)
            approveNote(note);
        // Only the first production note is sent to the warehouse and delivered, for the full
        // ordered quantity.
        const DeliveryLine line{notes.value(0), quantity};
        committed("Pro_生产送库单主表", "送库编号", sendToWarehouse({line.productionNote, quantity}));
        committed("Pro_生产送货单主表", "送货单号", enterDelivery({m_client, {line}}));
        // The receipt settles exactly the order's value against this order: quantity 2 at price
        // 180 gives 360.
        const double amount = quantity * m_price;
        committed("Cas_收款单主表", "收款单号",
                  enterReceipt({m_account, m_client, amount, {{order, amount}}}));
    } catch (const StepFailed& refused) {
        say(QStringLiteral("refused %1: %2")
                .arg(QString::fromUtf8(refused.what()), refused.said().join(u'|')));
    } catch (const std::exception& e) {
        say(QStringLiteral("error %1").arg(QString::fromUtf8(e.what())));
    }
    // What the main window said between the jobs (a reminder, a memo) is not kept all day.
    m_messages.clear();
    ++m_round;
    // Schedules the next job at once, so jobs run back to back until the process is ended.
    m_next.start(0);
}

} // namespace scenario
