/*
 * Builds the descriptions of three stock query windows (difference notes, stock rows with their
 * material and warehouse, and the stock alarm) and the behaviour the last two add on top of
 * core::QueryForm. Each description fixes the statement, tables, organisation column, filters,
 * columns, order and tools, and each constructor hands it to the base class. The stock list and
 * the alarm set m_opened after their first show, which changes every later query: the stock list
 * starts keeping to the organisation, and the alarm adds rows above their maximum. The alarm's
 * grid asks belowMinimum, through AlarmDelegate, for the row it paints.
 */
#include "warehouse/StockQueryForms.h"

#include "core/ChooserBox.h"
#include "core/RowSetModel.h"
#include "warehouse/LibraryNoteQueries.h"

#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace warehouse {

using core::Condition;
using core::Filter;
using core::Format;
using core::QueryTool;

namespace {

// Turns a UTF-8 literal into a QString, used here for the object names looked up with box().
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Both stock windows share these tools: 查询 on F5, and a close button.
QList<QueryTool> stockTools()
{
    return {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
}

// The single ? takes an organisation number; blankFirst puts an empty entry ahead of the warehouse
// rows.
const core::ChooserSource kWarehouses = {
    .statement = "Select 仓库编号, 仓库名称 From Bas_仓库信息表 Where (机构编号=?) Order By 仓库编号",
    .keyColumn = "仓库编号",
    .text = "{仓库编号}  {仓库名称}",
    .blankFirst = true,
};

// Built like kWarehouses, over material categories.
const core::ChooserSource kCategories = {
    .statement = "Select 类别编号, 类别名称 From Bas_物料类别表 Where (机构编号=?) Order By 类别编号",
    .keyColumn = "类别编号",
    .text = "{类别编号}  {类别名称}",
    .blankFirst = true,
};

// The alarm's rows carry whether they lie below their minimum or above their maximum, so
// that the window's conditions stay typed: the comparison of two columns is in the statement.
const char* const kAlarmSelect =
    "SELECT * FROM (SELECT Lib_库存信息表.*, Bas_物料信息表.物料描述, Bas_物料信息表.单位, "
    "Bas_物料信息表.规格, Bas_物料信息表.库存单位, Bas_物料信息表.条形码, Bas_物料信息表.物料类型, "
    "Bas_物料信息表.类别编号, "
    "CASE WHEN Lib_库存信息表.实有库存 < Lib_库存信息表.最低库存量 THEN 1 ELSE 0 END AS 低于下限, "
    "CASE WHEN Lib_库存信息表.实有库存 > Lib_库存信息表.最高库存量 THEN 1 ELSE 0 END AS 高于上限 "
    "FROM Lib_库存信息表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存信息表.物料编号 = "
    "Bas_物料信息表.物料编号) AS 库存报警";

// Paints a row below its minimum red, with black text.
class AlarmDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the object passed in and asks the window about every row it
    // paints.
    AlarmDelegate(const Lib_AlterLibValueForm* window, QObject* parent)
        : QStyledItemDelegate(parent), m_window(window)
    {
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // For example, 实有库存 3 against 最低库存量 5 gives 低于下限 1, so the row turns red; a row whose
        // minimum is NULL falls to the ELSE branch and gets 0.
        if (m_window->belowMinimum(index.row())) {
            option->backgroundBrush = QBrush(Qt::red);
            // Black text in both the normal and the selected state keeps the row readable on red.
            option->palette.setColor(QPalette::Text, Qt::black);
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
            // Selected, the row stays red, a darker red.
            option->palette.setColor(QPalette::Highlight, QColor(200, 40, 40));
        }
    }

private:
    const Lib_AlterLibValueForm* m_window;
};

} // namespace

