#include "masterdata/Bas_InitOrganInfoForm.h"

#include "core/MessageService.h"
#include "core/services/Organisations.h"
#include "db/Connection.h"

namespace masterdata {

namespace {

using namespace core;

const Field kFields[] = {
    // Two digits, as the message says: the number leads every warehouse, department and user
    // number of the organisation (1801, 180001), so anything else breaks them. An empty box is
    // left to the required check of the save.
    {.column = "机构编号",
     .caption = "机构编号:",
     .objectName = "Edit1",
     .flags = Required | InGrid,
     .unique = Unique::Everywhere,
     .duplicateMessage = "您输入的机构编号已经被使用，请使用其他的机构编号！",
     .pattern = "(?:[0-9]{2})?",
     .patternMessage = "您输入的机构编号不正确，机构编号为两位的任意的数字！"},
    {.column = "机构名称",
     .caption = "机构名称:",
     .objectName = "Edit2",
     .at = {0, 1},
     .flags = Required | InGrid,
     .unique = Unique::Everywhere,
     .duplicateMessage = "该机构在系统中已经被定义过，不能存在相同机构名称的记录！"},
    {.column = "联系电话", .caption = "联系电话:", .objectName = "Edit3", .at = {1, 0}, .flags = InGrid},
    {.column = "投诉电话", .caption = "投诉电话:", .objectName = "Edit4", .at = {1, 1}, .flags = InGrid},
};

const RecordForm kForm = {
    .component = "Bas_InitOrganInfoForm",
    .caption = "机构信息设置",
    .table = "Bas_机构信息表",
    .key = "机构编号",
    .scope = Scope::OrganisationItself,
    .fields = kFields,
    .log = {.onNew = "新建机构信息，机构编号：{机构编号}机构名称：{机构名称}",
            .onModify = "修改机构信息，机构编号：{机构编号} 改机构名称为：{机构名称}",
            .deleteName = "机构名称"},
};

} // namespace

const RecordForm& Bas_InitOrganInfoForm::description()
{
    return kForm;
}

Bas_InitOrganInfoForm::Bas_InitOrganInfoForm(QWidget* parent) : RecordEditForm(kForm, parent)
{
    box("机构编号")->setInputMethodHints(Qt::ImhDigitsOnly);
}

bool Bas_InitOrganInfoForm::mayDelete(const QString& key)
{
    if (key == QLatin1String(kFirstOrganisation)) {
        core::showMessage(QStringLiteral("不能删除该机构内容!"));
        return false;
    }
    return true;
}

void Bas_InitOrganInfoForm::writeNew(db::Connection& connection)
{
    RecordEditForm::writeNew(connection);
    // Every organisation needs its business-process control row and starting dictionary;
    // they are written with it or not at all.
    core::addOrganisationRows(connection, boxText(box("机构编号")));
}

} // namespace masterdata
