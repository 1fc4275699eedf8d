/*
 * Builds the read-only order query window. description() assembles one form description from the
 * shared order header and line definitions. The constructor opens that form in view mode, hides
 * the first four commands, renames ToolButton7 to close, and adds a print command placed relative
 * to ToolButton7.
 */
#include "orders/Pro_ShowOrderFrom.h"

#include <QAction>
#include <QStyle>

namespace orders {

using namespace core;

const DocumentForm& Pro_ShowOrderFrom::description()
{
    // The header and line definitions are built on the first call and then kept, so every later
    // call returns the same form.
    static const std::vector<Field> header = orderHeader(kEntryTags, true);
    static const std::vector<LineColumn> lines = orderLines(kEntryTags, false);
    static const DocumentForm form = {
        .component = "Pro_ShowOrderFrom",
        .caption = "订货单查询",
        .prefix = "PA",
        .headerTable = "Pro_订货单主表",
        .numberColumn = "订单编号",
        .header = header,
        .lineTable = "Pro_订货单子表",
        .lineKey = "序号",
        .lines = lines,
        .numbersPerOrganisation = true,
    };
    return form;
}

Pro_ShowOrderFrom::Pro_ShowOrderFrom(QWidget* parent) : OrderForm(description(), parent)
{
    // View mode is set before the commands are changed, so the window never offers editing.
    setOpenMode(Mode::View);
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(QString::fromUtf8(name));
    renameCommand(QStringLiteral("ToolButton7"), QStringLiteral("关闭"));
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"),
        QStringLiteral("按下本钮将会打印审批过的订货单！"), QStyle::SP_FileDialogListView,
        [this] { printOrder(); }, Needs::Nothing, {}, QStringLiteral("ToolButton7"));
}

} // namespace orders
