/*
 * Answers the shared look-ups over the organisation, dictionary, client, provider and account
 * tables, each with a query on the caller's connection. The find functions read one row by
 * organisation and number and map its columns into the header's structs, returning nothing when no
 * row matches, and the has-functions answer whether a blocking row exists, stopping at the first.
 * Apart from organisationName, which splices a quoted value into its text, every statement passes
 * its values as positional parameters.
 */
#include "core/services/Lookups.h"

#include "core/services/Rounding.h"
#include "db/Connection.h"
#include "db/Quote.h"

namespace core {

namespace {

// Keeps the first column of every row as text, in row order; no rows give an empty list.
QStringList firstColumn(const db::RowSet& rows)
{
    QStringList out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, 0).toString();
    return out;
}

// Asks the connection for at most one row, so only existence is fetched rather than every match.
bool any(db::Connection& connection, const QString& statement, const QVariantList& params)
{
    return !connection.queryFirst(statement, params, 1).isEmpty();
}

} // namespace

QString organisationName(db::Connection& connection, const QString& organisation)
{
    const db::RowSet rows =
        connection.query(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where (机构编号=%1)")
                             .arg(db::quote(organisation)));
    // When several rows share the number, the first row's name is returned.
    return rows.isEmpty() ? QString() : rows.field(0, QStringLiteral("机构名称")).asString();
}

QStringList dictionaryItems(db::Connection& connection, const QString& organisation, const QString& category)
{
    // Sorted by 序号, so the list follows entry order; values of other organisations never appear.
    return firstColumn(connection.query(
        QStringLiteral("Select 名称 From Bas_数据字典表 Where (机构编号=?) AND (项目=?) Order By 序号"),
        {organisation, category}));
}

// No organisation condition: the same name held by several organisations appears once for each,
// all ordered together by 序号.
QStringList dictionaryItemsOfEveryOrganisation(db::Connection& connection, const QString& category)
{
    return firstColumn(connection.query(
        QStringLiteral("Select 名称 From Bas_数据字典表 Where (项目=?) Order By 序号"), {category}));
}

std::optional<Client> findClient(db::Connection& connection, const QString& organisation,
                                 const QString& number)
{
    const db::RowSet rows = connection.query(
        QStringLiteral("Select 客户编号, 客户名称, 店名, 联系人, 联系电话, 手机号码, 联系地址 From "
                       "Bas_客户信息表 Where (机构编号=?) AND (客户编号=?)"),
        {organisation, number});
    if (rows.isEmpty())
        return std::nullopt;
    // Every text field comes from row 0, read by column name.
    auto text = [&](const char* column) { return rows.field(0, QString::fromUtf8(column)).asString(); };
    return Client{text("客户编号"), text("客户名称"), text("店名"),    text("联系人"),
                  text("联系电话"), text("手机号码"), text("联系地址")};
}

std::optional<Provider> findProvider(db::Connection& connection, const QString& organisation,
                                     const QString& number)
{
    const db::RowSet rows = connection.query(
        QStringLiteral("Select 供应商编号, 供应商名称, 联系人, 联系电话, 联系地址 From Bas_供应商信息表 "
                       "Where (机构编号=?) AND (供应商编号=?)"),
        {organisation, number});
    if (rows.isEmpty())
        return std::nullopt;
    auto text = [&](const char* column) { return rows.field(0, QString::fromUtf8(column)).asString(); };
    return Provider{text("供应商编号"), text("供应商名称"), text("联系人"), text("联系电话"),
                    text("联系地址")};
}

std::optional<Account> findAccount(db::Connection& connection, const QString& organisation,
                                   const QString& number)
{
    const db::RowSet rows = connection.query(
        QStringLiteral(
            "Select 账户编号, 账户名称, 开户银行, 账户类型, 账户余额, 默认标志 From Bas_帐户信息表 "
            "Where (机构编号=?) AND (账户编号=?)"),
        {organisation, number});
    if (rows.isEmpty())
        return std::nullopt;
    auto text = [&](const char* column) { return rows.field(0, QString::fromUtf8(column)).asString(); };
    // balance and isDefault are read as a number and a boolean, unlike the four text columns
    // before them.
    return Account{text("账户编号"),
                   text("账户名称"),
                   text("开户银行"),
                   text("账户类型"),
                   rows.field(0, QStringLiteral("账户余额")).asFloat(),
                   rows.field(0, QStringLiteral("默认标志")).asBoolean()};
}

bool clientHasOrders(db::Connection& connection, const QString& organisation, const QString& client)
{
    return any(connection,
               QStringLiteral("Select 订单编号 From Pro_订货单主表 Where (机构编号=?) AND (客户编号=?)"),
               {organisation, client});
}

// Only rows with 完成标志=0 count, so settled receivables do not block.
bool clientHasOpenReceivables(db::Connection& connection, const QString& organisation, const QString& client)
{
    return any(connection,
               QStringLiteral("Select 序号 From Cas_应收款信息表 Where (机构编号=?) AND (客户编号=?) AND "
                              "(完成标志=0)"),
               {organisation, client});
}

bool providerHasOpenPayables(db::Connection& connection, const QString& organisation, const QString& provider)
{
    return any(connection,
               QStringLiteral("Select 序号 From Cas_应付款信息表 Where (机构编号=?) AND (供应商编号=?) AND "
                              "(完成标志=0)"),
               {organisation, provider});
}

bool accountHasBalance(db::Connection& connection, const QString& organisation, const QString& account)
{
    const std::optional<Account> found = findAccount(connection, organisation, account);
    // No account means no balance. The balance is rounded to four decimals first, so 0.00004
    // counts as zero and does not block.
    return found && roundTo(found->balance, 4) != 0;
}

bool accountHasJournalRows(db::Connection& connection, const QString& organisation, const QString& account)
{
    return any(connection, QStringLiteral("Select 序号 From Cas_日记帐表 Where (机构编号=?) AND (账号=?)"),
               {organisation, account});
}

} // namespace core
