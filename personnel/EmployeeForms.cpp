/*
 * Defines the employee windows' shared layout as constant tables: the boxes, the four detail grids
 * and the photo. The accessor functions hand these out without building anything. Each field gives
 * its database column, caption, widget name, editor kind and grid position. Each detail grid ties
 * a sub-table to the employee through 员工编号. nextEmployeeNumber reads the highest existing number
 * of a department and returns the next one.
 */
#include "personnel/EmployeeForms.h"

#include "core/ChooserBox.h"
#include "core/services/DocumentNumbers.h"
#include "masterdata/PickLists.h"

namespace personnel {

namespace {

using namespace core;

// Marital status is offered from a chooser category rather than a fixed list.
const ChooserSource kMaritalStatus = {.category = "婚姻状况设置"};
// The two choices of the 性别 combo box, in the order they are listed.
const char* const kSexes[] = {"男", "女"};

// In .at the first value is the row and the second is the column; the third is the span, so the
// two address boxes run across the whole row.
const Field kFields[] = {
    {.column = "员工编号",
     .caption = "员工编号",
     .objectName = "NumberLabel",
     .editor = Editor::NumberLabel,
     .flags = Required | InGrid,
     .requiredMessage = "在选择完部门后请离开该输入框以便产后员工编号!"},
    {.column = "员工姓名",
     .caption = "员工姓名",
     .objectName = "Edit1",
     .at = {0, 1},
     .flags = Required | InGrid | NewOnly,
     .unique = Unique::NewInOrganisation,
     .requiredMessage = "请填入员工名称, 这是必填项!",
     .duplicateMessage = "该员工已经设置过, 若是同名同姓请特别处理以作区别!"},
    {.column = "性别",
     .caption = "性别",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {1, 0},
     .choices = kSexes},
    {.column = "婚姻状况",
     .caption = "婚姻状况",
     .objectName = "ComboBox2",
     .editor = Editor::DropDown,
     .at = {1, 1},
     .chooser = &kMaritalStatus},
    {.column = "民族",
     .caption = "民族",
     .objectName = "RzButtonEdit1",
     .editor = Editor::Lookup,
     .at = {2, 0},
     .pick = &masterdata::dataDictList(),
     .pickTag = "员工信息设置_民族",
     .pickParameter = "民族信息设置"},
    {.column = "学历",
     .caption = "最高学历",
     .objectName = "RzButtonEdit2",
     .editor = Editor::Lookup,
     .at = {2, 1},
     .pick = &masterdata::dataDictList(),
     .pickTag = "员工信息设置_学历",
     .pickParameter = "学历信息设置"},
    {.column = "所学专业", .caption = "所学专业", .objectName = "Edit2", .at = {3, 0}},
    {.column = "语言能力", .caption = "语言能力", .objectName = "Edit3", .at = {3, 1}},
    {.column = "部门编号",
     .caption = "所在部门",
     .objectName = "RzButtonEdit3",
     .editor = Editor::Lookup,
     .at = {4, 0},
     .flags = Required,
     .requiredMessage = "请选择员工所属部门编号, 这是必填项!",
     .pick = &masterdata::deptList(),
     .pickTag = "员工信息设置"},
    {.column = "职务",
     .caption = "职务",
     .objectName = "RzButtonEdit4",
     .editor = Editor::Lookup,
     .at = {4, 1},
     .pick = &masterdata::dataDictList(),
     .pickTag = "员工信息设置_职务",
     .pickParameter = "员工类别设置"},
    {.column = "上级主管",
     .caption = "所属班别",
     .objectName = "RzButtonEdit5",
     .editor = Editor::Lookup,
     .at = {5, 0},
     .pick = &masterdata::dataDictList(),
     .pickTag = "员工信息设置_班组",
     .pickParameter = "员工班别设置"},
    // The column holds the other employee's name, not the number.
    {.column = "直接主管",
     .caption = "直接主管",
     .objectName = "RzButtonEdit6",
     .editor = Editor::Lookup,
     .at = {5, 1},
     .pick = &masterdata::employeeInfoList(),
     .pickTag = "员工信息设置_直接"},
    {.column = "联系电话", .caption = "联系电话", .objectName = "Edit4", .at = {6, 0}},
    {.column = "手机号码", .caption = "手机号码", .objectName = "Edit5", .at = {6, 1}},
    {.column = "出生日期",
     .caption = "出生日期",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .at = {7, 0}},
    {.column = "入职日期",
     .caption = "入职日期",
     .objectName = "DateTimePicker2",
     .editor = Editor::Date,
     .at = {7, 1}},
    {.column = "离职标志",
     .caption = "离职标志",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {8, 0}},
    {.column = "离职日期",
     .caption = "离职日期",
     .objectName = "DateTimePicker3",
     .editor = Editor::Date,
     .at = {8, 1}},
    {.column = "身份证号", .caption = "身份证号", .objectName = "Edit6", .at = {9, 0}},
    {.column = "资格证书", .caption = "资格证书", .objectName = "Edit7", .at = {9, 1}},
    {.column = "户口所在地", .caption = "户口所在地", .objectName = "Edit8", .at = {10, 0, 3}},
    {.column = "现在住址", .caption = "现在住址", .objectName = "Edit9", .at = {11, 0, 3}},
};

// Every detail column is editable; Flag columns are written as 1 or 0 by the entry window.
const LineColumn kSchooling[] = {
    {.column = "开始日期", .kind = LineKind::Date, .flags = Editable},
    {.column = "结束日期", .kind = LineKind::Date, .flags = Editable},
    {.column = "学校名称", .flags = Editable},
    {.column = "所修专业", .flags = Editable},
    {.column = "毕业标志", .kind = LineKind::Flag, .flags = Editable},
};
const LineColumn kWork[] = {
    {.column = "工作单位", .flags = Editable},
    {.column = "开始日期", .kind = LineKind::Date, .flags = Editable},
    {.column = "结束日期", .kind = LineKind::Date, .flags = Editable},
    {.column = "所在部门", .flags = Editable},
    {.column = "职位", .flags = Editable},
    {.column = "离职原因", .flags = Editable},
};
const LineColumn kFamily[] = {
    {.column = "姓名", .flags = Editable},
    {.column = "关系", .flags = Editable},
    {.column = "工作单位", .flags = Editable},
    {.column = "联系电话", .flags = Editable},
};
const LineColumn kConduct[] = {
    {.column = "日期", .kind = LineKind::Date, .flags = Editable},
    {.column = "表现描述", .flags = Editable},
    {.column = "录入员", .flags = Editable},
};

// The order here is the tab order, and it is also the grid index that the entry and view windows
// use for their line models and posted rows.
const DetailGrid kDetails[] = {
    {.objectName = "DBGrid2",
     .caption = "受教育情况",
     .table = "HR_员工受教育子表",
     .recordColumn = "员工编号",
     .columns = kSchooling},
    {.objectName = "DBGrid3",
     .caption = "工作经历情况",
     .table = "HR_员工工作经历子表",
     .recordColumn = "员工编号",
     .columns = kWork},
    {.objectName = "DBGrid4",
     .caption = "家庭成员情况",
     .table = "HR_员工家庭成员子表",
     .recordColumn = "员工编号",
     .columns = kFamily},
    {.objectName = "DBGrid5",
     .caption = "工作表现情况",
     .table = "HR_员工表现子表",
     .recordColumn = "员工编号",
     .columns = kConduct},
};

// The photo sits in column 2 and covers six rows beside the first boxes.
const PhotoField kPhoto = {.column = "员工照片",
                           .objectName = "Image1",
                           .at = {0, 2},
                           .rows = 6,
                           .hint = "双击图片可以选择该员工的照片, 图片大小为 100 * 120"};

} // namespace

// Returns a span over the static array, so every caller sees the same field definitions.
std::span<const core::Field> employeeFields()
{
    return kFields;
}

std::span<const core::DetailGrid> employeeDetails()
{
    return kDetails;
}

const core::PhotoField& employeePhoto()
{
    return kPhoto;
}

// The newest number is found by sorting the department's numbers in descending string order and
// taking one row; this works because every number has the same fixed width.
QString nextEmployeeNumber(db::Connection& connection, const QString& organisation, const QString& department)
{
    const db::RowSet rows = connection.queryFirst(
        QStringLiteral(
            "Select 员工编号 From HR_员工信息表 Where (机构编号=?) AND (部门编号=?) Order By 员工编号 DESC"),
        {organisation, department}, 1);
    // The sequence is the six characters after a four-character department prefix. For example,
    // the highest number 1801000041 gives 000041, which is 41. When the department has no rows, or
    // the characters are not digits, the result is 0.
    const int last = rows.isEmpty() ? 0 : rows.value(0, 0).toString().mid(4, 6).toInt();
    // The sequence 999999 is the last one; the function throws instead of producing a seventh
    // digit.
    if (last >= 999999)
        throw core::NumberingError(QStringLiteral("部门 %1 的员工编号已经用到 %2, 不能再新建员工!")
                                       .arg(department, department + QStringLiteral("999999")));
    // Pads the sequence to six digits. For example, 41 + 1 becomes 1801000042, and an empty
    // department starts at 1801000001.
    return department + QStringLiteral("%1").arg(last + 1, 6, 10, QLatin1Char('0'));
}

} // namespace personnel
