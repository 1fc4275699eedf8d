#include "masterdata/Bas_InitMaterSortForm.h"

namespace masterdata {

namespace {

using namespace core;

const Field kFields[] = {
    // Only the length is checked, though the message asks for digits: the reports choose
    // categories by ranges of these numbers compared as text, and stored categories rely on it.
    {.column = "类别编号",
     .caption = "类别编号:",
     .objectName = "Edit1",
     .flags = Required | InGrid,
     .unique = Unique::InOrganisation,
     .duplicateMessage = "该物料类别编号已经定义过不能重复定义！",
     .pattern = ".{3}",
     .patternMessage = "您输入的类别编号不正确，请输入三位的任意数字的类别编号！"},
    {.column = "类别名称",
     .caption = "类别名称:",
     .objectName = "Edit2",
     .at = {0, 1},
     .flags = Required | InGrid,
     .unique = Unique::InOrganisation,
     .duplicateMessage = "该物料类别在系统中已经被定义过，请定义其他物料类别！"},
};

const RecordForm kForm = {
    .component = "Bas_InitMaterSortForm",
    .caption = "物料类别设置",
    .table = "Bas_物料类别表",
    .key = "类别编号",
    .fields = kFields,
    .log = {.onNew = "新建物料类别信息，类别编号：{类别编号} 类别名称：{类别名称}",
            .onModify = "修改物料类别信息，类别编号：{类别编号} 类别名称：{类别名称}",
            .deleteName = "类别名称"},
};

} // namespace

const RecordForm& Bas_InitMaterSortForm::description()
{
    return kForm;
}

// Deleting a category leaves its materials as they are: they keep their numbers and are still
// found by category number.
Bas_InitMaterSortForm::Bas_InitMaterSortForm(QWidget* parent) : RecordEditForm(kForm, parent)
{
    box("类别编号")->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferNumbers);
}

} // namespace masterdata