core::QueryDescription Lib_FindCheckLibNoteForm::description()
{
    core::QueryDescription d;
    d.component = "Lib_FindCheckLibNoteForm";
    d.caption = "盘点差异查询";
    d.select = "SELECT * FROM Lib_盘点单主表";
    d.tables = {QStringLiteral("Lib_盘点单主表")};
    d.organisationColumn = "机构编号";
    // The second filter returned here is then pointed at 盘点单号, so the code needs at least two
    // filters back.
    QList<Filter> filters = noteQueryFilters("日期", 10,
                                             {QStringLiteral("盘点单号"), QStringLiteral("盘点员"),
                                              QStringLiteral("仓管员"), QStringLiteral("备注")});
    filters[1].column = "盘点单号";
    d.filters = filters;
    d.columns = {
        {"盘点单号", nullptr, Format::Text, 110}, {"盘点日期", nullptr, Format::Date, 90},
        {"盘点员", nullptr, Format::Text, 90},    {"仓管员", nullptr, Format::Text, 90},
        {"备注", nullptr, Format::Text, 220},
    };
    d.orderBy = "盘点单号";
    // 查看 opens Lib_ShowCheckLibNoteForm with the chosen row's 盘点单号.
    d.openComponent = "Lib_ShowCheckLibNoteForm";
    d.keyColumn = "盘点单号";
    d.tools = noteQueryTools();
    return d;
}

Lib_FindCheckLibNoteForm::Lib_FindCheckLibNoteForm(QWidget* parent)
    : core::QueryForm(description(), {}, parent)
{
}

core::QueryDescription Lib_FindLibValueForm::description()
{
    core::QueryDescription d;
    d.component = "Lib_FindLibValueForm";
    d.caption = "库存物料查询";
    // The LEFT OUTER JOINs keep stock rows whose material or warehouse row is missing; those
    // columns come back NULL.
    d.select = "SELECT Bas_物料信息表.物料描述, Lib_库存信息表.*, Bas_物料信息表.单位, Bas_物料信息表.规格, "
               "Bas_物料信息表.库存单位, Bas_物料信息表.条形码, Bas_物料信息表.物料类型, "
               "Bas_物料信息表.类别编号, Bas_仓库信息表.仓库名称 FROM Lib_库存信息表 LEFT OUTER JOIN "
               "Bas_物料信息表 ON Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN "
               "Bas_仓库信息表 ON Lib_库存信息表.仓库编号 = Bas_仓库信息表.仓库编号";
    d.tables = {QStringLiteral("Lib_库存信息表"), QStringLiteral("Bas_物料信息表"),
                QStringLiteral("Bas_仓库信息表")};
    // The opening lists every organisation's stock rows (the window says when); 查询 keeps to
    // this column.
    d.organisationColumn = "Lib_库存信息表.机构编号";
    d.filters = {
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "Bas_物料信息表.物料描述",
               .objectName = "Edit1",
               .chooserObjectName = "ComboBox1",
               .searchColumns = {QStringLiteral("Bas_物料信息表.物料描述"),
                                 QStringLiteral("Bas_物料信息表.规格"),
                                 QStringLiteral("Bas_物料信息表.类别编号"),
                                 QStringLiteral("Bas_物料信息表.条形码")}},
        Filter{.kind = Filter::Kind::Choose,
               .caption = "仓库名称",
               .column = "Lib_库存信息表.仓库编号",
               .objectName = "ComboBox2",
               .width = 150,
               .chooser = &kWarehouses},
        Filter{.kind = Filter::Kind::Choose,
               .caption = "物料类别",
               .column = "Bas_物料信息表.类别编号",
               .objectName = "ComboBox3",
               .width = 150,
               .chooser = &kCategories},
    };
    d.columns = {
        {"仓库名称", nullptr, Format::Text, 100}, {"物料编号", nullptr, Format::Text, 100},
        {"物料描述", nullptr, Format::Text, 200}, {"规格", nullptr, Format::Text, 100},
        {"单位", nullptr, Format::Text, 50},      {"实有库存", nullptr, Format::Quantity, 80},
        {"平均成本", nullptr, Format::Price, 80}, {"库存成本", nullptr, Format::Money, 90, true},
        {"条形码", nullptr, Format::Text, 100},
    };
    // The footer sums 库存成本 over the listed rows, although the constructor hides that column.
    d.footer = {{core::FooterItem::Kind::Label, "合 计"},
                {core::FooterItem::Kind::Sum, "库存成本: ", "库存成本", Format::Money}};
    d.orderBy = "Lib_库存信息表.物料编号";
    d.rowKey = "Lib_库存信息表.序号";
    d.tools = stockTools();
    return d;
}

