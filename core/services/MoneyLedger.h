#pragma once

#include "core/services/Refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

// The money ledgers: receivables (Cas_应收款信息表), payables (Cas_应付款信息表), the cash and
// bank journal (Cas_日记帐表) and the account balances (Bas_帐户信息表.账户余额) that move with
// it. Order approval, in- and out-library notes, receipts, payments and the handover
// confirmation all book through these five operations, each with its own values; the values
// of each of them are held below as data, not as a copy of the booking per window.
//
// Every operation runs inside the caller's transaction (a savepoint of it) or, without one,
// in its own, so a save that fails later undoes its bookings too. Nothing here shows a
// message: a booking that cannot be made throws LedgerError with the text for the user, a
// database failure throws db::Error.
namespace money {

// A booking refused for a business reason; message() is the text the window shows.
class LedgerError : public core::Refusal
{
public:
    explicit LedgerError(const QString& message) : core::Refusal(message) {}
};

// How the new balance is written into 账户余额: "##0.0000" for order approval, receipts and
// payments, "##0.00" for out-library cash sales and the handover confirmation. The journal
// row keeps the unrounded balance either way.
enum class BalanceFormat
{
    FourDecimals,
    TwoDecimals
};
int decimalsOf(BalanceFormat format);

// ---- Receivables (raise, settle) ------------------------------------------------------------

struct Receivable
{
    QString organisation;          // 机构编号
    QString client;                // 客户编号
    QDate date;                    // 日期
    QString document;              // 对应单号: the document that raised it
    QString order;                 // 订单编号
    double amount = 0;             // 单据金额
    double received = 0;           // 已收金额
    bool settled = false;          // 完成标志
    QString documentKind;          // 单据类别: "订货单" or "送货单"
    QString moneyKind;             // 款项类别: "应收货款"
    std::optional<QString> remark; // 备注; left NULL when the writer does not set it
};

// The receivable an order's approval raises, dated today in the signed-in organisation:
// with a prepayment it is received by that much ("预收货款"), without one by nothing
// ("没有预收货款"); either way it is raised closed when the prepayment covers the goods total
// exactly. A negative prepayment would book no receivable at all, so approval is refused
// (LedgerError) rather than leaving the order billed for nothing.
Receivable orderApprovalReceivable(const QString& client, const QString& order, double goodsTotal,
                                   double prepayment);
// The receivable a "销售出库" out-library note with payment "待付" raises: the note's total as
// shown (two decimals), nothing received, open.
Receivable salesOutboundReceivable(const QString& client, const QString& note, const QString& source,
                                   double noteTotal);

// Raises a receivable: appends the row; returns its 序号.
qint64 raiseReceivable(db::Connection& connection, const Receivable& receivable);

// One line of a receipt or payment: the ledger row's 序号 and the amount applied to it.
struct Settlement
{
    qint64 row = 0;
    double amount = 0;
};

struct SettlementResult
{
    QList<qint64> missing;      // 序号 not found in the organisation: skipped, as a receipt line may be
    QList<qint64> closed;       // rows of the organisation closed by this settlement
    QList<qint64> closedBefore; // rows already closed when they were locked (settled elsewhere)
};

// Settles receivables: raises 已收金额 of each row by its amount (rounded to four decimals), then closes
// every row of the organisation whose 已收金额 equals its 单据金额 at four decimals. Overpaid and underpaid
// rows stay open. Lines with amount 0 change nothing.
SettlementResult settleReceivables(db::Connection& connection, const QString& organisation,
                                   const QList<Settlement>& lines);

// ---- Payables (raise, settle) ---------------------------------------------------------------

struct Payable
{
    QString organisation; // 机构编号
    QString provider;     // 供应商编号
    QString note;         // 入库单号
    QString source;       // 对应单号: the note's source document
    QDate date;           // 日期: the note's date
    double amount = 0;    // 单据金额: the note's total (negative for a purchase return)
};

// Whether an in-library note of this type (类型名称) and payment (支付方式) raises a payable:
// "采购入库", "购退入库", "其他入库" and "委外入库" with payment exactly "待付". "即结" books nothing.
bool inLibraryRaisesPayable(const QString& typeName, const QString& payment);
// The payable such a note raises in the signed-in organisation.
Payable inLibraryPayable(const QString& provider, const QString& note, const QString& source,
                         const QDate& noteDate, double noteTotal);

// Raises a payable: appends the row (nothing paid, open); returns its 序号.
qint64 raisePayable(db::Connection& connection, const Payable& payable);

// Settles payables as settleReceivables() does receivables, on 已付金额.
SettlementResult settlePayables(db::Connection& connection, const QString& organisation,
                                const QList<Settlement>& lines);

// ---- Out-library notes ----------------------------------------------------------------------

// What a saved out-library note books to the money ledgers: only "销售出库" books anything, a
// receivable for payment "待付", the note's total into the default cash account for "即结".
enum class OutLibraryMoney
{
    Nothing,
    Receivable,
    CashSale
};
OutLibraryMoney outLibraryMoney(const QString& typeName, const QString& payment);

// ---- Journal (post) -------------------------------------------------------------------------

// The writers of journal rows. A writer posts one row, or two for a movement between two of
// the organisation's own accounts (the first row listed first in the journal).
enum class JournalWriter
{
    OrderPrepayment,         // order approval with a prepayment, into the order's 收款帐号
    ReceiptCash,             // receipt into a cash account
    ReceiptTransfer,         // receipt into a bank account
    ReceiptCashIntoBank,     // "现金入行": out of the payer's (cash) account, into the bank account
    ReceiptInternalTransfer, // "内部往来": into the receipt's bank account, out of the payer's
    PaymentCash,             // payment out of a cash account
    PaymentTransfer,         // payment out of a bank account
    PaymentWithdrawCash,     // "提取现金": into the payee's (cash) account, out of the bank account
    OutboundCashSale,        // "销售出库" paid at once: into the default cash account
    HandoverConfirmation,    // money handed over: out of the default cash account
};

// The receipt writer for the chosen account's kind (现金 or 转帐) and the receipt's 款项类别.
JournalWriter receiptWriter(bool cash, const QString& moneyKind);
// The payment writer for the chosen account's kind and the payment's 支付类别.
JournalWriter paymentWriter(bool cash, const QString& moneyKind);

// The document values a writer's rows are built from; each writer reads the ones it needs.
struct MoneyDocument
{
    QString number;       // the document: order, receipt, payment or out-library note
    QDate date;           // its date (receipts, payments, out-library notes)
    QString account;      // the organisation's account it books on: 收款帐号 / 支付账号
    QString party;        // payer or payee (付款人 / 收款人)
    QString partyAccount; // their account (付款人账号 / 收款人账号)
    QString moneyKind;    // 款项类别 / 支付类别
    QString description;  // 款项摘要
    QString source;       // the out-library note's source document number (对应单号)
    double amount = 0;    // the money moved
    bool expense = false; // a payment of expenses (费用标志 = 1)
};

enum class AccountKind
{
    Any,
    Cash, // 账户类型 = "现金账户"
    Bank  // 账户类型 = "银行账户"
};

enum class Ledger
{
    ByAccountType, // "现金" for a cash account, else "银行"
    Cash,
    Bank
};

// One journal row to post, with every value resolved but the balance.
struct JournalEntry
{
    QString organisation;
    QString account;                 // 账号; empty with the default cash account
    bool defaultCashAccount = false; // the organisation's default cash account
    AccountKind accountKind = AccountKind::Any;
    std::optional<QString> document;       // 单据编号; NULL when the writer sets none
    QDate date;                            // 日期
    QString summary;                       // 摘要
    std::optional<QString> counterAccount; // 对应账号; NULL when the writer sets none
    double in = 0;                         // 借方金额
    double out = 0;                        // 贷方金额
    Ledger ledger = Ledger::ByAccountType; // 类别名称
    QString moneyKind;                     // 支付类型
    QString clerk;                         // 记帐员
    BalanceFormat format = BalanceFormat::FourDecimals;
    QString missingAccount; // the refusal when the account row is not there
};

// The rows a writer posts for a document, in the signed-in organisation by the signed-in user.
std::vector<JournalEntry> journalEntries(JournalWriter writer, const MoneyDocument& document);

struct PostedRow
{
    qint64 serial = 0;        // the journal row's 序号
    QString account;          // 账号
    double balance = 0;       // 余额 of the row
    double storedBalance = 0; // 账户余额 written: the balance in the writer's format
};

// Posts each entry in order: read the account's balance, append the journal row with the
// new balance, store it on the account (matched by organisation and number). Every account
// is locked before the first balance is read, so two workstations posting to one account
// follow each other; a missing account refuses the posting (LedgerError) before any row is
// written.
std::vector<PostedRow> postJournal(db::Connection& connection, const std::vector<JournalEntry>& entries);
// journalEntries() and postJournal() in one.
std::vector<PostedRow> post(db::Connection& connection, JournalWriter writer, const MoneyDocument& document);

// The organisation's default cash account (现金账户 with 默认标志 = 1; the lowest number when
// several carry the flag), or nothing. Writers that need it check before they write.
std::optional<QString> defaultCashAccount(db::Connection& connection, const QString& organisation);

} // namespace money
