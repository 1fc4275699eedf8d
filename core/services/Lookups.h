#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace core {

// The look-ups that several windows share; each throws db::Error when the database fails.

// The name of an organisation; empty when there is none of that number.
QString organisationName(db::Connection& connection, const QString& organisation);

// ---- the data dictionary ----

// The values of a dictionary category (its 项目, the caption of the menu item that maintains
// it, e.g. "计量单位设置") of an organisation, in the order they were entered.
QStringList dictionaryItems(db::Connection& connection, const QString& organisation, const QString& category);
// The same over every organisation of the database: the unit drop-downs of the production
// notes offer every organisation's units.
QStringList dictionaryItemsOfEveryOrganisation(db::Connection& connection, const QString& category);

// ---- clients, providers, accounts ----

struct Client
{
    QString number;   // 客户编号
    QString name;     // 客户名称
    QString shopName; // 店名, copied into orders
    QString contact;  // 联系人
    QString phone;    // 联系电话
    QString mobile;   // 手机号码
    QString address;  // 联系地址
};
// A client of the organisation; nothing when the organisation has no client of that number.
std::optional<Client> findClient(db::Connection& connection, const QString& organisation,
                                 const QString& number);

struct Provider
{
    QString number;  // 供应商编号
    QString name;    // 供应商名称
    QString contact; // 联系人
    QString phone;   // 联系电话
    QString address; // 联系地址
};
std::optional<Provider> findProvider(db::Connection& connection, const QString& organisation,
                                     const QString& number);

struct Account
{
    QString number;         // 账户编号
    QString name;           // 账户名称
    QString bank;           // 开户银行
    QString type;           // 账户类型: "现金账户" or "银行账户"
    double balance = 0;     // 账户余额
    bool isDefault = false; // 默认标志

    bool isCash() const { return type == QStringLiteral("现金账户"); }
};
std::optional<Account> findAccount(db::Connection& connection, const QString& organisation,
                                   const QString& number);

// ---- what keeps a record from being deleted ----
// A record that money figures or documents point to: deleting it would leave them without
// their client, provider or account, and the statements would silently lose them.

// The organisation has customer orders of the client.
bool clientHasOrders(db::Connection& connection, const QString& organisation, const QString& client);
// The client owes money: a receivable of the organisation not yet closed.
bool clientHasOpenReceivables(db::Connection& connection, const QString& organisation, const QString& client);
// The organisation owes the provider money: a payable not yet closed.
bool providerHasOpenPayables(db::Connection& connection, const QString& organisation,
                             const QString& provider);
// The account holds money: its balance is other than 0 at the four decimals the ledgers keep.
bool accountHasBalance(db::Connection& connection, const QString& organisation, const QString& account);
// The account has rows in the organisation's cash and bank journal.
bool accountHasJournalRows(db::Connection& connection, const QString& organisation, const QString& account);

} // namespace core
