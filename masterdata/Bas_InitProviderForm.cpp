/*
 * Describes the provider window as constant data, and core::RecordEditForm does the work. kFields
 * lists the fields, kDeleteGuards the checks that can stop a delete, and kForm ties these to the
 * table, key rule, log templates and number sequence. All three are file-scope constants built
 * once. The constructor passes kForm to the base class, and description() returns the same object,
 * so other code can read the description without opening a window.
 */
#include "masterdata/Bas_InitProviderForm.h"

#include "core/services/Lookups.h"

namespace masterdata {

namespace {

using namespace core;

// Declared in the order of the list's columns. The provider table spells its account column
// 帐号 (the client table 账号).
const Field kFields[] = {
    {.column = "供应商编号",
     .caption = "供应商编号:",
     .objectName = "NumberLabel",
     .editor = Editor::NumberLabel,
     .flags = InGrid},
    {.column = "供应商名称",
     .caption = "供应商名称:",
     .objectName = "Edit1",
     .at = {0, 1, 2},
     .flags = Required | InGrid},
    {.column = "联系人",
     .caption = "联系人:",
     .objectName = "Edit2",
     .at = {1, 0},
     .flags = Required | InGrid},
    {.column = "联系电话", .caption = "联系电话:", .objectName = "Edit3", .at = {1, 1}, .flags = InGrid},
    {.column = "手机号码", .caption = "手机号码:", .objectName = "Edit4", .at = {1, 2}, .flags = InGrid},
    {.column = "传真号码", .caption = "传真号码:", .objectName = "Edit10", .at = {2, 0}, .flags = InGrid},
    {.column = "联系地址", .caption = "联系地址:", .objectName = "Edit9", .at = {3, 0, 3}, .flags = InGrid},
    {.column = "电子邮箱", .caption = "电子邮箱:", .objectName = "Edit11", .at = {2, 1}, .flags = InGrid},
    {.column = "数期", .caption = "数期:", .objectName = "Edit5", .at = {2, 2}, .flags = InGrid},
    {.column = "户名", .caption = "户名:", .objectName = "Edit7", .at = {4, 0}, .flags = InGrid},
    {.column = "帐号", .caption = "帐号:", .objectName = "Edit6", .at = {4, 1}, .flags = InGrid},
    {.column = "开户银行", .caption = "开户银行:", .objectName = "Edit8", .at = {4, 2}, .flags = InGrid},
    {.column = "备注", .caption = "备注:", .objectName = "Edit12", .at = {5, 0, 3}, .flags = InGrid},
};

// Each guard pairs a check from core/services/Lookups with the message shown when that check stops
// a delete.
const DeleteGuard kDeleteGuards[] = {
    {providerHasOpenPayables, "还有没有付完的应付款是该供应商的, 不能删除!"},
};

// The log templates name columns of kFields in braces, and deleteName picks the column that names
// the deleted row. The sequence's digits and start go with KeyRule::OrganisationSequence to number
// new providers within the organisation.
const RecordForm kForm = {
    .component = "Bas_InitProviderForm",
    .caption = "供应商管理",
    .table = "Bas_供应商信息表",
    .key = "供应商编号",
    .keyRule = KeyRule::OrganisationSequence,
    .fields = kFields,
    .log = {.onNew = "新建供应商信息；供应商编号：{供应商编号} 供应商名称：{供应商名称}",
            .onModify = "修改供应商信息；供应商编号：{供应商编号} 供应商名称：{供应商名称}",
            .deleteName = "供应商名称"},
    .sequence = {.digits = 4, .start = 3000},
    .searchBar = true,
    .deleteGuards = kDeleteGuards,
};

} // namespace

// Returns a reference to the file-scope kForm, so the reference never dangles and every caller
// sees one shared description.
const RecordForm& Bas_InitProviderForm::description()
{
    return kForm;
}

Bas_InitProviderForm::Bas_InitProviderForm(QWidget* parent) : RecordEditForm(kForm, parent) {}

} // namespace masterdata
