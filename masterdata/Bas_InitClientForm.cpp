/*
 * Defines the client window wholly as constant data: a field table, one message text, two delete
 * guards and the RecordForm that ties them to Bas_客户信息表 keyed by 客户编号. The class adds no behaviour
 * of its own. Its constructor hands kForm to RecordEditForm, and description() returns that same
 * object, so anything reading the description sees exactly what the window runs on.
 */
#include "masterdata/Bas_InitClientForm.h"

#include "core/services/Lookups.h"

namespace masterdata {

namespace {

using namespace core;

// Declared in the order of the list's columns; the boxes sit where the clerk expects them.
const Field kFields[] = {
    {.column = "客户编号",
     .caption = "客户编号:",
     .objectName = "Edit1",
     .editor = Editor::ReadOnlyText,
     .flags = InGrid},
    {.column = "客户名称",
     .caption = "客户名称:",
     .objectName = "Edit2",
     .at = {0, 1, 2},
     // A modification that takes another client's name, on leaving the box or at the save,
     // gets the client's own name back.
     .flags = Required | InGrid | CheckedInModify,
     .unique = Unique::InOrganisation,
     .duplicateMessage = "该客户名称的资料已经存在，不能重复输入！"},
    {.column = "店名", .caption = "店名:", .objectName = "Edit10", .at = {1, 0}, .flags = InGrid},
    {.column = "联系人",
     .caption = "联系人:",
     .objectName = "Edit3",
     .at = {1, 1},
     .flags = Required | InGrid},
    {.column = "联系电话", .caption = "联系电话:", .objectName = "Edit4", .at = {1, 2}, .flags = InGrid},
    {.column = "手机号码", .caption = "手机号码:", .objectName = "Edit5", .at = {2, 0}, .flags = InGrid},
    {.column = "传真号码", .caption = "传真号码:", .objectName = "Edit7", .at = {2, 1}, .flags = InGrid},
    {.column = "电子邮箱", .caption = "电子邮箱:", .objectName = "Edit8", .at = {2, 2}, .flags = InGrid},
    {.column = "联系地址", .caption = "联系地址:", .objectName = "Edit6", .at = {3, 0, 3}, .flags = InGrid},
    {.column = "备注", .caption = "备注:", .objectName = "Edit9", .at = {4, 0, 3}, .flags = InGrid},
    {.column = "账号", .caption = "账  号:", .objectName = "Edit11", .at = {5, 0}, .flags = InGrid},
    {.column = "户名", .caption = "户  名:", .objectName = "Edit12", .at = {5, 1}, .flags = InGrid},
    {.column = "开户银行", .caption = "开户银行:", .objectName = "Edit13", .at = {5, 2}, .flags = InGrid},
};

// Only the 新建 save message gets its own text in this window.
const MessageText kMessages[] = {
    {&RecordMessages::newSaved, "新建信息保存成功!"},
};

// Each guard pairs a check with the text shown when that check refuses the delete.
const DeleteGuard kDeleteGuards[] = {
    {clientHasOrders, "该客户已经有订货单, 不能删除!"},
    {clientHasOpenReceivables, "该客户还有没有收完的应收款, 不能删除!"},
};

// KeyRule::OrganisationSequence with a six-digit .sequence makes 客户编号 a generated value, which is
// why its box is ReadOnlyText and not Required.
const RecordForm kForm = {
    .component = "Bas_InitClientForm",
    .caption = "客户信息管理",
    .table = "Bas_客户信息表",
    .key = "客户编号",
    .keyRule = KeyRule::OrganisationSequence,
    .fields = kFields,
    .log = {.onNew = "新建客户信息：客户编号：{客户编号} 客户名称：{客户名称}",
            .onModify = "修改客户信息：客户编号：{客户编号} 客户名称：{客户名称}",
            .deleteName = "客户名称"},
    .messages = kMessages,
    .sequence = {.digits = 6, .start = 200000},
    .searchBar = true,
    .deleteGuards = kDeleteGuards,
};

} // namespace

const RecordForm& Bas_InitClientForm::description()
{
    // This is a reference to a namespace-scope constant, valid for the whole run.
    return kForm;
}

Bas_InitClientForm::Bas_InitClientForm(QWidget* parent) : RecordEditForm(kForm, parent) {}

} // namespace masterdata
