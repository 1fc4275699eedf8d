#include "core/services/MoneyLedger.h"
#include "core/services/TextTemplate.h"

#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace money {

namespace {

// Amounts settle at four decimals: 已收金额 and 已付金额 are stored rounded so, and a row is
// closed when its two amounts agree there. Comparing the raw doubles would leave 600.05
// open after 300.02 + 300.03 were received, because the sum is not the same double.
constexpr int kSettleDecimals = 4;

bool sameAmount(double a, double b)
{
    return core::roundTo(a, kSettleDecimals) == core::roundTo(b, kSettleDecimals);
}

// ---- receivables: the raisers' values ----

enum class ReceivableWriter
{
    OrderWithPrepayment,
    OrderWithoutPrepayment,
    SalesOutbound
};

struct ReceivableRule
{
    const char* documentKind; // 单据类别
    const char* moneyKind;    // 款项类别
    const char* remark;       // 备注, nullptr: not set
    bool closedWhenPaid;      // 完成标志 = 1 when what is received covers the amount
};

const ReceivableRule& receivableRule(ReceivableWriter writer)
{
    static const ReceivableRule rules[] = {
        /* OrderWithPrepayment */ {"订货单", "应收货款", "预收货款", true},
        /* OrderWithoutPrepayment */ {"订货单", "应收货款", "没有预收货款", true},
        /* SalesOutbound */ {"送货单", "应收货款", nullptr, false},
    };
    return rules[int(writer)];
}

Receivable receivableFor(ReceivableWriter writer, const QString& client, const QString& document,
                         const QString& order, double amount, double received)
{
    const ReceivableRule& rule = receivableRule(writer);
    Receivable r;
    r.organisation = core::Session::current().organisation;
    r.client = client;
    r.date = core::Clock::today();
    r.document = document;
    r.order = order;
    r.amount = amount;
    r.received = received;
    r.settled = rule.closedWhenPaid && sameAmount(amount, received);
    r.documentKind = QString::fromUtf8(rule.documentKind);
    r.moneyKind = QString::fromUtf8(rule.moneyKind);
    if (rule.remark)
        r.remark = QString::fromUtf8(rule.remark);
    return r;
}

// ---- the two settled ledgers ----

struct SettledLedger
{
    const char* table;
    const char* paidColumn; // 已收金额 / 已付金额
};

const SettledLedger kReceivables{"Cas_应收款信息表", "已收金额"};
const SettledLedger kPayables{"Cas_应付款信息表", "已付金额"};

SettlementResult settle(db::Connection& connection, const SettledLedger& ledger, const QString& organisation,
                        const QList<Settlement>& lines)
{
    const QString table = QString::fromUtf8(ledger.table);
    const QString paid = QString::fromUtf8(ledger.paidColumn);
    SettlementResult result;
    db::Transaction transaction(connection);

    // Lock every row first, in one order for every workstation: two receipts settling the same
    // two receivables in opposite order must not each hold one and wait for the other. A row
    // of another organisation is not this receipt's to settle.
    std::vector<qint64> rows;
    for (const Settlement& line : lines)
        if (line.amount != 0)
            rows.push_back(line.row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The rows are locked and read twenty at a time, in key order; a short last slice repeats
    // its last key. Each row's amount is kept as this settlement raises it, so a row named by
    // two lines takes both. The rows are found by their keys alone and the organisation is
    // compared here: with the organisation in the statement the embedded database reads the
    // organisation's whole ledger through its covering index instead of twenty keys.
    constexpr qsizetype slice = 20;
    QStringList marks;
    for (qsizetype i = 0; i < slice; ++i)
        marks << QStringLiteral("?");
    const QString read = QStringLiteral("SELECT 序号, 机构编号, %1, 完成标志 FROM %2 WHERE 序号 IN (%3) "
                                        "ORDER BY 序号")
                             .arg(paid, table, marks.join(QLatin1Char(',')));
    std::map<qint64, double> current;
    for (size_t from = 0; from < rows.size(); from += size_t(slice)) {
        QVariantList params;
        for (size_t i = from; i < from + size_t(slice); ++i)
            params << rows[std::min(i, rows.size() - 1)];
        const db::RowSet locked = connection.queryLocking(read, params);
        for (int r = 0; r < locked.rowCount(); ++r) {
            if (locked.field(r, QStringLiteral("机构编号")).asString() != organisation)
                continue;
            const qint64 row = locked.field(r, QStringLiteral("序号")).value().toLongLong();
            current[row] = locked.field(r, paid).asFloat();
            if (locked.field(r, QStringLiteral("完成标志")).asBoolean())
                result.closedBefore << row;
        }
    }
    for (const qint64 row : rows)
        if (!current.count(row))
            result.missing << row;

    // Raised by adding, never by overwriting: from the amount read under the lock.
    for (const Settlement& line : lines) {
        const auto it = current.find(line.row);
        if (line.amount == 0 || it == current.end())
            continue;
        it->second = core::roundTo(it->second + line.amount, kSettleDecimals);
        connection.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE (序号=?)").arg(table, paid),
                        {it->second, line.row});
    }

    // Close every fully paid row of the organisation, not only the rows of this settlement:
    // a row left open by an earlier comparison of unrounded amounts closes now too. The
    // database narrows the candidates; the rounding decides.
    const db::RowSet candidates = connection.query(
        QStringLiteral("SELECT 序号, 单据金额, %1 FROM %2 WHERE (机构编号=?) AND (完成标志=0) "
                       "AND (ABS(单据金额 - %1) < 0.001) Order By 序号")
            .arg(paid, table),
        {organisation});
    for (int i = 0; i < candidates.rowCount(); ++i) {
        if (!sameAmount(candidates.field(i, QStringLiteral("单据金额")).asFloat(),
                        candidates.field(i, paid).asFloat()))
            continue;
        const qint64 row = candidates.field(i, QStringLiteral("序号")).value().toLongLong();
        // The amounts are checked again in the statement: another workstation may have
        // settled the row further since it was read.
        const int closed =
            connection.exec(QStringLiteral("UPDATE %1 SET 完成标志=1 WHERE (序号=?) AND (完成标志=0) "
                                           "AND (ABS(单据金额 - %2) < 0.00005)")
                                .arg(table, paid),
                            {row});
        if (closed > 0)
            result.closed << row;
    }
    transaction.commit();
    return result;
}

// ---- journal: the writers' values ----

enum class Side
{
    In,
    Out
};

enum class AccountSource
{
    Own,        // the document's account (收款帐号 / 支付账号)
    Party,      // the account named as payer's or payee's
    DefaultCash // the organisation's default cash account
};

enum class CounterSource
{
    NotSet, // NULL
    Empty,  // ''
    Own,
    Party
};

enum class DateSource
{
    Today,
    Document
};

struct JournalRule
{
    AccountSource account;
    AccountKind kind; // the condition on 账户类型 when the account is read
    Side side;
    Ledger ledger;
    // 摘要, with {number} {source} {party} {kind} {text} standing for the document's values
    const char* summary;
    const char* expenseSummary; // 摘要 of an expense payment; nullptr: as summary
    const char* moneyKind;      // 支付类型; nullptr: the document's 款项类别
    DateSource date;
    CounterSource counter;
    bool numbered; // 单据编号 = the document's number; else NULL
    BalanceFormat format;
    const char* missingAccount;
};

struct JournalWriterRules
{
    JournalWriter writer;
    int count;
    JournalRule rows[2];
};

constexpr const char* kNoCashAccount = "没有现金帐户对应!";
constexpr const char* kNoBankAccount = "没有银行帐户对应!";
constexpr const char* kNoPaymentAccount = "没有该帐户, 请选择其他账户!";
constexpr const char* kNoOrderAccount = "订货单的收款帐号在本机构中不存在, 预收款不能记入日记帐!";
constexpr const char* kNoDefaultCashForSale =
    "系统没有设置默认现金账户, 货款不能入账, \r 系统将取消本次保存操作, 请先设置好默认现金帐户再按保存!";
constexpr const char* kNoDefaultCashForHandover = "本机构没有设置默认现金帐户, 不能确认款项交割!";

constexpr auto F4 = BalanceFormat::FourDecimals;
constexpr auto F2 = BalanceFormat::TwoDecimals;

// The journal writers. Receipts and payments name the counter side's account in 对应账号;
// the movements between two own accounts name, in each row, the other row's account.
const JournalWriterRules kJournalWriters[] = {
    {JournalWriter::OrderPrepayment,
     1,
     {{AccountSource::Own, AccountKind::Any, Side::In, Ledger::ByAccountType,
       "收到预收款, 订货单号: {number}", nullptr, "预收货款", DateSource::Today, CounterSource::Empty, true,
       F4, kNoOrderAccount}}},
    {JournalWriter::ReceiptCash,
     1,
     {{AccountSource::Own, AccountKind::Cash, Side::In, Ledger::Cash, "收到 {party}{kind}{text}", nullptr,
       nullptr, DateSource::Document, CounterSource::Party, true, F4, kNoCashAccount}}},
    {JournalWriter::ReceiptTransfer,
     1,
     {{AccountSource::Own, AccountKind::Bank, Side::In, Ledger::Bank, "收到 {party}{kind}{text}", nullptr,
       nullptr, DateSource::Document, CounterSource::Party, true, F4, kNoBankAccount}}},
    {JournalWriter::ReceiptCashIntoBank,
     2,
     {{AccountSource::Party, AccountKind::Cash, Side::Out, Ledger::Cash, "现金入行", nullptr, "现金入行",
       DateSource::Document, CounterSource::Own, true, F4, kNoCashAccount},
      {AccountSource::Own, AccountKind::Bank, Side::In, Ledger::Bank, "现金入行", nullptr, "现金入行",
       DateSource::Document, CounterSource::Party, true, F4, kNoBankAccount}}},
    {JournalWriter::ReceiptInternalTransfer,
     2,
     {{AccountSource::Own, AccountKind::Bank, Side::In, Ledger::Bank, "内部往来划拨", nullptr, "内部往来",
       DateSource::Document, CounterSource::Party, true, F4, kNoBankAccount},
      {AccountSource::Party, AccountKind::Bank, Side::Out, Ledger::Bank, "内部往来划拨", nullptr, "内部往来",
       DateSource::Document, CounterSource::Own, true, F4, kNoBankAccount}}},
    {JournalWriter::PaymentCash,
     1,
     {{AccountSource::Own, AccountKind::Cash, Side::Out, Ledger::Cash, "支付 {party}{kind}{text}",
       "支付费用 {party}{kind}{text}", nullptr, DateSource::Document, CounterSource::Party, true, F4,
       kNoPaymentAccount}}},
    {JournalWriter::PaymentTransfer,
     1,
     {{AccountSource::Own, AccountKind::Bank, Side::Out, Ledger::Bank, "支付 {party}{kind}{text}",
       "支付费用 {party}{kind}{text}", nullptr, DateSource::Document, CounterSource::Party, true, F4,
       kNoBankAccount}}},
    {JournalWriter::PaymentWithdrawCash,
     2,
     {{AccountSource::Party, AccountKind::Cash, Side::In, Ledger::Cash, "提取现金", nullptr, "提取现金",
       DateSource::Document, CounterSource::Own, true, F4, kNoCashAccount},
      {AccountSource::Own, AccountKind::Bank, Side::Out, Ledger::Bank, "提取现金", nullptr, "提取现金",
       DateSource::Document, CounterSource::Party, true, F4, kNoBankAccount}}},
    {JournalWriter::OutboundCashSale,
     1,
     {{AccountSource::DefaultCash, AccountKind::Cash, Side::In, Ledger::Cash, "收到货款，对应单号：{source}",
       nullptr, "应收货款", DateSource::Document, CounterSource::Empty, true, F2, kNoDefaultCashForSale}}},
    {JournalWriter::HandoverConfirmation,
     1,
     {{AccountSource::DefaultCash, AccountKind::Cash, Side::Out, Ledger::Cash, "交割现金款项", nullptr,
       "交出款项", DateSource::Today, CounterSource::NotSet, false, F2, kNoDefaultCashForHandover}}},
};

const JournalWriterRules& rulesOf(JournalWriter writer)
{
    for (const JournalWriterRules& w : kJournalWriters)
        if (w.writer == writer)
            return w;
    throw std::logic_error("journal writer without rules");
}

// Fills the placeholders in one pass, so a payer's name that happens to read "{kind}" stays text.
QString expandSummary(const char* pattern, const MoneyDocument& d)
{
    return core::fillTemplate(QString::fromUtf8(pattern), [&d](const QString& name) {
        if (name == u"number")
            return d.number;
        if (name == u"source")
            return d.source;
        if (name == u"party")
            return d.party;
        if (name == u"kind")
            return d.moneyKind;
        if (name == u"text")
            return d.description;
        return QString();
    });
}

QString accountTypeText(AccountKind kind)
{
    return kind == AccountKind::Cash ? QStringLiteral("现金账户") : QStringLiteral("银行账户");
}

// Reads the account's balance and type under the lock taken before; empty when the account
// is not one of the organisation's accounts of the kind asked for.
db::RowSet readAccount(db::Connection& connection, const JournalEntry& entry, const QString& account)
{
    QString sql = QStringLiteral("SELECT 账户编号, 账户类型, 账户余额 FROM Bas_帐户信息表 "
                                 "WHERE (账户编号=?) AND (机构编号=?)");
    QVariantList params{account, entry.organisation};
    if (entry.accountKind != AccountKind::Any) {
        sql += QStringLiteral(" AND (账户类型=?)");
        params << accountTypeText(entry.accountKind);
    }
    return connection.query(sql, params);
}

} // namespace

