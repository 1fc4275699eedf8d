/*
 * Fills a freshly set-up database with a large, repeatable body of data for benchmarks: master
 * data for two organisations, then three years of daily documents ending on shape.lastDay, then
 * the closing stock rows and account balances. Generator holds all running state in memory, and
 * Writer only appends rows, so nothing is read back. That state covers stock on hand, account
 * balances, one counter per document prefix and day, settlements due on later days and the latest
 * 200 production notes. Every random choice comes from one splitmix64 stream seeded with
 * shape.seed, so the same shape gives the same rows. largeSqliteDatabase and largePostgresDatabase
 * build such a database once under a name derived from the shape and reuse it afterwards.
 */
#include "bench/LargeDatabase.h"

#include "admin/DatabaseSetup.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// splitmix64: the same numbers on every platform and library, unlike the standard
// distributions.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(1, 5) is 1 + below(5), one of 1 to 5.
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(90) is true for draws 0 to 89, which is 90 of the 100 outcomes.
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

// materials, clients and providers hold indexes into the Generator's vectors; inStock lists, in no
// order, the materials whose onHand is above zero.
struct Organisation
{
    QString number;
    QString cash, bank; // account numbers
    QStringList warehouses;
    QStringList categories;
    std::vector<int> materials; // indexes into the material list
    std::vector<int> clients;
    std::vector<int> providers;
    std::vector<int> inStock; // materials with stock on hand
};

struct Material
{
    QString number;
    int organisation = 0;
    QString warehouse;
    int price = 1;     // every receipt and issue of the material is at this price
    qint64 onHand = 0; // 实有库存
    // Set by the first movement; only materials with it set get a row in Lib_库存信息表 at the end.
    bool hasRow = false;
    int stockSlot = -1; // place in its organisation's inStock
};

struct Partner
{
    QString number;
    QString name;
    int organisation = 0;
};

// A receivable or payable to settle on a later day.
struct Settlement
{
    int organisation = 0;
    QString partner;
    QString document;  // 对应单号
    QString order;     // 订单编号 / 入库单号
    double open = 0;   // what the settlement pays
    double billed = 0; // 单据金额
};

// One table's appends, counted for the progress line and the transaction size.
class Writer
{
public:
    // rows refers to the generator's shared total, so every table's appends count toward the same
    // commit threshold.
    Writer(db::Connection& c, qint64& rows, const QString& table, const QStringList& columns,
           const QString& identity = {})
        : m_inserter(c, table, columns, identity), m_rows(rows)
    {
    }
    qint64 add(const QVariantList& values)
    {
        ++m_rows;
        return m_inserter.insert(values);
    }

private:
    db::RowInserter m_inserter;
    qint64& m_rows;
};

