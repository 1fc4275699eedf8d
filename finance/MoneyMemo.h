#pragma once

#include <QString>
#include <optional>
#include <vector>

class QRadioButton;
class QWidget;

namespace core {
class DocumentEntryForm;
}
namespace db {
class Connection;
}
namespace money {
struct JournalEntry;
}

// What the receipt and the payment windows share: the 现金/转帐 buttons that the chosen
// account sets, the organisation's cash account filled in for a movement between its own
// accounts, the accounts of the journal rows checked before anything is written, and the
// print of a saved document.
namespace finance::memo {

// The two radio buttons in a row of their own; the user cannot click them, the account does.
struct KindButtons
{
    QWidget* group = nullptr;
    QRadioButton* cash = nullptr;
    QRadioButton* transfer = nullptr;
};
KindButtons makeKindButtons(QWidget* parent, const QString& transferText);

// Whether the organisation's account is a cash account (true) or a bank account (false);
// nothing for an account of neither type, or none: the buttons then stay as they are.
std::optional<bool> accountIsCash(db::Connection& connection, const QString& organisation,
                                  const QString& account);

// The organisation's cash account, as a movement of cash into or out of a bank account takes
// it: the first by number. Nothing: the window has said that the organisation has none. Said
// too when there are several, so that the user can correct the number.
struct CashAccount
{
    QString number;
    QString name;
    bool several = false;
};
std::optional<CashAccount> organisationCashAccount(db::Connection& connection, const QString& organisation);

// The first journal row whose account is not the organisation's of the kind the row needs
// (cash or bank), or -1 when every one is there. Read before the first write, so that a
// missing account refuses the save with nothing written.
int firstMissingAccount(db::Connection& connection, const std::vector<money::JournalEntry>& entries);

// 打印 of a saved document through its format row: the right, then only a saved document
// shown outside the entry (entering or no number: "请先新建并保存后再进行打印！").
void printSaved(core::DocumentEntryForm& form, db::Connection& connection, const QString& reportName,
                const QString& keyColumn);

} // namespace finance::memo