int decimalsOf(BalanceFormat format)
{
    return format == BalanceFormat::TwoDecimals ? 2 : 4;
}

// ---- receivables ----

Receivable orderApprovalReceivable(const QString& client, const QString& order, double goodsTotal,
                                   double prepayment)
{
    if (prepayment < 0)
        throw LedgerError(
            QStringLiteral("订货单%1的预收款额是负数, 审批不能生成应收款, 请先修改订货单!").arg(order));
    return prepayment > 0
               ? receivableFor(ReceivableWriter::OrderWithPrepayment, client, order, order, goodsTotal,
                               prepayment)
               : receivableFor(ReceivableWriter::OrderWithoutPrepayment, client, order, order, goodsTotal, 0);
}

Receivable salesOutboundReceivable(const QString& client, const QString& note, const QString& source,
                                   double noteTotal)
{
    // the total as the note shows it
    return receivableFor(ReceivableWriter::SalesOutbound, client, note, source, core::roundTo(noteTotal, 2),
                         0);
}

qint64 raiseReceivable(db::Connection& connection, const Receivable& r)
{
    db::Values values{
        {QStringLiteral("机构编号"), r.organisation},
        {QStringLiteral("客户编号"), r.client},
        {QStringLiteral("日期"), r.date},
        {QStringLiteral("对应单号"), r.document},
        {QStringLiteral("订单编号"), r.order},
        {QStringLiteral("单据金额"), r.amount},
        {QStringLiteral("已收金额"), core::roundTo(r.received, kSettleDecimals)},
        {QStringLiteral("完成标志"), r.settled},
        {QStringLiteral("单据类别"), r.documentKind},
        {QStringLiteral("款项类别"), r.moneyKind},
    };
    if (r.remark)
        values.append({QStringLiteral("备注"), *r.remark});
    db::Transaction transaction(connection);
    connection.insert(QStringLiteral("Cas_应收款信息表"), values);
    const qint64 serial = connection.lastInsertId();
    transaction.commit();
    return serial;
}