Lib_FindLibValueForm::Lib_FindLibValueForm(QWidget* parent) : core::QueryForm(description(), {}, parent)
{
    // The value columns are kept out of sight.
    grid()->setColumnHidden(6, true);
    grid()->setColumnHidden(7, true);
    // A box that is missing, or is not a QComboBox, is skipped without a connection.
    for (const char* name : {"ComboBox2", "ComboBox3"})
        if (auto* chooser = qobject_cast<QComboBox*>(box(s(name))))
            connect(chooser, &QComboBox::currentIndexChanged, this, [this] { runQuery(); });
}

void Lib_FindLibValueForm::showEvent(QShowEvent* event)
{
    core::QueryForm::showEvent(event);
    // Set only after the base class has handled the show, so the opening query still sees
    // keepsToOrganisation false and every later one sees true.
    m_opened = true;
}

core::QueryDescription Lib_AlterLibValueForm::description()
{
    core::QueryDescription d;
    d.component = "Lib_AlterLibValueForm";
    d.caption = "库存量报警";
    // The wrapped statement lets 低于下限 and 高于上限 be filtered as plain columns of 库存报警.
    d.select = kAlarmSelect;
    d.tables = {QStringLiteral("Lib_库存信息表"), QStringLiteral("Bas_物料信息表")};
    d.organisationColumn = "机构编号";
    d.filters = {
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "物料编号",
               .objectName = "Edit1",
               .chooserObjectName = "ComboBox1",
               .searchColumns = {QStringLiteral("物料编号"), QStringLiteral("仓库编号"),
                                 QStringLiteral("机构编号")}},
    };
    d.columns = {
        {"物料编号", nullptr, Format::Text, 100},      {"物料描述", nullptr, Format::Text, 200},
        {"规格", nullptr, Format::Text, 100},          {"单位", nullptr, Format::Text, 50},
        {"实有库存", nullptr, Format::Quantity, 80},   {"最高库存量", nullptr, Format::Quantity, 80},
        {"最低库存量", nullptr, Format::Quantity, 80}, {"仓库编号", nullptr, Format::Text, 80},
    };
    d.orderBy = "物料编号";
    d.rowKey = "序号";
    d.tools = stockTools();
    return d;
}

Lib_AlterLibValueForm::Lib_AlterLibValueForm(QWidget* parent) : core::QueryForm(description(), {}, parent)
{
    // The grid owns the delegate, and the delegate reads belowMinimum from this window.
    grid()->setItemDelegate(new AlarmDelegate(this, grid()));
}

void Lib_AlterLibValueForm::showEvent(QShowEvent* event)
{
    core::QueryForm::showEvent(event);
    m_opened = true;
}

bool Lib_AlterLibValueForm::belowMinimum(int row) const
{
    // Only 1 counts; an empty value or a missing column converts to 0, so that row is not painted.
    return model()->value(row, QStringLiteral("低于下限")).toInt() == 1;
}

QList<Condition> Lib_AlterLibValueForm::ownConditions()
{
    // Opening shows what must be bought; 查询 also what is held beyond the maximum.
    const Condition below = Condition::equals(QStringLiteral("低于下限"), 1);
    // Before the first show has finished, only rows below their minimum are listed.
    if (!m_opened)
        return {below};
    // For example, 实有库存 12 with 最高库存量 10 gives 高于上限 1; such a row appears only from the first 查询
    // on.
    return {Condition::either({below, Condition::equals(QStringLiteral("高于上限"), 1)})};
}

} // namespace warehouse
