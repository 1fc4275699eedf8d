/*
 * Defines the department window as constant data handed to RecordEditForm: fields on Bas_部门信息表
 * keyed by 部门编号, its own message and tool texts, and an export layout. kForm points at kExport,
 * and description() returns kForm itself, so the constructor and any reader share one description.
 * The class adds no code of its own.
 */
#include "masterdata/Bas_InitDeptInfoFrom.h"

namespace masterdata {

namespace {

using namespace core;

// 机构编号 carries no flags, so unlike the other three fields it is neither required nor in the list.
const Field kFields[] = {
    {.column = "机构编号",
     .caption = "所属机构:",
     .objectName = "DBLookupComboBox1",
     .editor = Editor::Organisation},
    {.column = "部门编号",
     .caption = "部门编号:",
     .objectName = "Edit1",
     .editor = Editor::ReadOnlyText,
     .at = {0, 1},
     .flags = Required | InGrid,
     .requiredMessage = "该项为必填项，请填入部门编号再进行保存！"},
    {.column = "部门名称",
     .caption = "部门名称:",
     .objectName = "Edit2",
     .at = {1, 0},
     .flags = Required | InGrid,
     .unique = Unique::InOrganisation,
     .requiredMessage = "该项为必填项，请填入部门名称再进行保存！",
     .duplicateMessage = "该机构下的部门名称已经在系统中定义过, 不能重复定义!"},
    {.column = "部门主管", .caption = "部门主管:", .objectName = "Edit3", .at = {1, 1}, .flags = InGrid},
};

const MessageText kMessages[] = {
    {&RecordMessages::newWhileNew, "您已经新建了条记录，目前还没有保存，请先完成该记录再进行新建！"},
    {&RecordMessages::newWhileModify, "您正在修改一条记录，目前还没有保存，请先保存后再进行新建！"},
    {&RecordMessages::newSaved, "新建部门信息保存成功!"},
    {&RecordMessages::modifySaved, "修改部门信息保存成功!"},
};

// ToolButton1 to ToolButton4 set only hints and no caption here; ToolButton5 becomes the export
// tool, placed before ToolButton6.
const ToolItem kTools[] = {
    {.objectName = "ToolButton1", .hint = "按下本按钮将会新建一项新的记录！"},
    {.objectName = "ToolButton2", .hint = "按下本按钮将会修改选择的旧记录！"},
    {.objectName = "ToolButton3", .hint = "按下本按钮将会删除选择的旧记录！"},
    {.objectName = "ToolButton4", .hint = "按下本按钮将会保存现在所新建或修改的记录！"},
    {.objectName = "ToolButton5",
     .caption = "导出",
     .hint = "按下本按钮将会导出当前表中的记录！",
     .tool = Tool::Export,
     .before = "ToolButton6"},
    {.objectName = "ToolButton6", .caption = "重做", .hint = "按下本按钮将会消取新建与修改操作！"},
    {.objectName = "ToolButton7",
     .caption = " 退 出 ",
     .hint = "按下本按钮将会关闭本窗口，若没有保存记录则为取消！"},
};

// Above the header row the organisation and the window's caption.
const ListTitle kExportTitles[] = {
    {1, 3, "{机构编号}"},
    {2, 3, "{窗口标题}"},
};
// headerRow 4 puts the column captions under the two title lines.
const RecordExport kExport = {
    .titles = kExportTitles,
    .headerRow = 4,
    .notInstalledMessage = "你没有安装微软件的EXCEL200以上程序!不存在！",
};

// exportAs points at kExport, a namespace-scope constant, so the pointer stays valid for as long
// as the form exists.
const RecordForm kForm = {
    .component = "Bas_InitDeptInfoFrom",
    .caption = "部门信息设置",
    .table = "Bas_部门信息表",
    .key = "部门编号",
    .keyRule = KeyRule::OrganisationSequence,
    .fields = kFields,
    .log = {.onNew = "新建部门信息；部门编号：{部门编号} 部门名称：{部门名称}",
            .onModify = "修改部门信息；部门编号：{部门编号} 部门名称：{部门名称}",
            .deleteName = "部门名称"},
    .messages = kMessages,
    .tools = kTools,
    .gridHint = "在表中按下“CTRL+F”可以查询表中的所有记录！",
    .enterWrapsToNextRow = true,
    .saveFailureShowsDatabaseText = true,
    .exportAs = &kExport,
};

} // namespace

const RecordForm& Bas_InitDeptInfoFrom::description()
{
    return kForm;
}

Bas_InitDeptInfoFrom::Bas_InitDeptInfoFrom(QWidget* parent) : RecordEditForm(kForm, parent) {}

} // namespace masterdata
