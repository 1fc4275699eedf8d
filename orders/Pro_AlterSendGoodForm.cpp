#include "orders/Pro_AlterSendGoodForm.h"

#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "production/Pro_ShowProductNoteForm.h"

#include <QApplication>
#include <QStyledItemDelegate>
#include <QTableView>

namespace orders {

using namespace core;

namespace {

// Late: red on yellow; not yet due: black on light green; due today: as the grid draws.
class ReminderDelegate : public QStyledItemDelegate
{
public:
    explicit ReminderDelegate(Pro_AlterSendGoodForm* window) : QStyledItemDelegate(window), m_window(window)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const auto colours = m_window->rowColours(index.row())) {
            option->palette.setColor(QPalette::Text, colours->first);
            option->palette.setColor(QPalette::HighlightedText, colours->first);
            option->backgroundBrush = colours->second;
        }
    }

private:
    Pro_AlterSendGoodForm* m_window;
};

} // namespace

QueryDescription Pro_AlterSendGoodForm::description()
{
    QueryDescription d;
    d.component = "Pro_AlterSendGoodForm";
    d.caption = "交货提醒";
    d.select =
        "SELECT Pro_生产单主表.生产单号, Pro_生产单主表.订单编号, Bas_客户信息表.客户名称, "
        "Pro_生产单主表.单据日期, Pro_生产单主表.交货日期, Pro_生产单主表.订单数量, Pro_生产单主表.制版状态, "
        "Pro_生产单主表.入库状态, Pro_生产单主表.送货状态, Pro_生产单主表.入库数量, Pro_生产单主表.已送数量, "
        "Pro_生产单主表.制单员, Bas_物料信息表.物料描述, Bas_物料信息表.单位, Pro_生产单主表.成品规格 "
        "FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = "
        "Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = "
        "Bas_客户信息表.客户编号";
    d.tables = {QStringLiteral("Pro_生产单主表"), QStringLiteral("Bas_物料信息表"),
                QStringLiteral("Bas_客户信息表")};
    d.organisationColumn = "Pro_生产单主表.机构编号";
    d.columns = {
        {"订单编号", nullptr, Format::Text, 100},      {"单据日期", nullptr, Format::Date, 86},
        {"交货日期", nullptr, Format::Date, 86},       {"生产单号", nullptr, Format::Text, 120},
        {"客户名称", nullptr, Format::Text, 130},      {"物料描述", "物品描述", Format::Text, 150},
        {"订单数量", nullptr, Format::OneDecimal, 70}, {"单位", nullptr, Format::Text, 40},
        {"入库数量", nullptr, Format::OneDecimal, 70}, {"已送数量", nullptr, Format::OneDecimal, 70},
        {"制版状态", "材料状态", Format::Text, 60},    {"入库状态", nullptr, Format::Text, 60},
        {"送货状态", nullptr, Format::Text, 60},       {"制单员", nullptr, Format::Text, 70},
    };
    d.orderBy = "Pro_生产单主表.生产单号";
    d.openComponent = "Pro_ShowProductNoteForm";
    d.keyColumn = "生产单号";
    d.runOnOpen = false; // run when made
    d.footer = {{.kind = FooterItem::Kind::Label,
                 .text = "所有生产订单在交货日期到达三天前开始提醒，红色显示已超出交货日期的生产订单。"}};
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "刷新", "按下本按钮将会重新读取需要提醒的生产单!", "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看", "按下本按钮将会查看选中生产单的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", "关闭", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pro_AlterSendGoodForm::Pro_AlterSendGoodForm(QWidget* parent)
    : QueryForm(description(), {}, parent), m_cutOff(cutOff(Clock::today()))
{
    grid()->setItemDelegate(new ReminderDelegate(this));
    // 材料状态 is read with the note and kept out of sight.
    grid()->setColumnHidden(model()->columnOf(QStringLiteral("制版状态")), true);
    // The window lists its rows as soon as it is made: the main window decides from them
    // whether the timer's reminder is shown at all.
    runQuery();
}

int Pro_AlterSendGoodForm::reminderRows() const
{
    return model()->rowCount();
}

void Pro_AlterSendGoodForm::refresh()
{
    runQuery();
}

QList<Condition> Pro_AlterSendGoodForm::ownConditions()
{
    // Due on the cut-off day at any hour of it, or before; the date is bound, so the database
    // reads it whatever the workstation's date format.
    Condition due;
    due.column = QStringLiteral("Pro_生产单主表.交货日期");
    due.op = Condition::Op::Before;
    due.value = m_cutOff.addDays(1);
    return {due, Condition::equals(QStringLiteral("Pro_生产单主表.完成标志"), 0)};
}

std::optional<std::pair<QColor, QColor>> Pro_AlterSendGoodForm::rowColours(int row) const
{
    if (row < 0 || row >= model()->rowCount())
        return std::nullopt;
    const QDate due = model()->value(row, QStringLiteral("交货日期")).toDate();
    const QDate today = Clock::today();
    if (!due.isValid() || due == today)
        return std::nullopt;
    if (due < today)
        return std::pair{QColor(Qt::red), QColor(Qt::yellow)};
    return std::pair{QColor(Qt::black), QColor(0x80, 0xFF, 0x80)}; // 8454016, light green
}

void Pro_AlterSendGoodForm::openRow(int row)
{
    QueryForm::openRow(row);
    if (row < 0 || row >= model()->rowCount())
        return;
    // The reminder shows what is due, not what it is worth.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* note = qobject_cast<production::Pro_ShowProductNoteForm*>(w))
            note->showPrice(false, false);
}

} // namespace orders
