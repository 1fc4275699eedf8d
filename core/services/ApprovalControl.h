#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QString>

namespace core {

// The documents whose saving the organisation's business-process control row governs: each
// waits for manual approval when its flag in Sys_业务流程控制表 is set, and is otherwise
// approved by the system at once.
enum class ControlledDocument
{
    ProductionNote, // 生产单审批
    PurchaseNote,   // 采购订单审批
    PurchaseReturn, // 购退单审批
    OtherOutbound,  // 其他出库审批
};

// What a save writes into the document's approval columns, as each kind of document has always
// read the control row:
//   production note: manual approval only when the organisation's row holds the flag; an
//     organisation without a row approves automatically (审批人 "系统自动审批");
//   purchase note and return: manual when the row's flag is 1, automatic (审批人 "系统自动")
//     when it is 0, and without a row the approval columns are not written at all;
//   other outbound request: manual when the flag is 1, otherwise approved by "系统" with the
//     comment "通过审批" (also without a row).
// Every automatic pass carries 审批日期 = today; the windows add none of their own. Empty when
// nothing is to be written. Throws db::Error.
db::Values approvalOnSave(db::Connection& connection, const QString& organisation,
                          ControlledDocument document, const QDate& today);

// Whether the organisation approves that kind of document by hand. Throws db::Error.
bool manualApproval(db::Connection& connection, const QString& organisation, ControlledDocument document);

} // namespace core