// Splits on commas without trimming, so a column list must not contain spaces.
QStringList cols(const char* list)
{
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

// Midnight of d plus the given seconds; log() uses the seconds to spread rows over the day.
QDateTime at(const QDate& d, int seconds = 0)
{
    return QDateTime(d, QTime(0, 0)).addSecs(seconds);
}

class Generator
{
public:
    Generator(db::Connection& c, const LargeDatabaseShape& shape, const Progress& progress)
        : m_c(c), m_shape(shape), m_progress(progress), m_random(shape.seed)
    {
    }

    LargeDatabaseCounts run();

private:
    // Never below 1 and rounded: scale 0.01 turns 10000 into 100, and scale 0 still gives 1.
    qint64 scaled(double full) const { return std::max<qint64>(1, std::llround(full * m_shape.scale)); }
    int orgOf(int i) const { return i % 10 == 9 ? 1 : 0; } // one row in ten is the second organisation's
    // One counter per prefix and day gives numbers such as PA, the day as yyyyMMdd and 003 for
    // that day's third order; a thousandth number gets four digits.
    QString number(const char* prefix, const QDate& day)
    {
        int& n = m_sequences[QString::fromLatin1(prefix) + day.toString(QStringLiteral("yyyyMMdd"))];
        ++n;
        return QString::fromLatin1(prefix) + day.toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    }
    void checkpoint(bool force = false);
    void masterData();
    void day(const QDate& d, int index, int days);
    void orders(const QDate& d, qint64 count);
    void purchases(const QDate& d, qint64 count);
    void receipts(const QDate& d, qint64 count);
    void issues(const QDate& d, qint64 count);
    void deliveries(const QDate& d, qint64 count);
    void pickPlans(const QDate& d, qint64 count);
    void settle(const QDate& d);
    void log(const QDate& d, qint64 count);
    // Posts a journal row and moves the account's balance with it.
    void journal(int org, const QString& account, const QString& document, const QDate& d,
                 const QString& text, double in, double out, const QString& kind, const QString& cashOrBank);
    void movement(int org, Material& m, const QDate& d, qint64 in, qint64 out, const char* type,
                  const QString& document, const char* documentKind);
    // The parts add up exactly to the total: 10 over 3 days gives 3, 3 and 4, since 10, 20 and 30
    // divided by 3 are 3, 6 and 10.
    qint64 share(qint64 total, int index, int days) const
    {
        return total * (index + 1) / days - total * index / days;
    }

    db::Connection& m_c;
    LargeDatabaseShape m_shape;
    Progress m_progress;
    Random m_random;
    LargeDatabaseCounts m_counts;
    qint64 m_sinceCommit = 0;
    QHash<QString, int> m_sequences;
    std::vector<Organisation> m_orgs;
    std::vector<Material> m_materials;
    std::vector<Partner> m_clients, m_providers;
    // Keyed by account number; numbers include the organisation's, so the two organisations never
    // share a balance.
    std::map<QString, double> m_balances;
    // Settlements waiting for their due day, keyed by that day; settle() writes and removes each
    // day's list.
    std::map<QDate, std::vector<Settlement>> m_receipts, m_payments;
    std::deque<QString> m_recentNotes; // production notes for deliveries and pick plans
    std::unique_ptr<Writer> m_movements, m_journal, m_log, m_receivables, m_payables;
    // The row count at the last commit, compared with m_counts.rows to find 20000 new rows.
    qint64 m_lastRows = 0;
};

void Generator::checkpoint(bool force)
{
    // Expects a transaction to be open; unless forced, commits only after 20000 more rows, then
    // reports progress and opens the next transaction.
    if (!force && m_counts.rows - m_lastRows < 20000)
        return;
    m_lastRows = m_counts.rows;
    m_c.commit();
    if (m_progress)
        m_progress(QStringLiteral("large database: %1 rows (%2 movements, %3 orders, %4 log rows)")
                       .arg(m_counts.rows)
                       .arg(m_counts.movements)
                       .arg(m_counts.orders)
                       .arg(m_counts.logRows));
    m_c.begin();
}

void Generator::masterData()
{
    qint64& rows = m_counts.rows;
    // Organisation 19 and its statements come first, before any row names it.
    m_c.insert(QStringLiteral("Bas_机构信息表"), {{QStringLiteral("机构编号"), QStringLiteral("19")},
                                                  {QStringLiteral("机构名称"), QStringLiteral("分厂")}});
    for (const QString& s : db::Schema::standard().organisationStatements(QStringLiteral("19")))
        m_c.exec(s);

    Writer warehouses(m_c, rows, QStringLiteral("Bas_仓库信息表"),
                      cols("机构编号,仓库编号,仓库名称,仓库用途,默认标志"));
    Writer categories(m_c, rows, QStringLiteral("Bas_物料类别表"), cols("机构编号,类别编号,类别名称"));
    Writer accounts(m_c, rows, QStringLiteral("Bas_帐户信息表"),
                    cols("机构编号,账户编号,账户名称,开户银行,账户类型,账户余额,默认标志"));
    const QStringList orgNumbers{QStringLiteral("18"), QStringLiteral("19")};
    for (int o = 0; o < 2; ++o) {
        Organisation org;
        org.number = orgNumbers[o];
        // Four warehouses per organisation, numbered organisation plus two digits, 1801 to 1804
        // for 18; the first is the default.
        for (int w = 1; w <= 4; ++w) {
            const QString number = org.number + QStringLiteral("%1").arg(w, 2, 10, QLatin1Char('0'));
            warehouses.add({org.number, number, QStringLiteral("仓库%1").arg(w), QStringLiteral("原料"),
                            w == 1 ? 1 : 0});
            org.warehouses << number;
        }
        // Organisation 18 gets categories 101 to 110, organisation 19 gets 501 to 505.
        const int categoryCount = o == 0 ? 10 : 5;
        for (int k = 0; k < categoryCount; ++k) {
            const QString number = QString::number((o == 0 ? 101 : 501) + k);
            categories.add({org.number, number, QStringLiteral("类别%1").arg(number)});
            org.categories << number;
        }
        // Account numbers carry the organisation number, so each organisation's two accounts are
        // distinct keys in m_balances.
        org.cash = org.number + QStringLiteral("-现金");
        org.bank = org.number + QStringLiteral("-基本户");
        accounts.add(
            {org.number, org.cash, QStringLiteral("现金"), QString(), QStringLiteral("现金账户"), 0.0, 1});
        accounts.add({org.number, org.bank, QStringLiteral("基本户"), QStringLiteral("工商银行"),
                      QStringLiteral("银行账户"), 0.0, 0});
        m_balances[org.cash] = 0;
        m_balances[org.bank] = 0;
        m_orgs.push_back(org);
    }

    Writer materials(
        m_c, rows, QStringLiteral("Bas_物料信息表"),
        cols("机构编号,物料编号,物料描述,规格,类别编号,单位,库存单位,采购单位,采购换算,销售单位,销售换算,"
             "仓库编号,最高存量,最低存量,参考销价,最低销价,物料类型"));
    const qint64 materialCount = scaled(10000);
    QHash<QString, int> serials;
    for (qint64 i = 0; i < materialCount; ++i) {
        Organisation& org = m_orgs[orgOf(int(i))];
        // Ten materials in a row share a category index, and each category numbers its own
        // materials, so the first of category 101 is 10100001.
        const QString category = org.categories[int(i / 10) % org.categories.size()];
        Material m;
        m.number = category + QStringLiteral("%1").arg(++serials[category], 5, 10, QLatin1Char('0'));
        m.organisation = orgOf(int(i));
        m.warehouse = org.warehouses[m_random.below(org.warehouses.size())];
        // The price is fixed for the material's life, and its reference sale price is twice that.
        m.price = m_random.between(1, 50);
        materials.add({org.number, m.number, QStringLiteral("材料%1").arg(i),
                       QStringLiteral("%1x%2").arg(i % 90 + 10).arg(i % 7 + 1), category,
                       QStringLiteral("张"), QStringLiteral("张"), QStringLiteral("张"), 1.0,
                       QStringLiteral("张"), 1.0, m.warehouse, 1000.0, 10.0, double(m.price * 2),
                       double(m.price), QStringLiteral("原料")});
        org.materials.push_back(int(m_materials.size()));
        m_materials.push_back(m);
    }
    m_counts.materials = materialCount;

    Writer clients(m_c, rows, QStringLiteral("Bas_客户信息表"),
                   cols("客户编号,客户名称,联系人,联系电话,联系地址,店名,机构编号"));
    const qint64 clientCount = scaled(1000);
    for (qint64 i = 0; i < clientCount; ++i) {
        Organisation& org = m_orgs[orgOf(int(i))];
        // Client numbers count up within each organisation, so organisation 18's first client is
        // 18200001 and organisation 19's is 19200001.
        Partner p{org.number + QStringLiteral("%1").arg(200001 + int(org.clients.size())),
                  QStringLiteral("客户%1").arg(i), orgOf(int(i))};
        clients.add({p.number, p.name, QStringLiteral("联系人%1").arg(i % 97),
                     QStringLiteral("0571-8800%1").arg(i % 10000), QStringLiteral("杭州市%1号").arg(i),
                     QStringLiteral("店%1").arg(i), org.number});
        org.clients.push_back(int(m_clients.size()));
        m_clients.push_back(p);
    }
    m_counts.clients = clientCount;

    Writer providers(m_c, rows, QStringLiteral("Bas_供应商信息表"),
                     cols("供应商编号,供应商名称,联系人,联系电话,机构编号"));
    const qint64 providerCount = scaled(100);
    for (qint64 i = 0; i < providerCount; ++i) {
        Organisation& org = m_orgs[orgOf(int(i))];
        Partner p{org.number + QStringLiteral("%1").arg(3001 + int(org.providers.size())),
                  QStringLiteral("供应商%1").arg(i), orgOf(int(i))};
        providers.add({p.number, p.name, QStringLiteral("联系人%1").arg(i),
                       QStringLiteral("0571-6600%1").arg(i), org.number});
        org.providers.push_back(int(m_providers.size()));
        m_providers.push_back(p);
    }
}

void Generator::journal(int org, const QString& account, const QString& document, const QDate& d,
                        const QString& text, double in, double out, const QString& kind,
                        const QString& cashOrBank)
{
    // The running balance of the account; each journal row carries the balance after its own
    // amounts.
    double& balance = m_balances[account];
    balance = balance + in - out;
    m_journal->add({m_orgs[org].number, account, document, at(d), text, QString(), in, out, balance,
                    cashOrBank, kind, QStringLiteral("系统管理员")});
    ++m_counts.journalRows;
}

void Generator::movement(int org, Material& m, const QDate& d, qint64 in, qint64 out, const char* type,
                         const QString& document, const char* documentKind)
{
    // Stock changes first, so the membership test below sees the quantity after this movement.
    m.onHand += in - out;
    Organisation& o = m_orgs[org];
    if (m.onHand > 0 && m.stockSlot < 0) {
        m.stockSlot = int(o.inStock.size());
        // The index comes from the pointer's place in m_materials, so m must be one of its
        // elements.
        o.inStock.push_back(int(&m - m_materials.data()));
    } else if (m.onHand <= 0 && m.stockSlot >= 0) {
        const int moved = o.inStock.back();
        o.inStock[m.stockSlot] = moved;
        m_materials[moved].stockSlot = m.stockSlot;
        o.inStock.pop_back();
        m.stockSlot = -1;
    }
    m.hasRow = true;
    // A side that does not move gets price 0; 当时库存 and 库存金额 are the stock and its value after this
    // movement.
    m_movements->add({o.number, m.warehouse, m.number, at(d), at(d), double(in), in ? double(m.price) : 0.0,
                      double(out), out ? double(m.price) : 0.0, QString::fromLatin1(type), document,
                      QString::fromUtf8(documentKind), double(m.onHand), double(m.onHand * m.price),
                      QStringLiteral("系统管理员")});
    ++m_counts.movements;
}

void Generator::orders(const QDate& d, qint64 count)
{
    static const QStringList headerCols =
        cols("订单编号,机构编号,填单日期,交活日期,客户编号,客户名称,店名,制单人,付款方式,"
             "总货款额,收款比率,预收款额,收款帐号,已收金额,结算方式,审批标志,生成标志");
    Writer header(m_c, m_counts.rows, QStringLiteral("Pro_订货单主表"), headerCols);
    Writer lines(m_c, m_counts.rows, QStringLiteral("Pro_订货单子表"),
                 cols("订单编号,生产单号,物料编号,制作内容,规格尺寸,材料,单位,数量,单价,金额,工艺1,状态"));
    Writer notes(m_c, m_counts.rows, QStringLiteral("Pro_生产单主表"),
                 cols("生产单号,机构编号,单据日期,交货日期,订单编号,客户编号,物料编号,成品规格,订单数量,单价,"
                      "单位,材料,制单员,"
                      "审批标志,通过标志,审批人,审批日期"));
    Writer uses(m_c, m_counts.rows, QStringLiteral("Pro_生产单物料领用表"),
                cols("生产单号,物料编号,单位,数量,单价,金额合计"));
    Writer prepayments(m_c, m_counts.rows, QStringLiteral("Cas_收款单主表"),
                       cols("收款单号,机构编号,日期,收款金额,款项摘要,账号,付款人,收款类型,制单人,款项类别"));
    Writer prepaymentLines(m_c, m_counts.rows, QStringLiteral("Cas_收款单子表"),
                           cols("收款单号,对应单号,收款金额,应收金额,单据类型,订单编号,备注"));
    for (qint64 k = 0; k < count; ++k) {
        // The running order count picks the organisation, so every tenth order is the second
        // organisation's.
        const int org = orgOf(int(m_counts.orders));
        Organisation& o = m_orgs[org];
        const Partner& client = m_clients[o.clients[m_random.below(int(o.clients.size()))]];
        const QString order = number("PA", d);
        const QString note = number("PP", d);
        const int lineCount = m_random.between(1, 5);
        double total = 0;
        for (int l = 0; l < lineCount; ++l) {
            const Material& m = m_materials[o.materials[m_random.below(int(o.materials.size()))]];
            const int q = m_random.between(1, 200), p = m_random.between(5, 300);
            total += double(q) * p;
            // Only the first line carries the production note's number.
            lines.add({order, l == 0 ? note : QString(), m.number, QStringLiteral("喷绘%1").arg(l),
                       QStringLiteral("2x3m"), QStringLiteral("写真布"), QStringLiteral("平方"), double(q),
                       double(p), double(q) * p, QStringLiteral("喷绘"), QStringLiteral("生产")});
            ++m_counts.orderLines;
        }
        const bool approved = m_random.chance(90);
        // An approved order prepays nothing in 40 of 100 draws; otherwise it prepays 100 percent
        // in 20 of 100 draws, else 30. An unapproved order prepays nothing.
        const int ratio = approved ? (m_random.chance(40) ? 0 : (m_random.chance(20) ? 100 : 30)) : 0;
        // Rounded down to whole units: total 1234 at 30 percent is 370.2, booked as 370.
        const double prepaid = std::floor(total * ratio / 100.0);
        const QString account = m_random.chance(50) ? o.cash : o.bank;
        header.add({order, o.number, at(d), at(d.addDays(7)), client.number, client.name, client.name,
                    QStringLiteral("系统管理员"), QStringLiteral("转账"), total, double(ratio), prepaid,
                    account, prepaid, QStringLiteral("月结"), approved ? 1 : 0, 1});
        const Material& product = m_materials[o.materials[m_random.below(int(o.materials.size()))]];
        // The note's quantity and price are drawn on their own, not taken from the order lines.
        notes.add({note, o.number, at(d), at(d.addDays(7)), order, client.number, product.number,
                   QStringLiteral("2x3m"), double(m_random.between(1, 200)), double(m_random.between(5, 300)),
                   QStringLiteral("平方"), QStringLiteral("写真布"), QStringLiteral("系统管理员"),
                   approved ? 1 : 0, approved ? 1 : 0, approved ? QStringLiteral("系统管理员") : QString(),
                   approved ? QVariant(at(d)) : QVariant()});
        for (int u = 0; u < 2; ++u) {
            const Material& m = m_materials[o.materials[m_random.below(int(o.materials.size()))]];
            uses.add({note, m.number, QStringLiteral("张"), double(u + 1), double(m.price),
                      double((u + 1) * m.price)});
        }
        ++m_counts.productionNotes;
        m_recentNotes.push_back(note);
        // Only the latest 200 notes are kept for deliveries, issues and pick plans; the oldest is
        // dropped first.
        if (m_recentNotes.size() > 200)
            m_recentNotes.pop_front();
        if (approved) {
            // The approval books the prepayment as a receipt of the order and raises the
            // receivable with it; a later receipt pays the rest, when its day is still within
            // the years written. The receivable is written as it stands after both.
            const QDate later = d.addDays(m_random.between(1, 60));
            // A later receipt needs something left to pay, 60 of 100 draws and a due day no later
            // than lastDay; a full prepayment never gets one.
            const bool paidLater = total != prepaid && m_random.chance(60) && later <= m_shape.lastDay;
            const double received = paidLater ? total : prepaid;
            const bool closed = total == received;
            if (prepaid > 0) {
                const QString gm = number("GM", d);
                prepayments.add({gm, o.number, at(d), prepaid, QStringLiteral("预收款, 订货单号: ") + order,
                                 account, client.name, QStringLiteral("预收货款"),
                                 QStringLiteral("系统管理员"), QStringLiteral("预收货款")});
                prepaymentLines.add(
                    {gm, order, prepaid, prepaid, QStringLiteral("订货单"), order, QStringLiteral("预收款")});
            }
            // The receivable is written as closed when received equals the total, so an order paid
            // later is already complete here.
            m_receivables->add({o.number, client.number, at(d), order, order, total, received, closed ? 1 : 0,
                                QStringLiteral("订货单"), QStringLiteral("应收货款"),
                                prepaid > 0 ? QStringLiteral("预收货款") : QStringLiteral("没有预收货款")});
            ++m_counts.receivables;
            if (prepaid > 0)
                journal(org, account, order, d, QStringLiteral("收到预收款, 订货单号: ") + order, prepaid, 0,
                        QStringLiteral("预收货款"),
                        account == o.cash ? QStringLiteral("现金") : QStringLiteral("银行"));
            if (paidLater)
                m_receipts[later].push_back(
                    Settlement{org, client.number, order, order, total - prepaid, total});
        }
        ++m_counts.orders;
        checkpoint();
    }
}

void Generator::purchases(const QDate& d, qint64 count)
{
    Writer purchase(m_c, m_counts.rows, QStringLiteral("Pur_采购单主表"),
                    cols("采购单号,机构编号,日期,到货日期,供应商编号,结算方式,到货金额,入库标志,入库单号,"
                         "完成标志,审批标志,通过标志,"
                         "创建人,创建日期"));
    Writer purchaseLines(m_c, m_counts.rows, QStringLiteral("Pur_采购单子表"),
                         cols("采购单号,物料编号,单位,采购数量,单价,金额合计,已到货量"));
    Writer header(
        m_c, m_counts.rows, QStringLiteral("Lib_入库单主表"),
        cols("入库单号,机构编号,日期,对应单号,交库单位,单位编号,类型编号,支付方式,合计金额,仓管员,制单员"));
    Writer lines(m_c, m_counts.rows, QStringLiteral("Lib_入库单子表"),
                 cols("入库单号,物料编号,单据数量,单据单位,换算率,库存数量,单价,金额合计,费用金额"));
    for (qint64 k = 0; k < count; ++k) {
        // The organisation depends on both the loop index and the movements posted so far.
        const int org = orgOf(int(k + m_counts.movements / 7));
        Organisation& o = m_orgs[org];
        const Partner& provider = m_providers[o.providers[m_random.below(int(o.providers.size()))]];
        const QString po = number("PO", d);
        const QString il = number("IL", d);
        const int lineCount = 10;
        double total = 0;
        std::vector<int> chosen;
        for (int l = 0; l < lineCount; ++l) {
            const int index = o.materials[m_random.below(int(o.materials.size()))];
            Material& m = m_materials[index];
            const int q = m_random.between(10, 40);
            const double amount = double(q) * m.price;
            total += amount;
            purchaseLines.add(
                {po, m.number, QStringLiteral("张"), double(q), double(m.price), amount, double(q)});
            lines.add({il, m.number, double(q), QStringLiteral("张"), 1.0, double(q), double(m.price), amount,
                       0.0});
            chosen.push_back(index);
            // chosen stores material index and quantity back to back, two entries per line, read
            // in pairs below.
            chosen.push_back(q);
        }
        purchase.add({po, o.number, at(d), at(d), provider.number, QStringLiteral("月结"), total, 1, il, 1, 1,
                      1, QStringLiteral("系统管理员"), at(d)});
        // Only a note on credit, 待付, raises a payable; one paid at once, 即结, raises none.
        const bool onCredit = m_random.chance(60);
        header.add({il, o.number, at(d), po, provider.name, provider.number, QStringLiteral("101"),
                    onCredit ? QStringLiteral("待付") : QStringLiteral("即结"), total,
                    QStringLiteral("仓管员"), QStringLiteral("系统管理员")});
        for (size_t i = 0; i < chosen.size(); i += 2)
            movement(org, m_materials[chosen[i]], d, chosen[i + 1], 0, "101", il, "入库单");
        if (onCredit) {
            // Paid in full later (written as it stands after the payment), or not yet.
            const QDate later = d.addDays(m_random.between(5, 90));
            const bool paidLater = m_random.chance(50) && later <= m_shape.lastDay;
            m_payables->add({o.number, provider.number, il, po, at(d), total, paidLater ? total : 0.0,
                             paidLater ? 1 : 0});
            ++m_counts.payables;
            if (paidLater)
                m_payments[later].push_back(Settlement{org, provider.number, po, il, total, total});
        }
        checkpoint();
    }
}

void Generator::issues(const QDate& d, qint64 count)
{
    Writer header(m_c, m_counts.rows, QStringLiteral("Lib_出库单主表"),
                  cols("出库单号,机构编号,日期,对应单号,单位编号,签收单位,类型编号,签收人,仓管员"));
    Writer lines(m_c, m_counts.rows, QStringLiteral("Lib_出库单子表"),
                 cols("出库单号,物料编号,单位,数量,单价,金额合计"));
    for (qint64 k = 0; k < count; ++k) {
        const int org = orgOf(int(k + m_counts.movements / 11));
        Organisation& o = m_orgs[org];
        // An organisation with no stock on hand gets no issue for this draw.
        if (o.inStock.empty())
            continue;
        const QString ol = number("OL", d);
        const QString note =
            m_recentNotes.empty() ? QString() : m_recentNotes[m_random.below(int(m_recentNotes.size()))];
        header.add({ol, o.number, at(d), note, QString(), QStringLiteral("生产部"), QStringLiteral("201"),
                    QStringLiteral("领料员"), QStringLiteral("仓管员")});
        // A material can drop out of inStock inside the loop, so the loop checks again each time;
        // the first line always finds stock.
        for (int l = 0; l < 10 && !o.inStock.empty(); ++l) {
            Material& m = m_materials[o.inStock[m_random.below(int(o.inStock.size()))]];
            // The quantity never exceeds the stock: with onHand 7 and a draw of 20 it issues 7,
            // and the material leaves inStock.
            const qint64 q = std::min<qint64>(m.onHand, m_random.between(1, 30));
            lines.add({ol, m.number, QStringLiteral("张"), double(q), double(m.price), double(q * m.price)});
            movement(org, m, d, 0, q, "201", ol, "出库单");
        }
        checkpoint();
    }
}

void Generator::settle(const QDate& d)
{
    // Receipts due today are paid in full into the bank account, each with its journal row.
    if (auto due = m_receipts.find(d); due != m_receipts.end()) {
        Writer header(
            m_c, m_counts.rows, QStringLiteral("Cas_收款单主表"),
            cols("收款单号,机构编号,日期,收款金额,款项摘要,账号,单位编号,付款人,收款类型,制单人,款项类别"));
        Writer lines(m_c, m_counts.rows, QStringLiteral("Cas_收款单子表"),
                     cols("收款单号,对应单号,收款金额,应收金额,单据类型,订单编号"));
        for (const Settlement& s : due->second) {
            const Organisation& o = m_orgs[s.organisation];
            const QString gm = number("GM", d);
            header.add({gm, o.number, at(d), s.open, QStringLiteral("货款"), o.bank, s.partner, s.partner,
                        QStringLiteral("转账"), QStringLiteral("系统管理员"), QStringLiteral("应收货款")});
            lines.add({gm, s.document, s.open, s.open, QStringLiteral("订货单"), s.order});
            journal(s.organisation, o.bank, gm, d,
                    QStringLiteral("收到 ") + s.partner + QStringLiteral("应收货款货款"), s.open, 0,
                    QStringLiteral("应收货款"), QStringLiteral("银行"));
        }
        // The day's list is removed once written.
        m_receipts.erase(due);
    }
    // Payments due today go out of the bank account, lowering its running balance.
    if (auto due = m_payments.find(d); due != m_payments.end()) {
        Writer header(m_c, m_counts.rows, QStringLiteral("Cas_付款单主表"),
                      cols("付款单号,机构编号,日期,付款金额,款项摘要,账号,单位编号,收款人,付款类型,费用标志,"
                           "制单人,款项类别"));
        Writer lines(m_c, m_counts.rows, QStringLiteral("Cas_付款单子表"),
                     cols("付款单号,对应单号,入库单号,支付金额,单据金额,单据类型,款项类别"));
        for (const Settlement& s : due->second) {
            const Organisation& o = m_orgs[s.organisation];
            const QString pm = number("PM", d);
            header.add({pm, o.number, at(d), s.open, QStringLiteral("货款"), o.bank, s.partner, s.partner,
                        QStringLiteral("转账"), 0, QStringLiteral("系统管理员"), QStringLiteral("应付货款")});
            lines.add({pm, s.document, s.order, s.open, s.billed, QStringLiteral("入库单"),
                       QStringLiteral("应付货款")});
            journal(s.organisation, o.bank, pm, d,
                    QStringLiteral("支付 ") + s.partner + QStringLiteral("应付货款货款"), 0, s.open,
                    QStringLiteral("应付货款"), QStringLiteral("银行"));
        }
        m_payments.erase(due);
    }
}

void Generator::deliveries(const QDate& d, qint64 count)
{
    Writer header(m_c, m_counts.rows, QStringLiteral("Pro_生产送货单主表"),
                  cols("送货单号,机构编号,日期,客户编号,送货人,支付方式,金额合计,创建人,创建日期"));
    Writer lines(m_c, m_counts.rows, QStringLiteral("Pro_生产送货单子表"),
                 cols("送货单号,生产单号,物料编号,单位,送货数量,应收单价,应收金额,开单单价,开单金额"));
    // Deliveries need at least one recent note; each has three lines at twice the material price
    // and posts no stock movement.
    for (qint64 k = 0; k < count && !m_recentNotes.empty(); ++k) {
        const int org = orgOf(int(k));
        const Organisation& o = m_orgs[org];
        const QString sg = number("SG", d);
        double total = 0;
        for (int l = 0; l < 3; ++l) {
            const Material& m = m_materials[o.materials[m_random.below(int(o.materials.size()))]];
            const int q = m_random.between(1, 50);
            total += double(q) * m.price * 2;
            lines.add({sg, m_recentNotes[m_random.below(int(m_recentNotes.size()))], m.number,
                       QStringLiteral("平方"), double(q), double(m.price * 2), double(q) * m.price * 2,
                       double(m.price * 2), double(q) * m.price * 2});
        }
        header.add({sg, o.number, at(d), m_clients[o.clients[m_random.below(int(o.clients.size()))]].number,
                    QStringLiteral("送货员"), QStringLiteral("月结"), total, QStringLiteral("系统管理员"),
                    at(d)});
        checkpoint();
    }
}

void Generator::pickPlans(const QDate& d, qint64 count)
{
    Writer header(m_c, m_counts.rows, QStringLiteral("Pro_领料计划主表"),
                  cols("计划编号,生产单号,日期,机构编号,领料人,创建人,创建日期"));
    Writer lines(m_c, m_counts.rows, QStringLiteral("Pro_领料计划子表"),
                 cols("计划编号,物料编号,需要数量,单位,单价,金额合计"));
    // The three plan lines ask for 1, 2 and 3 units.
    for (qint64 k = 0; k < count && !m_recentNotes.empty(); ++k) {
        const Organisation& o = m_orgs[orgOf(int(k))];
        const QString pd = number("PD", d);
        header.add({pd, m_recentNotes[m_random.below(int(m_recentNotes.size()))], at(d), o.number,
                    QStringLiteral("领料员"), QStringLiteral("系统管理员"), at(d)});
        for (int l = 0; l < 3; ++l) {
            const Material& m = m_materials[o.materials[m_random.below(int(o.materials.size()))]];
            lines.add({pd, m.number, double(l + 1), QStringLiteral("张"), double(m.price),
                       double((l + 1) * m.price)});
        }
        checkpoint();
    }
}

void Generator::log(const QDate& d, qint64 count)
{
    static const char* const kinds[] = {"新建订货单；订单编号：", "审批订货单；订单编号：",
                                        "新建入库单；入库单号：", "新建出库单；出库单号：",
                                        "新建收款单；收款单号：", "修改物料信息；物料编号："};
    for (qint64 k = 0; k < count; ++k) {
        const int org = orgOf(int(m_counts.logRows));
        // spread over the working day, in order
        const int second = int(8 * 3600 + (k * 36000) / std::max<qint64>(count, 1));
        m_log->add({at(d, second),
                    QString::fromUtf8(kinds[m_counts.logRows % 6]) +
                        QStringLiteral("%1").arg(m_counts.logRows, 8, 10, QLatin1Char('0')),
                    m_orgs[org].number, QStringLiteral("系统管理员")});
        ++m_counts.logRows;
        checkpoint();
    }
}

LargeDatabaseCounts Generator::run()
{
    m_c.begin();
    masterData();
    // These writers live for the whole run, because several document kinds append to the same
    // tables.
    m_movements =
        std::make_unique<Writer>(m_c, m_counts.rows, QStringLiteral("Lib_库存变动表"),
                                 cols("机构编号,仓库编号,物料编号,单据日期,创建日期,入库数量,入库单价,"
                                      "出库数量,出库单价,类型编号,对应单号,单据类型,当时库存,"
                                      "库存金额,创建人"));
    m_journal = std::make_unique<Writer>(
        m_c, m_counts.rows, QStringLiteral("Cas_日记帐表"),
        cols("机构编号,账号,单据编号,日期,摘要,对应账号,借方金额,贷方金额,余额,类别名称,支付类型,记帐员"));
    m_log = std::make_unique<Writer>(m_c, m_counts.rows, QStringLiteral("Sys_操作流水表"),
                                     cols("发生时间,操作内容,机构编号,操作员"));
    m_receivables = std::make_unique<Writer>(
        m_c, m_counts.rows, QStringLiteral("Cas_应收款信息表"),
        cols("机构编号,客户编号,日期,对应单号,订单编号,单据金额,已收金额,完成标志,单据类别,款项类别,备注"));
    m_payables = std::make_unique<Writer>(
        m_c, m_counts.rows, QStringLiteral("Cas_应付款信息表"),
        cols("机构编号,供应商编号,入库单号,对应单号,日期,单据金额,已付金额,完成标志"));
    // The period spans three years ending on lastDay, both ends included.
    const QDate first = m_shape.lastDay.addYears(-3).addDays(1);
    // With documents off there are no days, so only master data, an empty stock table and zero
    // balances are written.
    const int days = m_shape.documents ? int(first.daysTo(m_shape.lastDay)) + 1 : 0;
    for (int i = 0; i < days; ++i)
        day(first.addDays(i), i, days);
    // The forced checkpoint commits the last rows and opens a new transaction, which the commit
    // after it closes.
    checkpoint(true);
    m_c.commit();

    // The stock rows at the end of their chains, and the balances at the end of theirs.
    m_c.begin();
    Writer stock(m_c, m_counts.rows, QStringLiteral("Lib_库存信息表"),
                 cols("机构编号,仓库编号,物料编号,实有库存,最低库存量,最高库存量,平均成本,库存成本"));
    // Only materials that ever moved get a stock row, holding their final stock and cost.
    for (const Material& m : m_materials)
        if (m.hasRow)
            stock.add({m_orgs[m.organisation].number, m.warehouse, m.number, double(m.onHand), 10.0, 1000.0,
                       double(m.price), double(m.onHand * m.price)});
    // Each account's final running balance replaces the 0 that masterData wrote.
    for (const auto& [account, balance] : m_balances)
        m_c.exec(QStringLiteral("UpDate Bas_帐户信息表 Set 账户余额=? Where (账户编号=?)"),
                 {balance, account});
    m_c.commit();
    return m_counts;
}

void Generator::day(const QDate& d, int index, int days)
{
    // A day's steps run in a fixed order: purchases come before issues, so issues can use stock
    // received the same day, and settlements and the log come last.
    orders(d, share(scaled(100000), index, days));
    // Ten lines a note, about half the movements in and half out (an issue finds less stock
    // in the first days): some 10^6 movement rows in all.
    purchases(d, share(scaled(52000), index, days));
    issues(d, share(scaled(56000), index, days));
    deliveries(d, share(scaled(20000), index, days));
    pickPlans(d, share(scaled(10000), index, days));
    settle(d);
    log(d, share(scaled(1000000), index, days));
}

} // namespace

