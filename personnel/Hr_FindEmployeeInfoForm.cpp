/*
 * Describes the 员工信息查询 window as data that core::QueryForm runs: one statement joining employees
 * to their department names, the organisation column that limits every row, a search box plus two
 * radio-button flags, the grid's columns, the four tools and the Excel export settings. The
 * constructor only hands that description to the base, so changing what the window shows or
 * filters means changing description().
 */
#include "personnel/Hr_FindEmployeeInfoForm.h"

namespace personnel {

core::QueryDescription Hr_FindEmployeeInfoForm::description()
{
    using core::Filter;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Hr_FindEmployeeInfoForm";
    d.caption = "员工信息查询";
    // A LEFT OUTER JOIN keeps an employee whose department number matches no department; that
    // employee's 部门名称 is then empty.
    d.select = "SELECT HR_员工信息表.*, Bas_部门信息表.部门名称 FROM HR_员工信息表 "
               "LEFT OUTER JOIN Bas_部门信息表 ON HR_员工信息表.部门编号 = Bas_部门信息表.部门编号";
    d.tables = {QStringLiteral("HR_员工信息表"), QStringLiteral("Bas_部门信息表")};
    // Every list of the window is the signed-in organisation's, the first one included.
    d.organisationColumn = "HR_员工信息表.机构编号";
    // The search box Edit1 looks in the column picked in ComboBox1 out of searchColumns, and its
    // text is trimmed first. The two flags share group 1 and test the same 离职标志 column,
    // RadioButton1 for 0 and RadioButton2 for 1.
    d.filters = {
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "HR_员工信息表.员工姓名",
               .objectName = "Edit1",
               .trimmed = true,
               .chooserObjectName = "ComboBox1",
               .searchColumns =
                   {QStringLiteral("HR_员工信息表.员工编号"), QStringLiteral("HR_员工信息表.员工姓名"),
                    QStringLiteral("HR_员工信息表.性别"), QStringLiteral("Bas_部门信息表.部门名称"),
                    QStringLiteral("HR_员工信息表.职务"), QStringLiteral("HR_员工信息表.直接主管"),
                    QStringLiteral("HR_员工信息表.上级主管"), QStringLiteral("HR_员工信息表.学历"),
                    QStringLiteral("HR_员工信息表.民族"), QStringLiteral("HR_员工信息表.婚姻状况"),
                    QStringLiteral("HR_员工信息表.所学专业"), QStringLiteral("HR_员工信息表.语言能力"),
                    QStringLiteral("HR_员工信息表.手机号码"), QStringLiteral("HR_员工信息表.联系电话"),
                    QStringLiteral("HR_员工信息表.身份证号"), QStringLiteral("HR_员工信息表.资格证书"),
                    QStringLiteral("HR_员工信息表.户口所在地"), QStringLiteral("HR_员工信息表.现在住址")}},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "在职员工",
               .column = "HR_员工信息表.离职标志",
               .objectName = "RadioButton1",
               .flagValue = 0,
               .group = 1},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "离职员工",
               .column = "HR_员工信息表.离职标志",
               .objectName = "RadioButton2",
               .flagValue = 1,
               .group = 1},
    };
    // Each name has to be a column of the select; 部门名称 is the one that comes from the join, not
    // from the employee table.
    d.columns = {
        {"员工编号", nullptr, Format::Text, 90},  {"员工姓名", nullptr, Format::Text, 80},
        {"性别", nullptr, Format::Text, 40},      {"部门名称", nullptr, Format::Text, 100},
        {"直接主管", nullptr, Format::Text, 80},  {"入职日期", nullptr, Format::Date, 85},
        {"职务", nullptr, Format::Text, 80},      {"手机号码", nullptr, Format::Text, 100},
        {"联系电话", nullptr, Format::Text, 100}, {"学历", nullptr, Format::Text, 60},
        {"出生日期", nullptr, Format::Date, 85},  {"户口所在地", nullptr, Format::Text, 160},
    };
    d.orderBy = "HR_员工信息表.员工编号";
    // The employee number is the key of a row, and 查看 hands the keyColumn value of the selected
    // row to the window named in openComponent.
    d.rowKey = "HR_员工信息表.员工编号";
    // The capitalised "HR_" spelling has to match the name PersonnelModule registers the display
    // window under, or 查看 finds no window.
    d.openComponent = "HR_ShowEmployeeInfoForm";
    d.keyColumn = "员工编号";
    d.emptyViewMessage = "没有可以查看的记录, 请先输入条件进行查询!";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择员工的详细信息!"},
        {QueryTool::Command::Export, "ToolButton3", "导出", "按下本按钮将会把查询结果导出到Excel电子表格!"},
        {QueryTool::Command::Close, "ToolButton4", "退出", "按下本按钮将会关闭本窗口!"},
    };
    // The captions of the grid's columns in row 1, the rows below; anybody who may open the
    // query may export it.
    d.exportTo = {.titles = {},
                  .headerRow = 1,
                  .notInstalledMessage = "你没有安装微软的EXCEL程序. 不能导出！",
                  .needsQuery = false,
                  .checksRight = false};
    return d;
}

// The description is built anew for each window; the empty second argument gives the base nothing
// beyond it.
Hr_FindEmployeeInfoForm::Hr_FindEmployeeInfoForm(QWidget* parent) : core::QueryForm(description(), {}, parent)
{
}

} // namespace personnel
