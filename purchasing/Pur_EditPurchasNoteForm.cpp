#include "purchasing/Pur_EditPurchasNoteForm.h"

namespace purchasing {

using namespace core;

namespace {

// The first receipt sets 入库标志; from then on the note's lines carry arrivals that a
// rewrite would zero.
const StateChange kModification = {
    .flagColumn = "入库标志",
    .expected = 0,
    .next = 0,
    .staleMessage = "本采购单已经有物料入库, 不能再修改!",
};

} // namespace

const DocumentForm& Pur_EditPurchasNoteForm::description()
{
    static const DocumentForm form = {
        .component = "Pur_EditPurchasNoteForm",
        .caption = "采购单修改",
        .prefix = "PO",
        .headerTable = "Pur_采购单主表",
        .numberColumn = "采购单号",
        .header = purchaseHeader(kEditTags),
        .lineTable = "Pur_采购单子表",
        .lineKey = "序号",
        .lines = {},
        .modification = &kModification,
    };
    return form;
}

Pur_EditPurchasNoteForm::Pur_EditPurchasNoteForm(QWidget* parent)
    : PurchaseNoteForm(description(), kEditTags, true, parent)
{
    openIn(Mode::Modify);
    m_messages.modifySaved = QStringLiteral("修改采购订单保存成功, 现在请打印出采购订单送供应商采购!");
    for (const char* name : {"ToolButton1", "ToolButton4"})
        hideCommand(QString::fromUtf8(name));
    addPrintCommand();
}

} // namespace purchasing