LargeDatabaseCounts writeLargeDatabase(db::Connection& connection, const LargeDatabaseShape& shape,
                                       const Progress& progress)
{
    Generator g(connection, shape, progress);
    return g.run();
}

QString largeDatabaseName(const LargeDatabaseShape& shape)
{
    // The scale goes in thousandths, rounded: seed 7, scale 0.25 and no documents give a name
    // ending in _s7_x250_empty.
    return QStringLiteral("erp_large_v%1_s%2_x%3%4")
        .arg(kLargeDatabaseVersion)
        .arg(shape.seed)
        .arg(int(std::lround(shape.scale * 1000)))
        .arg(shape.documents ? QString() : QStringLiteral("_empty"));
}

void printProgress(const QString& line)
{
    // The carriage return writes over the previous line, and the trailing spaces cover the rest of
    // a longer one; the final message carries its own newline.
    std::fprintf(stderr, "\r%s   ", line.toUtf8().constData());
    std::fflush(stderr);
}

QString largeSqliteDatabase(const QString& folder, const LargeDatabaseShape& shape, const Progress& progress)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).absoluteFilePath(largeDatabaseName(shape) + QStringLiteral(".db"));
    // A file already under the final name is reused without further checks.
    if (QFileInfo::exists(file))
        return file;
    // The build goes into a separate file renamed only when complete, so an interrupted build
    // never takes the final name; any earlier partial file and its log are removed first.
    const QString partial = file + QStringLiteral(".partial.db");
    QFile::remove(partial);
    db::Connection::removeSqliteLog(partial);
    {
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.database = partial;
        s.createIfMissing = true;
        db::Connection c;
        c.open(s);
        admin::DatabaseSetup::setUp(c, {});
        // No ANALYZE: a site's embedded database never has statistics, and the plans measured
        // must be the ones it gets.
        writeLargeDatabase(c, shape, progress);
        // The connection is closed inside this block, before the log is removed and the file
        // renamed.
        c.close();
    }
    db::Connection::removeSqliteLog(partial);
    if (!QFile::rename(partial, file))
        throw std::runtime_error("cannot keep the large database as " + file.toStdString());
    if (progress)
        progress(QStringLiteral("large database: kept in %1\n").arg(file));
    return file;
}

