#include "masterdata/Bas_InitAccountNoForm.h"

#include "core/services/Lookups.h"

namespace masterdata {

namespace {

using namespace core;

const char* const kAccountTypes[] = {"现金账户", "银行账户"};

const Field kFields[] = {
    // Receipts, payments and the journal find an account by its number alone, so a number
    // stands once in the whole database, not only in the organisation.
    {.column = "账户编号",
     .caption = "账户编号:",
     .objectName = "Edit1",
     .flags = Required | InGrid,
     .unique = Unique::Everywhere,
     .duplicateMessage = "该帐户编号已经设置过，不能重复定义！"},
    {.column = "账户名称",
     .caption = "账户名称:",
     .objectName = "Edit2",
     .at = {0, 1},
     .flags = Required | InGrid,
     .unique = Unique::InOrganisation,
     .duplicateMessage = "该帐户名称已经设置过，不能重复定义！否则不易分别"},
    {.column = "开户银行",
     .caption = "开户银行:",
     .objectName = "Edit3",
     .at = {1, 0, 2},
     .flags = Required | InGrid},
    {.column = "账户余额",
     .caption = "账户余额:",
     .objectName = "Edit4",
     .editor = Editor::Money,
     .at = {2, 0},
     .flags = InGrid},
    {.column = "账户类型",
     .caption = "账户类型:",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {2, 1},
     .flags = InGrid,
     .choices = kAccountTypes},
    // Several default cash accounts may exist; the one other windows take is the lowest number.
    {.column = "默认标志",
     .caption = "默认标志",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {3, 0},
     .flags = InGrid},
};

const MessageText kMessages[] = {
    {&RecordMessages::newSaved, "新建信息保存成功!"},
};

const DeleteGuard kDeleteGuards[] = {
    {accountHasBalance, "该帐户的余额不是0, 不能删除! 请先把余额转到其他帐户。"},
    {accountHasJournalRows, "该帐户已经有日记帐记录, 不能删除!"},
};

const RecordForm kForm = {
    .component = "Bas_InitAccountNoForm",
    .caption = "帐户信息设置",
    .table = "Bas_帐户信息表",
    .key = "账户编号",
    .fields = kFields,
    .log = {.onNew = "新建帐户信息；帐户编号：{账户编号} 账户名称：{账户名称}",
            .onModify = "修改帐户信息；帐户编号：{账户编号} 账户名称：{账户名称} 账户余额 = {账户余额}元.",
            .deleteName = "账户名称"},
    .messages = kMessages,
    .orderBy = "账户类型, 账户编号",
    .deleteGuards = kDeleteGuards,
};

} // namespace

const RecordForm& Bas_InitAccountNoForm::description()
{
    return kForm;
}

Bas_InitAccountNoForm::Bas_InitAccountNoForm(QWidget* parent) : RecordEditForm(kForm, parent) {}

} // namespace masterdata
