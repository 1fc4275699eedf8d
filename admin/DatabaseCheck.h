#pragma once

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace admin {

// What a finding of the consistency check is about.
enum class FindingKind
{
    StockChain,          // a movement row's 当时库存/库存金额 is not the previous row's plus its own
    StockRow,            // a stock row differs from the last movement row of its material
    JournalChain,        // a journal row's 余额 is not the previous row's plus 借方 less 贷方
    AccountBalance,      // an account's 账户余额 differs from its last journal row
    Receivable,          // 已收金额 or 完成标志 not borne out by the receipt lines
    Payable,             // 已付金额 or 完成标志 not borne out by the payment lines
    LineWithoutHeader,   // detail rows whose document is not there
    LineWithoutMovement, // a booked stock-note line without its movement row
    MovementWithoutNote, // movement rows whose stock note is not there
    DuplicateNumber      // one number given to two documents
};

// A short ASCII name of the kind (stock-chain, account-balance, ...), for scripts.
QString kindName(FindingKind kind);

struct Finding
{
    FindingKind kind = FindingKind::StockChain;
    QString table; // the table whose rows are inconsistent
    QString key;   // which rows: a number, or organisation/material, organisation/account
    QString text;  // what is wrong, with the figures

    // One line: kind, table, key and text.
    QString line() const;
};

// The consistency check of a whole database, on any backend: the stock rows against the
// chains of their movement rows, the account balances against their journals, the
// receivables and payables against the receipt and payment lines, detail rows without their
// document, booked lines without their movement row and numbers given twice. Reads only.
//
// Every check is a few set-based statements (window functions and grouped joins), so that a
// database of millions of movement and journal rows is checked by the server, not row by
// row here. Figures are compared as the writers store them: stock figures in single
// precision, a balance as the writer rounded it (two or four decimals).
class DatabaseCheck
{
public:
    // At most limitPerCheck findings of each check are returned (a database broken
    // throughout would otherwise list every row). Throws db::Error when a statement fails.
    static QList<Finding> run(db::Connection& connection, int limitPerCheck = 1000);
};

} // namespace admin
