/*
 * Describes and builds the purchase-note entry window. The note is new, numbered with the prefix
 * PO, uses the entry tags' header, and is given the arrival columns hidden. Its lines live in
 * PurchaseNoteForm's own grid, which is why the description's line list is empty. A print command
 * is added after construction.
 */
#include "purchasing/Pur_EnterPurchasNoteForm.h"

namespace purchasing {

using namespace core;

const DocumentForm& Pur_EnterPurchasNoteForm::description()
{
    // The static makes every entry window share one description, built on the first call.
    static const DocumentForm form = {
        .component = "Pur_EnterPurchasNoteForm",
        .caption = "采购单录入",
        .prefix = "PO",
        .headerTable = "Pur_采购单主表",
        .numberColumn = "采购单号",
        .header = purchaseHeader(kEntryTags),
        .lineTable = "Pur_采购单子表",
        .lineKey = "序号",
        .lines = {},
        .dateColumn = "日期",
        .newChecksRight = false,
    };
    return form;
}

Pur_EnterPurchasNoteForm::Pur_EnterPurchasNoteForm(QWidget* parent)
    : PurchaseNoteForm(description(), kEntryTags, false, parent)
{
    m_messages.saved = QStringLiteral("采购订单保存成功, 现在请打印出采购订单送供应商采购!");
    addPrintCommand();
}

} // namespace purchasing
