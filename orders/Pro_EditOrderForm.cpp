#include "orders/Pro_EditOrderForm.h"

namespace orders {

using namespace core;

namespace {

// Rewritten only while not approved; the save sets every flag back, so that what was
// rewritten is approved before production notes are made of it.
const StateChange kModification = {
    .flagColumn = "审批标志",
    .expected = 0,
    .next = 0,
    .staleMessage = "本订货单已经被审批通过, 不能再修改!",
    .alsoSets = "完成标志=0,生成标志=0",
};

} // namespace

const DocumentForm& Pro_EditOrderForm::description()
{
    static const std::vector<Field> header = orderHeader(kEditTags);
    static const std::vector<LineColumn> lines = orderLines(kEditTags, false);
    static const DocumentForm form = {
        .component = "Pro_EditOrderForm",
        .caption = "订货单修改",
        .prefix = "PA",
        .headerTable = "Pro_订货单主表",
        .numberColumn = "订单编号",
        .header = header,
        .lineTable = "Pro_订货单子表",
        .lineKey = "序号",
        .lines = lines,
        .modification = &kModification,
        .numbersPerOrganisation = true,
    };
    return form;
}

Pro_EditOrderForm::Pro_EditOrderForm(QWidget* parent) : OrderForm(description(), parent)
{
    setOpenMode(Mode::Modify);
    m_messages.modifySaved = QStringLiteral("修改的客户订货单保存成功, 请通过审批确保正确再生成生产单!");
    for (const char* name : {"ToolButton1", "ToolButton4"})
        hideCommand(QString::fromUtf8(name));
}

bool Pro_EditOrderForm::validateLines()
{
    if (!OrderForm::validateLines())
        return false;
    // The lines take their places again, as at entry: deleted lines leave no gap.
    numberLines(documentNumber());
    return true;
}

void Pro_EditOrderForm::afterSave(const QString& number)
{
    // The window goes on showing the order, as stored, ready to be saved again.
    open(number, Mode::Modify);
}

} // namespace orders
