/*
 * Reuses the payment entry window as a viewer. Once the opened payment's number is known, it reads
 * the payment's 费用标志, and for an expense payment replaces the line grid's model with one over
 * Cas_费用付款子表, with its own columns and a sum of 金额.
 */
#include "finance/Cas_ShowPayMemoryForm.h"

#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"

#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace finance {

Cas_ShowPayMemoryForm::Cas_ShowPayMemoryForm(QWidget* parent)
    : Cas_EnterPayMemoryForm(viewDescription(), parent)
{
    becomeView();
}

void Cas_ShowPayMemoryForm::applyExtras(const QVariantMap& extras)
{
    // The base call runs first; the document number checked next is read after it.
    Cas_EnterPayMemoryForm::applyExtras(extras);
    const QString number = documentNumber();
    // Without a number there is nothing to look up and m_expense keeps its earlier value.
    if (number.isEmpty())
        return;
    try {
        const db::RowSet flag = connection().query(
            QStringLiteral("Select 费用标志 From Cas_付款单主表 Where (付款单号=?)"), {number});
        // A payment not found counts as no expense payment, so its goods lines stay.
        m_expense = !flag.isEmpty() && flag.field(0, QStringLiteral("费用标志")).asBoolean();
        if (!m_expense)
            return;
        // An expense payment has no goods lines: its expense lines take the grid.
        auto* expenses = new core::RowSetModel(this);
        expenses->setColumns({{"费用名称", nullptr, core::Format::Text, 140},
                              {"生产单号", nullptr, core::Format::Text, 120},
                              {"金额", nullptr, core::Format::Money, 90, true},
                              {"备注", nullptr, core::Format::Text, 160}});
        expenses->setFooterSums({QStringLiteral("金额")});
        // Ordered by 费用名称, and keyed by 费用名称 together with 生产单号.
        expenses->setQuery(
            connection(), QStringLiteral("SELECT * FROM Cas_费用付款子表 WHERE (付款单号 = ?)"), {number},
            QStringLiteral("费用名称"), {QStringLiteral("费用名称"), QStringLiteral("生产单号")});
        // The model is parented to this window, so it is freed with it.
        lineGrid()->setModel(expenses);
    } catch (const db::Error& e) {
        // On a database error the message is shown and the grid keeps what the base call put
        // there.
        core::showDatabaseError(e, QStringLiteral("读取付款单"));
    }
}

} // namespace finance
