/*
 * Finds the flag column for each controlled document kind in Sys_业务流程控制表, reads that flag for an
 * organisation, and turns it into the approval columns a save writes. controlFlag tells a missing
 * row (no value) apart from a flag of 0 or 1. manualApproval counts a missing row as automatic,
 * while approvalOnSave uses the difference for purchase notes and returns.
 */
#include "core/services/ApprovalControl.h"

#include <optional>

namespace core {

namespace {

// The column name is put into the statement text because a column cannot be a bound parameter.
const char* flagColumn(ControlledDocument document)
{
    switch (document) {
    case ControlledDocument::ProductionNote:
        return "生产单审批";
    case ControlledDocument::PurchaseNote:
        return "采购订单审批";
    case ControlledDocument::PurchaseReturn:
        return "购退单审批";
    case ControlledDocument::OtherOutbound:
        return "其他出库审批";
    }
    return "";
}

// The organisation's control flag for the document: empty without a control row.
std::optional<bool> controlFlag(db::Connection& c, const QString& organisation, ControlledDocument document)
{
    const db::RowSet rows = c.query(QStringLiteral("Select %1 From Sys_业务流程控制表 Where (机构编号=?)")
                                        .arg(QString::fromUtf8(flagColumn(document))),
                                    {organisation});
    if (rows.isEmpty())
        return std::nullopt;
    // Only a stored 1 means manual; any other value, such as 2, reads as automatic.
    return rows.value(0, 0).toInt() == 1;
}

} // namespace

bool manualApproval(db::Connection& connection, const QString& organisation, ControlledDocument document)
{
    return controlFlag(connection, organisation, document).value_or(false);
}

db::Values approvalOnSave(db::Connection& connection, const QString& organisation,
                          ControlledDocument document, const QDate& today)
{
    const std::optional<bool> manual = controlFlag(connection, organisation, document);
    const QString approver = QStringLiteral("审批人");
    // A document waiting for manual approval has both flags at 0; only a production note also
    // clears 审批人.
    if (manual.value_or(false)) {
        db::Values waiting{{QStringLiteral("审批标志"), 0}, {QStringLiteral("通过标志"), 0}};
        if (document == ControlledDocument::ProductionNote)
            waiting.append({approver, QString()});
        return waiting;
    }
    db::Values approved{{QStringLiteral("审批标志"), 1}, {QStringLiteral("通过标志"), 1}};
    switch (document) {
    case ControlledDocument::ProductionNote:
        approved.append({approver, QStringLiteral("系统自动审批")});
        break;
    case ControlledDocument::PurchaseNote:
    case ControlledDocument::PurchaseReturn:
        // Without a control row these documents were never stamped either way.
        if (!manual)
            return {};
        approved.append({approver, QStringLiteral("系统自动")});
        break;
    case ControlledDocument::OtherOutbound:
        approved.append({approver, QStringLiteral("系统")});
        approved.append({QStringLiteral("审批意见"), QStringLiteral("通过审批")});
        break;
    }
    // The day the system passed the document, as a person's approval records theirs.
    approved.append({QStringLiteral("审批日期"), today});
    return approved;
}

} // namespace core