SettlementResult settleReceivables(db::Connection& connection, const QString& organisation,
                                   const QList<Settlement>& lines)
{
    return settle(connection, kReceivables, organisation, lines);
}

// ---- payables ----

bool inLibraryRaisesPayable(const QString& typeName, const QString& payment)
{
    static const QSet<QString> types{QStringLiteral("采购入库"), QStringLiteral("购退入库"),
                                     QStringLiteral("其他入库"), QStringLiteral("委外入库")};
    return payment == u"待付" && types.contains(typeName);
}

Payable inLibraryPayable(const QString& provider, const QString& note, const QString& source,
                         const QDate& noteDate, double noteTotal)
{
    return Payable{core::Session::current().organisation, provider, note, source, noteDate, noteTotal};
}

qint64 raisePayable(db::Connection& connection, const Payable& p)
{
    db::Transaction transaction(connection);
    connection.insert(QStringLiteral("Cas_应付款信息表"), {
                                                              {QStringLiteral("机构编号"), p.organisation},
                                                              {QStringLiteral("供应商编号"), p.provider},
                                                              {QStringLiteral("入库单号"), p.note},
                                                              {QStringLiteral("对应单号"), p.source},
                                                              {QStringLiteral("日期"), p.date},
                                                              {QStringLiteral("单据金额"), p.amount},
                                                              {QStringLiteral("已付金额"), 0.0},
                                                              {QStringLiteral("完成标志"), false},
                                                          });
    const qint64 serial = connection.lastInsertId();
    transaction.commit();
    return serial;
}

