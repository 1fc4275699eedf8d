#include "app/scenario/DemoDatabase.h"

#include "app/scenario/DemoCompany.h"
#include "app/scenario/DemoDocuments.h"
#include "app/scenario/DemoWindows.h"
#include "app/scenario/JobSteps.h"
#include "app/scenario/PurchaseSteps.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <utility>

namespace scenario {

namespace {

// Puts the demo's connection, dialogs and clock in place for the run and takes them away
// afterwards, whatever happens.
class Workstation
{
public:
    explicit Workstation(const db::ConnectionSettings& settings)
    {
        m_connection.open(settings);
        m_previousConnection = db::Connection::main();
        db::Connection::setMain(&m_connection);
        m_previousMessages = &core::MessageService::instance();
        core::MessageService::install(&demo::messages());
    }
    ~Workstation()
    {
        core::Session::signOut();
        core::Clock::reset();
        core::MessageService::install(m_previousMessages);
        db::Connection::setMain(m_previousConnection);
    }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

private:
    db::Connection m_connection;
    db::Connection* m_previousConnection = nullptr;
    core::MessageService* m_previousMessages = nullptr;
};

} // namespace

namespace {

// A customer job on its way through the shop: the stage it reached and the day of its next step.
struct Job
{
    QString client;
    QString order;
    QList<OrderLine> lines;
    QList<const DemoProduct*> products;
    QStringList notes;
    int stage = 0;
    QDate next;
    bool partial = false; // delivered in part first, the rest some days later
    double rest = 0;      // of the first line, still to be delivered
    bool refuse = false;  // its first production note is refused, amended and approved later
    int payment = 0;      // 0 paid in full, 1 paid in part, 2 not paid yet
};

struct Purchase
{
    QString provider;
    QString note;
    QString inNote;
    double amount = 0;
    QDate arrives;
    QDate due;
    bool received = false;
    bool paid = false;
};

double money(double amount)
{
    return std::round(amount * 100) / 100;
}

// Rounds a material quantity up to one decimal, so that a use never comes out as 0.
double upToTenth(double quantity)
{
    return std::max(0.1, std::ceil(quantity * 10 - 1e-9) / 10);
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

class DemoRun
{
public:
    DemoRun(DemoCompany& company, std::mt19937& random, demo::DayClock& clock, const QDate& first,
            const QDate& today, DemoDatabase::Summary& summary)
        : m_company(company), m_random(random), m_clock(clock), m_first(first), m_today(today),
          m_summary(summary)
    {
    }

    void day(const QDate& day);

private:
    int pick(int n) { return int(m_random() % quint32(std::max(n, 1))); }
    bool chance(int percent) { return pick(100) < percent; }
    // The next working day after some days (the shop is closed on Sundays).
    QDate after(const QDate& from, int days) const
    {
        QDate d = from.addDays(days);
        while (d.dayOfWeek() == 7)
            d = d.addDays(1);
        return d;
    }
    void as(const char* role)
    {
        DemoCompany::signIn(DemoCompany::userOf(u8(role)));
        m_clock.tick(pick(12) + 3);
    }
    double onHand(const QString& material) const;
    // Runs a step; a refusal is counted and the run goes on with the next job.
    bool step(const QString& what, const std::function<void()>& work);

    void newOrders(const QDate& day);
    void advance(Job& job, const QDate& day);
    void purchasing(const QDate& day);
    void otherRequests(const QDate& day);
    void stockTake(const QDate& day);
    void memo(const QDate& day);
    void branch(const QDate& day);
    void cashHandover(const QDate& day);

    DemoCompany& m_company;
    std::mt19937& m_random;
    demo::DayClock& m_clock;
    QDate m_first;
    QDate m_today;
    DemoDatabase::Summary& m_summary;
    QList<Job> m_jobs;
    QList<Purchase> m_purchases;
    QStringList m_pendingRequests;
    QString m_lastRequest;
    QStringList m_pendingReturns;
    QString m_lastReturned;
    bool m_refusedToday = false;
    bool m_partialLately = false;
};

double DemoRun::onHand(const QString& material) const
{
    const db::RowSet rows = db::Connection::main()->query(
        QStringLiteral("Select Sum(实有库存) As n From Lib_库存信息表 Where 物料编号=? And 机构编号='18'"),
        {material});
    return rows.isEmpty() ? 0 : rows.value(0, 0).toDouble();
}

bool DemoRun::step(const QString& what, const std::function<void()>& work)
{
    try {
        work();
        ++m_summary.documents;
        return true;
    } catch (const std::exception& e) {
        m_summary.skipped << QStringLiteral("%1 %2: %3")
                                 .arg(core::Clock::today().toString(Qt::ISODate), what,
                                      QString::fromUtf8(e.what()));
        return false;
    }
}

void DemoRun::day(const QDate& day)
{
    m_clock.startDay(day);
    memo(day);
    purchasing(day);
    // The jobs move on in the order they came in; a new order starts the day after.
    for (Job& job : m_jobs)
        if (job.stage >= 0 && job.next.isValid() && job.next <= day)
            advance(job, day);
    newOrders(day);
    otherRequests(day);
    stockTake(day);
    branch(day);
    cashHandover(day);
}

void DemoRun::newOrders(const QDate& day)
{
    const int orders = 1 + pick(2) + (day == m_today ? 1 : 0);
    for (int i = 0; i < orders; ++i) {
        Job job;
        job.client = m_company.clients().at(pick(int(m_company.clients().size())));
        const int lineCount = 1 + pick(3);
        for (int l = 0; l < lineCount; ++l) {
            const DemoProduct& p = m_company.products().at(pick(int(m_company.products().size())));
            bool twice = false;
            for (const DemoProduct* q : job.products)
                twice = twice || q == &p;
            if (twice)
                continue;
            const int span = std::max(1, p.largest - p.smallest + 1);
            double quantity = p.smallest + pick(span);
            if (quantity >= 100)
                quantity = std::round(quantity / 100) * 100;
            job.lines << OrderLine{p.number, quantity, p.price};
            job.products << &p;
        }
        double total = 0;
        for (const OrderLine& l : job.lines)
            total += money(l.quantity * l.price);
        Order order{job.client, job.lines};
        // Larger jobs pay a third in advance.
        if (total >= 1000 && chance(60)) {
            order.prepayment = money(std::floor(total / 3));
            order.account = chance(50) ? QStringLiteral("B01") : QStringLiteral("C01");
        }
        job.partial = chance(15);
        job.refuse = chance(6);
        job.payment = chance(65) ? 0 : chance(50) ? 1 : 2;
        as("客服");
        if (step(QStringLiteral("order"), [&] { job.order = enterOrder(order); })) {
            // Most orders are approved the day they come in; those of today still wait.
            const bool sameDay = day < m_today && chance(60);
            job.next = sameDay ? day : after(day, 1);
            m_jobs << job;
            if (sameDay)
                advance(m_jobs.last(), day);
        }
    }
}

void DemoRun::advance(Job& job, const QDate& day)
{
    switch (job.stage) {
    case 0: // approval, by the manager
        as("系统管理");
        if (step(QStringLiteral("order approval ") + job.order, [&] { approveOrder(job.order); }))
            job.stage = 1;
        else
            job.stage = -1;
        job.next = day;
        if (job.stage == 1)
            advance(job, day);
        return;
    case 1: // production notes, by the planner
        as("生产计划");
        if (!step(QStringLiteral("production notes ") + job.order,
                  [&] { job.notes = generateNotes(job.order); })) {
            job.stage = -1;
            return;
        }
        job.stage = 2;
        job.next = after(day, pick(2));
        return;
    case 2: // the notes' approval; a refused note is amended and approved two days later
        as("系统管理");
        for (int i = 0; i < job.notes.size(); ++i) {
            // one note decided today is refused, so that the newcomer meets one waiting for amendment
            const bool refuse = (job.refuse || (day == m_today && !m_refusedToday)) && i == 0;
            m_refusedToday = m_refusedToday || (refuse && day == m_today);
            if (!step(QStringLiteral("note approval ") + job.notes.at(i), [&] {
                    approveNote(job.notes.at(i), !refuse,
                                refuse ? u8("工艺与客户确认稿不符, 请重新核对后再提交") : QString());
                })) {
                job.stage = -1;
                return;
            }
            if (refuse) {
                job.refuse = false;
                job.next = after(day, 2);
                return;
            }
        }
        // the planner picks the materials as soon as the notes are approved
        job.stage = 3;
        job.next = day;
        advance(job, day);
        return;
    case 3: // materials picked and issued at once
        as("生产计划");
        for (int i = 0; i < job.notes.size() && i < job.products.size(); ++i) {
            PickPlan plan{job.notes.at(i), {}};
            for (const auto& [material, perUnit] : job.products.at(i)->uses) {
                const double want = upToTenth(perUnit * job.lines.at(i).quantity);
                // What the shelf cannot give waits for the buyer.
                if (onHand(material) >= want)
                    plan.lines << PlanLine{material, want};
            }
            if (!plan.lines.isEmpty())
                step(QStringLiteral("pick plan ") + plan.note, [&] { enterPickPlan(plan); });
        }
        job.stage = 4;
        job.next = after(day, 1);
        return;
    case 4: // progress by process
        as("生产计划");
        for (int i = 0; i < job.notes.size() && i < job.lines.size(); ++i) {
            const double quantity = job.lines.at(i).quantity;
            step(QStringLiteral("progress ") + job.notes.at(i), [&] {
                demo::enterProgress(job.notes.at(i), {{u8("设计"), quantity}, {u8("印刷"), quantity}});
            });
        }
        // what is finished goes to the warehouse the same day
        job.stage = 5;
        job.next = day;
        advance(job, day);
        return;
    case 5: // finished goods sent to the warehouse
        as("生产计划");
        for (int i = 0; i < job.notes.size() && i < job.lines.size(); ++i) {
            const SendToWarehouse send{job.notes.at(i), job.lines.at(i).quantity};
            step(QStringLiteral("send to warehouse ") + send.note, [&] { sendToWarehouse(send); });
        }
        // most jobs go out on the afternoon they are finished, the others the next morning
        job.stage = 6;
        job.next = chance(60) ? day : after(day, 1);
        if (job.next == day)
            advance(job, day);
        return;
    case 6: { // delivery: in full, or half of the first line now and its rest some days later
        as("客服");
        Delivery delivery{job.client, {}};
        const bool rest = job.rest > 0;
        // one delivery of the last days goes out in part, so that the newcomer meets one
        if (!rest && day.daysTo(m_today) <= 2 && !m_partialLately && !job.lines.isEmpty() &&
            job.lines.first().quantity > 1) {
            job.partial = true;
            m_partialLately = true;
        }
        for (int i = 0; i < job.notes.size() && i < job.lines.size(); ++i) {
            double quantity = job.lines.at(i).quantity;
            if (rest) {
                if (i > 0)
                    break;
                quantity = job.rest;
            } else if (job.partial && i == 0 && quantity > 1) {
                quantity = std::floor(quantity / 2);
                job.rest = job.lines.at(i).quantity - quantity;
            }
            delivery.lines << DeliveryLine{job.notes.at(i), quantity};
        }
        delivery.deliverer = u8("黄大伟");
        if (!step(QStringLiteral("delivery ") + job.order, [&] { enterDelivery(delivery); }))
            job.rest = 0;
        if (rest)
            job.rest = 0;
        if (job.rest > 0) {
            job.next = after(day, 3 + pick(5));
            return;
        }
        job.stage = 7;
        job.next = after(day, 3 + pick(10));
        return;
    }
    case 7: { // the client pays
        job.stage = 8;
        if (job.payment == 2)
            return;
        const db::RowSet open = db::Connection::main()->query(
            QStringLiteral(
                "Select 单据金额 - 已收金额 As n From Cas_应收款信息表 Where 对应单号=? And 完成标志=0"),
            {job.order});
        double owed = 0;
        for (int r = 0; r < open.rowCount(); ++r)
            owed += open.value(r, 0).toDouble();
        owed = money(owed);
        if (owed <= 0)
            return;
        const double amount = job.payment == 1 ? money(std::floor(owed / 2)) : owed;
        if (amount <= 0)
            return;
        as("出纳");
        Receipt receipt{chance(40) ? QStringLiteral("C01") : QStringLiteral("B01"),
                        job.client,
                        amount,
                        {ReceiptLine{job.order, amount}}};
        step(QStringLiteral("receipt ") + job.order, [&] { enterReceipt(receipt); });
        return;
    }
    default:
        return;
    }
}

void DemoRun::purchasing(const QDate& day)
{
    // Goods ordered earlier arrive and come in as 采购入库, to be paid later.
    for (Purchase& p : m_purchases)
        if (!p.received && p.arrives <= day) {
            as("仓库管理");
            const InLibNote in{QStringLiteral("采购入库"), p.note, QString(), u8("待付")};
            p.received = step(QStringLiteral("goods in ") + p.note, [&] { p.inNote = enterInLibNote(in); });
            if (!p.received)
                p.arrives = QDate(); // not tried again
        }
    // Payables fall due; a few are left open.
    for (Purchase& p : m_purchases)
        if (p.received && !p.paid && !p.inNote.isEmpty() && p.due <= day) {
            p.paid = true;
            if (chance(20))
                continue;
            const db::RowSet open = db::Connection::main()->query(
                QStringLiteral(
                    "Select 单据金额 - 已付金额 As n From Cas_应付款信息表 Where 入库单号=? And 完成标志=0"),
                {p.inNote});
            const double owed = open.isEmpty() ? 0 : money(open.value(0, 0).toDouble());
            if (owed <= 0)
                continue;
            as("出纳");
            const Payment payment{QStringLiteral("B01"), p.provider, owed, {PaymentLine{p.inNote, owed}}};
            step(QStringLiteral("payment ") + p.inNote, [&] { enterPayment(payment); });
        }
    // The buyer orders what runs low, twice a week, one note per provider.
    if (day.dayOfWeek() != 1 && day.dayOfWeek() != 4)
        return;
    static const QHash<QString, int> providerOf = {
        {QStringLiteral("001"), 0}, {QStringLiteral("002"), 2}, {QStringLiteral("003"), 3},
        {QStringLiteral("004"), 4}, {QStringLiteral("005"), 6}, {QStringLiteral("006"), 5},
        {QStringLiteral("007"), 7}, {QStringLiteral("008"), 2},
    };
    QMap<int, QList<PurchaseLine>> notes;
    for (const DemoMaterial& m : m_company.materials()) {
        if (m.shortStock)
            continue; // left short on purpose, for the alarm
        const double reorder = m.cost < 5 ? 500 : 20;
        const double have = onHand(m.number);
        if (have >= reorder * 3)
            continue;
        const int provider = providerOf.value(m.number.left(3), 7);
        if (notes[provider].size() >= 6)
            continue;
        notes[provider] << PurchaseLine{m.number, std::round(reorder * 8 - have),
                                        money(m.cost * (0.95 + pick(10) / 100.0))};
    }
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        Purchase p;
        p.provider = m_company.providers().at(it.key());
        for (const PurchaseLine& l : it.value())
            p.amount += money(l.quantity * l.price);
        as("采购");
        const PurchaseNote note{p.provider, it.value()};
        if (step(QStringLiteral("purchase"), [&] { p.note = enterPurchaseNote(note); })) {
            p.arrives = after(day, 1 + pick(3));
            p.due = after(p.arrives, 10 + pick(20));
            m_purchases << p;
        }
    }
    // Now and then a delivery had damaged pieces: the buyer returns one of the first line.
    if (day.dayOfWeek() == 4 && chance(40)) {
        for (auto it = m_purchases.crbegin(); it != m_purchases.crend(); ++it)
            if (it->received && it->note != m_lastReturned) {
                const QString purchase = it->note;
                m_lastReturned = purchase;
                as("采购");
                QString number;
                if (step(QStringLiteral("purchase return ") + purchase,
                         [&] { number = demo::enterPurchaseReturn(purchase, {1}, u8("到货破损")); }))
                    m_pendingReturns << number;
                break;
            }
    }
    // The manager decides the returns of the week before; one in three is refused.
    QStringList waiting;
    for (const QString& number : std::as_const(m_pendingReturns)) {
        if (day.daysTo(m_today) < 4) {
            waiting << number;
            continue;
        }
        as("系统管理");
        const bool pass = !chance(33);
        step(QStringLiteral("return approval ") + number, [&] {
            demo::decidePurchaseReturn(number, pass, pass ? QString() : u8("破损责任在运输, 请与物流索赔"));
        });
    }
    m_pendingReturns = waiting;
}

void DemoRun::otherRequests(const QDate& day)
{
    // Requests of the week before are decided on Monday; those of the last days wait.
    if (day.dayOfWeek() == 1 || day == m_today) {
        const QStringList pending = std::exchange(m_pendingRequests, {});
        for (const QString& request : pending) {
            if (day == m_today && request == m_lastRequest) {
                m_pendingRequests << request; // the newest stays waiting
                continue;
            }
            as("系统管理");
            const bool pass = !chance(25);
            if (!step(QStringLiteral("other request approval ") + request,
                      [&] {
                          demo::decideOtherRequest(request, pass,
                                                   pass ? u8("同意") : u8("本月办公用品已超预算, 下月再领"));
                      }) ||
                !pass)
                continue;
            as("仓库管理");
            step(QStringLiteral("other issue ") + request, [&] { demo::issueOtherRequest(request); });
        }
    }
    if (day.dayOfWeek() != 3 && day != m_today)
        return;
    static const std::pair<const char*, const char*> reasons[] = {
        {"行政部", "办公室日常维修用"}, {"安装部", "外出安装备用辅料"}, {"设计部", "打样用料"}};
    const auto& [department, reason] = reasons[pick(3)];
    QList<demo::RequestLine> lines;
    for (const DemoMaterial& m : m_company.materials())
        if (m.number.startsWith(QStringLiteral("007")) && lines.size() < 2 && chance(30))
            lines << demo::RequestLine{m.number, m.unit, double(1 + pick(3))};
    if (lines.isEmpty())
        return;
    as("仓库管理");
    QString number;
    if (step(QStringLiteral("other request"),
             [&] { number = demo::enterOtherRequest(u8(department), u8(reason), lines); })) {
        m_pendingRequests << number;
        m_lastRequest = number;
    }
}

void DemoRun::stockTake(const QDate& day)
{
    // The last working day of a month, the warehouse counts the raw materials.
    if (after(day, 1).month() == day.month() || day.dayOfWeek() == 7)
        return;
    QList<demo::Difference> lines;
    for (const DemoMaterial& m : m_company.materials())
        if (lines.size() < 3 && chance(8) && onHand(m.number) >= 5)
            lines << demo::Difference{m.number, chance(60) ? -1.0 : 1.0,
                                      chance(50) ? u8("盘点差异") : QString()};
    if (lines.isEmpty())
        return;
    as("仓库管理");
    step(QStringLiteral("stock take"), [&] {
        demo::enterStockTake(day, u8("刘海"), lines, QStringLiteral("%1月月底盘点").arg(day.month()));
    });
}

void DemoRun::memo(const QDate& day)
{
    if (day.dayOfWeek() != 1 && day != m_today)
        return;
    static const std::pair<const char*, const char*> memos[] = {
        {"周例会", "本周重点: 门头招牌订单按期安装, 亚克力板库存偏低请采购跟进。"},
        {"安全检查", "周五下午检查雕刻机和焊接区的消防器材, 安装部配合。"},
        {"客户回访", "上月送货的客户逐一电话回访, 记录满意度和新的需求。"},
        {"设备保养", "喷绘机每周清洗喷头一次, 写真机换墨前先做喷嘴测试。"},
        {"月底对账", "月底前与各客户核对应收款, 出纳整理未结清的单据。"},
        {"样品展示", "前台样品架更新: 新增发光字和车身贴样品各一套。"},
    };
    const auto& [subject, text] = memos[pick(int(std::size(memos)))];
    as("系统管理");
    step(QStringLiteral("memo"), [&] { m_company.addMemo(u8(subject), u8(text)); });
}

void DemoRun::cashHandover(const QDate& day)
{
    // On Saturday evening the cashier hands the week's cash over to the manager, keeping a float
    // of 2000; the manager confirms it at once, except today's, which waits.
    if (day.dayOfWeek() != 6 && day != m_today)
        return;
    const db::RowSet cash = db::Connection::main()->query(
        QStringLiteral("Select 账户余额 From Bas_帐户信息表 Where 账户编号='C01' And 机构编号='18'"));
    const double balance = cash.isEmpty() ? 0 : cash.value(0, 0).toDouble();
    const double amount = std::floor((balance - 2000) / 100) * 100;
    if (amount < 500)
        return;
    as("出纳");
    if (!step(QStringLiteral("cash handover"),
              [&] { demo::enterCashHandover(amount, u8("孙芳"), u8("周建国")); }))
        return;
    if (day == m_today)
        return;
    as("系统管理");
    step(QStringLiteral("cash handover confirmation"), [&] { demo::confirmCashHandovers(); });
}

void DemoRun::branch(const QDate& day)
{
    // The branch takes an order on Tuesdays and has it approved at once.
    if (day.dayOfWeek() != 2 || m_company.branchClients().isEmpty() || m_company.branchProducts().isEmpty())
        return;
    DemoCompany::signIn(DemoCompany::branchAdministrator());
    m_clock.tick();
    const DemoProduct& p = m_company.branchProducts().at(pick(int(m_company.branchProducts().size())));
    const Order order{m_company.branchClients().at(pick(int(m_company.branchClients().size()))),
                      {OrderLine{p.number, double(p.smallest + pick(p.largest - p.smallest + 1)), p.price}}};
    QString number;
    if (step(QStringLiteral("branch order"), [&] { number = enterOrder(order); }) && chance(70))
        step(QStringLiteral("branch approval ") + number, [&] { approveOrder(number); });
}

} // namespace

DemoDatabase::Summary DemoDatabase::fill(const db::ConnectionSettings& settings, const Options& options)
{
    Summary summary;
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    const QDate first = today.addDays(-(std::max(options.days, 1) - 1));
    auto progress = [&](const QString& line) {
        if (options.progress)
            options.progress(line);
    };
    QElapsedTimer timer;
    timer.start();

    Workstation workstation(settings);
    std::mt19937 random(options.seed);
    demo::DayClock clock;
    clock.startDay(first);
    DemoCompany company(random, clock);
    company.build();
    progress(QStringLiteral("master data, users, opening stock and employees: %1 ms").arg(timer.elapsed()));

    // Production notes, purchase returns and other outbound requests wait for approval by
    // hand in the head office; purchase notes go on at once. The site sets this row itself:
    // no window edits it.
    db::Connection::main()->exec(QStringLiteral(
        "Update Sys_业务流程控制表 Set 生产单审批=1, 采购订单审批=0, 购退单审批=1, 其他出库审批=1 "
        "Where 机构编号='18'"));

    DemoRun run(company, random, clock, first, today, summary);
    int month = first.month();
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        if (day.dayOfWeek() == 7)
            continue; // the shop is closed on Sundays
        run.day(day);
        if (day.month() != month || day == today) {
            month = day.month();
            progress(QStringLiteral("up to %1: %2 documents, %3 ms")
                         .arg(day.toString(Qt::ISODate))
                         .arg(summary.documents)
                         .arg(timer.elapsed()));
        }
    }
    return summary;
}

} // namespace scenario
