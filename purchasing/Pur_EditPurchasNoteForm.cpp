#include "purchasing/Pur_EditPurchasNoteForm.h"

#include <QToolBar>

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
    // The edit window saves first and deletes a line second: 保存, 删除, 打印, 退出.
    QToolBar* bar = toolBar();
    QAction* remove = nullptr;
    QAction* afterSave = nullptr;
    const QList<QAction*> items = bar->actions();
    for (int i = 0; i < items.size(); ++i) {
        const QWidget* button = bar->widgetForAction(items[i]);
        if (!button)
            continue;
        if (button->objectName() == u"ToolButton2")
            remove = items[i];
        else if (button->objectName() == u"ToolButton3" && i + 1 < items.size())
            afterSave = items[i + 1];
    }
    if (remove && afterSave)
        bar->insertAction(afterSave, remove);
}

} // namespace purchasing