SettlementResult settlePayables(db::Connection& connection, const QString& organisation,
                                const QList<Settlement>& lines)
{
    return settle(connection, kPayables, organisation, lines);
}

OutLibraryMoney outLibraryMoney(const QString& typeName, const QString& payment)
{
    if (typeName != u"销售出库")
        return OutLibraryMoney::Nothing;
    if (payment == u"待付")
        return OutLibraryMoney::Receivable;
    if (payment == u"即结")
        return OutLibraryMoney::CashSale;
    return OutLibraryMoney::Nothing;
}

// ---- journal ----

JournalWriter receiptWriter(bool cash, const QString& moneyKind)
{
    if (cash)
        return JournalWriter::ReceiptCash;
    if (moneyKind == u"现金入行")
        return JournalWriter::ReceiptCashIntoBank;
    if (moneyKind == u"内部往来")
        return JournalWriter::ReceiptInternalTransfer;
    return JournalWriter::ReceiptTransfer;
}

JournalWriter paymentWriter(bool cash, const QString& moneyKind)
{
    if (cash)
        return JournalWriter::PaymentCash;
    if (moneyKind == u"提取现金")
        return JournalWriter::PaymentWithdrawCash;
    return JournalWriter::PaymentTransfer;
}

std::vector<JournalEntry> journalEntries(JournalWriter writer, const MoneyDocument& d)
{
    const core::Session& session = core::Session::current();
    const JournalWriterRules& rules = rulesOf(writer);
    const auto accountOf = [&d](AccountSource source) {
        return source == AccountSource::Own     ? d.account
               : source == AccountSource::Party ? d.partyAccount
                                                : QString();
    };
    std::vector<JournalEntry> entries;
    for (int i = 0; i < rules.count; ++i) {
        const JournalRule& rule = rules.rows[i];
        JournalEntry e;
        e.organisation = session.organisation;
        e.account = accountOf(rule.account);
        e.defaultCashAccount = rule.account == AccountSource::DefaultCash;
        e.accountKind = rule.kind;
        if (rule.numbered)
            e.document = d.number;
        e.date = rule.date == DateSource::Today ? core::Clock::today() : d.date;
        e.summary = expandSummary(d.expense && rule.expenseSummary ? rule.expenseSummary : rule.summary, d);
        // The summary joins the party, the kind and the document's own summary, each as long
        // as its box lets it be: the journal keeps what its column holds, the start of it, rather
        // than the server refusing the whole save.
        static const int summaryWidth = [] {
            const db::SchemaColumn* c =
                db::Schema::standard().column(QStringLiteral("Cas_日记帐表"), QStringLiteral("摘要"));
            return c && c->width > 0 ? c->width : 200;
        }();
        e.summary.truncate(summaryWidth);
        switch (rule.counter) {
        case CounterSource::NotSet:
            break;
        case CounterSource::Empty:
            e.counterAccount = QString();
            break;
        case CounterSource::Own:
            e.counterAccount = d.account;
            break;
        case CounterSource::Party:
            e.counterAccount = d.partyAccount;
            break;
        }
        (rule.side == Side::In ? e.in : e.out) = d.amount;
        e.ledger = rule.ledger;
        e.moneyKind = rule.moneyKind ? QString::fromUtf8(rule.moneyKind) : d.moneyKind;
        e.clerk = session.userName;
        e.format = rule.format;
        e.missingAccount = QString::fromUtf8(rule.missingAccount);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<QString> defaultCashAccount(db::Connection& connection, const QString& organisation)
{
    const db::RowSet rows = connection.query(
        QStringLiteral(
            "SELECT TOP 1 账户编号 FROM Bas_帐户信息表 WHERE (账户类型='现金账户') AND (默认标志=1) "
            "AND (机构编号=?) Order By 账户编号"),
        {organisation});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.field(0, QStringLiteral("账户编号")).asString();
}

std::vector<PostedRow> postJournal(db::Connection& connection, const std::vector<JournalEntry>& entries)
{
    db::Transaction transaction(connection);

    // Which account each entry moves; the default cash account is looked up once.
    std::vector<QString> accounts;
    for (const JournalEntry& e : entries) {
        if (!e.defaultCashAccount) {
            accounts.push_back(e.account);
            continue;
        }
        const std::optional<QString> cash = defaultCashAccount(connection, e.organisation);
        if (!cash)
            throw LedgerError(e.missingAccount);
        accounts.push_back(*cash);
    }

    // Lock each account row before any balance is read: a no-op update holds the row until
    // the caller's transaction ends (SQLite's transaction holds the whole database from its
    // start), so a second workstation reads the balance only after this one has stored it.
    // Accounts are locked in one order for every workstation, so two transfers between the
    // same two accounts in opposite directions cannot each hold one and wait for the other.
    std::map<std::pair<QString, QString>, bool> locks; // (organisation, account), sorted
    for (size_t i = 0; i < entries.size(); ++i)
        locks[{entries[i].organisation, accounts[i]}] = false;
    for (auto& [key, held] : locks)
        held = connection.exec(QStringLiteral("UPDATE Bas_帐户信息表 SET 账户余额=账户余额 "
                                              "WHERE (账户编号=?) AND (机构编号=?)"),
                               {key.second, key.first}) > 0;

    // Every account must be there, of its kind, before the first row is written. The rows
    // read here serve the postings too: the locks keep them as they are.
    std::vector<db::RowSet> accountRows;
    for (size_t i = 0; i < entries.size(); ++i) {
        accountRows.push_back(locks[{entries[i].organisation, accounts[i]}]
                                  ? readAccount(connection, entries[i], accounts[i])
                                  : db::RowSet());
        if (accountRows.back().isEmpty())
            throw LedgerError(entries[i].missingAccount);
    }

    // An account moved twice in one call starts its second row from the balance the first
    // stored.
    std::map<std::pair<QString, QString>, double> stored;
    std::vector<PostedRow> posted;
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        const db::RowSet& account = accountRows[i];
        const auto key = std::make_pair(e.organisation, accounts[i]);
        const auto earlier = stored.find(key);
        const double before = earlier != stored.end()
                                  ? earlier->second
                                  : account.field(0, QStringLiteral("账户余额")).asFloat();
        const double balance = before + e.in - e.out;
        QString ledger;
        switch (e.ledger) {
        case Ledger::Cash:
            ledger = QStringLiteral("现金");
            break;
        case Ledger::Bank:
            ledger = QStringLiteral("银行");
            break;
        case Ledger::ByAccountType:
            ledger = account.field(0, QStringLiteral("账户类型")).asString() == u"现金账户"
                         ? QStringLiteral("现金")
                         : QStringLiteral("银行");
            break;
        }
        db::Values values{{QStringLiteral("机构编号"), e.organisation},
                          {QStringLiteral("账号"), accounts[i]}};
        if (e.document)
            values.append({QStringLiteral("单据编号"), *e.document});
        values.append({QStringLiteral("日期"), e.date});
        values.append({QStringLiteral("摘要"), e.summary});
        if (e.counterAccount)
            values.append({QStringLiteral("对应账号"), *e.counterAccount});
        values.append({QStringLiteral("借方金额"), e.in});
        values.append({QStringLiteral("贷方金额"), e.out});
        values.append({QStringLiteral("余额"), balance});
        values.append({QStringLiteral("类别名称"), ledger});
        values.append({QStringLiteral("支付类型"), e.moneyKind});
        values.append({QStringLiteral("记帐员"), e.clerk});
        connection.insert(QStringLiteral("Cas_日记帐表"), values);

        PostedRow row;
        row.serial = connection.lastInsertId();
        row.account = accounts[i];
        row.balance = balance;
        row.storedBalance = core::roundTo(balance, decimalsOf(e.format));
        stored[key] = row.storedBalance;
        connection.exec(
            QStringLiteral("UPDATE Bas_帐户信息表 SET 账户余额=? WHERE (账户编号=?) AND (机构编号=?)"),
            {row.storedBalance, accounts[i], e.organisation});
        posted.push_back(row);
    }
    transaction.commit();
    return posted;
}

std::vector<PostedRow> post(db::Connection& connection, JournalWriter writer, const MoneyDocument& document)
{
    return postJournal(connection, journalEntries(writer, document));
}

} // namespace money
