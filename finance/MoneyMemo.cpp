/*
 * Holds the helpers that the receipt and the payment entry share. They build the cash/transfer
 * radio pair and read the account table, Bas_帐户信息表, for three things: an account's type, the
 * organisation's cash account, and the journal rows whose account is missing. They also print a
 * saved document. Every database read here goes through the caller's connection. Only printSaved
 * catches db::Error; the other helpers leave it to their callers.
 */
#include "finance/MoneyMemo.h"

#include "core/DocumentEntryForm.h"
#include "core/MessageService.h"
#include "core/print/DocumentPrint.h"
#include "core/services/MoneyLedger.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace finance::memo {

KindButtons makeKindButtons(QWidget* parent, const QString& transferText)
{
    KindButtons k;
    k.group = new QWidget(parent);
    k.group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* layout = new QHBoxLayout(k.group);
    layout->setContentsMargins(0, 0, 0, 0);
    k.cash = new QRadioButton(QStringLiteral("现金"), k.group);
    k.cash->setObjectName(QStringLiteral("RadioButton1"));
    k.transfer = new QRadioButton(transferText, k.group);
    k.transfer->setObjectName(QStringLiteral("RadioButton2"));
    // Both buttons ignore the mouse and take no focus, so only code can check them; sharing one
    // parent makes them exclusive of each other.
    for (QRadioButton* b : {k.cash, k.transfer}) {
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    k.cash->setChecked(true);
    return k;
}

std::optional<bool> accountIsCash(db::Connection& connection, const QString& organisation,
                                  const QString& account)
{
    const db::RowSet rows = connection.query(
        QStringLiteral("Select 账户类型 From Bas_帐户信息表 Where (机构编号=?) And (账户编号=?)"),
        {organisation, account});
    // No row gives an empty type, which matches neither text and so gives nullopt.
    const QString type = rows.isEmpty() ? QString() : rows.field(0, QStringLiteral("账户类型")).asString();
    if (type == u"现金账户")
        return true;
    if (type == u"银行账户")
        return false;
    return std::nullopt;
}

std::optional<CashAccount> organisationCashAccount(db::Connection& connection, const QString& organisation)
{
    const db::RowSet rows =
        connection.query(QStringLiteral("Select 账户编号, 账户名称 From Bas_帐户信息表 Where (机构编号=?) "
                                        "AND (账户类型='现金账户') Order By 账户编号"),
                         {organisation});
    if (rows.isEmpty()) {
        core::showMessage(
            QStringLiteral("您所在机构在系统中并没有定义过现金账户，请先进行定义才进行现金入行！"));
        return std::nullopt;
    }
    // The query orders by 账户编号, so row 0 is the lowest-numbered cash account; with three cash
    // accounts, several is true and the second message follows.
    CashAccount a{rows.field(0, QStringLiteral("账户编号")).asString(),
                  rows.field(0, QStringLiteral("账户名称")).asString(), rows.rowCount() > 1};
    if (a.several)
        core::showMessage(QStringLiteral(
            "您所在的机构在系统中定义了一个以上的现金账户，系统只是将第一个读入，若不正确请自行填写！"));
    return a;
}

int firstMissingAccount(db::Connection& connection, const std::vector<money::JournalEntry>& entries)
{
    // One query per entry, stopping at the first failure: for entries {ok, missing, missing} the
    // result is 1.
    for (size_t i = 0; i < entries.size(); ++i) {
        const money::JournalEntry& e = entries[i];
        const QString type = e.accountKind == money::AccountKind::Cash ? QStringLiteral("现金账户")
                                                                       : QStringLiteral("银行账户");
        const db::RowSet rows =
            connection.query(QStringLiteral("Select 账户编号 From Bas_帐户信息表 Where (账户编号=?) "
                                            "AND (机构编号=?) AND (账户类型=?)"),
                             {e.account, e.organisation, type});
        if (rows.isEmpty())
            return int(i);
    }
    return -1;
}

void printSaved(core::DocumentEntryForm& form, db::Connection& connection, const QString& reportName,
                const QString& keyColumn)
{
    // The 打印 right is checked first, so a user without it gets whatever checkRight shows and no
    // save prompt.
    if (!form.checkRight(QStringLiteral("打印")))
        return;
    if (form.entering() || form.documentNumber().isEmpty()) {
        core::showMessage(QStringLiteral("请先新建并保存后再进行打印！"));
        return;
    }
    print::FormatRowPrint job;
    job.reportName = reportName;
    // The report name serves as the template name too; the document number is the key value in
    // keyColumn.
    job.templateName = reportName;
    job.keyColumn = keyColumn;
    job.number = form.documentNumber();
    try {
        print::printFormatRow(connection, job, &form);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打印单据"));
    }
}

} // namespace finance::memo