db::ConnectionSettings largePostgresDatabase(const LargeDatabaseShape& shape, const Progress& progress)
{
    const QString host = qEnvironmentVariable("ERP_TEST_PG_HOST");
    // Without a host in the environment the settings come back default-constructed.
    if (host.isEmpty())
        return {};
    db::ConnectionSettings s;
    s.backend = db::Backend::PostgreSQL;
    s.server = host;
    if (const QString port = qEnvironmentVariable("ERP_TEST_PG_PORT"); !port.isEmpty())
        s.server += QLatin1Char(':') + port;
    s.login = qEnvironmentVariable("ERP_TEST_PG_USER");
    s.password = qEnvironmentVariable("ERP_TEST_PG_PASSWORD");
    // The first connection goes to the postgres database, to find, drop or create the benchmark
    // database.
    s.database = QStringLiteral("postgres");
    const QString name = largeDatabaseName(shape);
    {
        db::Connection admin;
        admin.open(s);
        const db::RowSet kept = admin.queryNative(
            QStringLiteral(
                "SELECT shobj_description(oid, 'pg_database') AS note FROM pg_database WHERE datname = '%1'")
                .arg(name));
        // A database whose comment reads complete is reused as it is; one without that comment is
        // dropped and created again.
        if (kept.rowCount() == 1 && kept.value(0, 0).toString() == QStringLiteral("complete")) {
            s.database = name;
            return s;
        }
        if (kept.rowCount() == 1)
            admin.execNative(QStringLiteral("DROP DATABASE %1").arg(name));
        admin.execNative(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
    }
    s.database = name;
    {
        db::Connection c;
        c.open(s);
        admin::DatabaseSetup::setUp(c, {});
        writeLargeDatabase(c, shape, progress);
        // The server's own statistics, as its autovacuum would have gathered them by now.
        c.execNative(QStringLiteral("ANALYZE"));
        // The comment is set only after the data and ANALYZE, so it marks a finished build.
        c.execNative(QStringLiteral("COMMENT ON DATABASE %1 IS 'complete'").arg(name));
    }
    if (progress)
        progress(QStringLiteral("large database: kept as %1\n").arg(name));
    return s;
}

} // namespace bench
