#include "orders/Pro_EnterOrderForm.h"

#include "core/services/Clock.h"

#include <QDateEdit>

namespace orders {

using namespace core;

const DocumentForm& Pro_EnterOrderForm::description()
{
    static const std::vector<Field> header = orderHeader(kEntryTags);
    // At entry the processes may be typed as well as picked.
    static const std::vector<LineColumn> lines = orderLines(kEntryTags, true);
    static const DocumentForm form = {
        .component = "Pro_EnterOrderForm",
        .caption = "订货单录入",
        .prefix = "PA",
        .headerTable = "Pro_订货单主表",
        .numberColumn = "订单编号",
        .header = header,
        .lineTable = "Pro_订货单子表",
        .lineKey = "序号",
        .lines = lines,
        .dateColumn = "填单日期",
        .clerkColumn = "制单人",
        .newChecksRight = false,
    };
    return form;
}

Pro_EnterOrderForm::Pro_EnterOrderForm(QWidget* parent) : OrderForm(description(), parent)
{
    m_messages.saved = QStringLiteral("客户订货单保存成功, 请通过审批确保正确再生成生产单!");
    headerReset();
}

void Pro_EnterOrderForm::headerReset()
{
    // The window without an order shows today and a delivery three days on.
    if (!entering()) {
        findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->setDate(Clock::today());
        findChild<QDateEdit*>(QStringLiteral("DateEdit2"))->setDate(Clock::today().addDays(3));
    }
}

} // namespace orders
