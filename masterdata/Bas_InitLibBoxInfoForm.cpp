/*
 * Defines the warehouse window as constant data: five fields on Bas_仓库信息表 keyed by 仓库编号, passed
 * whole to RecordEditForm. The class has no code of its own beyond returning kForm from
 * description().
 */
#include "masterdata/Bas_InitLibBoxInfoForm.h"

namespace masterdata {

namespace {

using namespace core;

// 机构编号 has no flags, so it stays out of the list and is not required.
const Field kFields[] = {
    {.column = "机构编号",
     .caption = "机构名称:",
     .objectName = "DBLookupComboBox1",
     .editor = Editor::Organisation},
    {.column = "仓库编号",
     .caption = "仓库编号:",
     .objectName = "NumberLabel",
     .editor = Editor::NumberLabel,
     .at = {0, 1},
     .flags = InGrid},
    {.column = "仓库名称",
     .caption = "仓库名称:",
     .objectName = "Edit1",
     .at = {1, 0},
     .flags = Required | InGrid,
     .unique = Unique::InOrganisation,
     .duplicateMessage = "该仓库名称在本机构中已经定义过，不能重复定义！"},
    {.column = "仓库用途", .caption = "仓库用途:", .objectName = "Edit2", .at = {1, 1}, .flags = InGrid},
    // A second finished-goods warehouse is allowed; 新建 leaves the box as it was.
    {.column = "默认标志",
     .caption = "成品仓",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {2, 0},
     .flags = KeepOnNew | InGrid,
     .gridTitle = "成品仓标志"},
};

// No messages, tools or delete guards are given, and the modify log names only the warehouse
// number.
const RecordForm kForm = {
    .component = "Bas_InitLibBoxInfoForm",
    .caption = "仓库信息设置",
    .table = "Bas_仓库信息表",
    .key = "仓库编号",
    .keyRule = KeyRule::OrganisationSequence,
    .fields = kFields,
    .log = {.onNew = "新建仓库信息，仓库编号：{仓库编号} 仓库名称：{仓库名称}",
            .onModify = "修改仓库信息，仓库编号：{仓库编号}",
            .deleteName = "仓库名称"},
};

} // namespace

const RecordForm& Bas_InitLibBoxInfoForm::description()
{
    return kForm;
}

Bas_InitLibBoxInfoForm::Bas_InitLibBoxInfoForm(QWidget* parent) : RecordEditForm(kForm, parent) {}

} // namespace masterdata
