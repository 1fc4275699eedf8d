/*
 * Builds the read-only purchase-note display. It uses the same tables and entry header as the
 * entry window but shows the arrival and return columns. ToolButton1 to ToolButton4 are hidden,
 * and a print command is added.
 */
#include "purchasing/Pur_ShowPurchasNoteForm.h"

namespace purchasing {

using namespace core;

const DocumentForm& Pur_ShowPurchasNoteForm::description()
{
    // The static makes every display share one description, built on the first call.
    static const DocumentForm form = {
        .component = "Pur_ShowPurchasNoteForm",
        .caption = "采购单查看",
        .prefix = "PO",
        .headerTable = "Pur_采购单主表",
        .numberColumn = "采购单号",
        .header = purchaseHeader(kEntryTags),
        .lineTable = "Pur_采购单子表",
        .lineKey = "序号",
        .lines = {},
    };
    return form;
}

Pur_ShowPurchasNoteForm::Pur_ShowPurchasNoteForm(QWidget* parent)
    : PurchaseNoteForm(description(), kEntryTags, true, parent)
{
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(QString::fromUtf8(name));
    addPrintCommand();
}

} // namespace purchasing
