#include "masterdata/Bas_InitDataDictForm.h"

namespace masterdata {

namespace {

using namespace core;

// A new value is unique within its category and organisation only: the same name may stand
// in two categories and in two organisations. A modification is not checked: renaming a value
// to one its category holds already is accepted, and both stay.
const Field kFields[] = {
    {.column = "名称",
     .caption = "项目名称:",
     .objectName = "Edit1",
     .flags = Required | InGrid,
     .unique = Unique::NewInOrganisation,
     .duplicateMessage = "该项目名称已经设置过, 无需复设置!"},
};

const MessageText kMessages[] = {
    {&RecordMessages::newWhileNew, "您已经新建了一条记录, 请先完成该记录后再进行新建!"},
    {&RecordMessages::newWhileModify, "您正在修改一条记录, 请先完成该次修改后再进行新建!"},
    {&RecordMessages::modifyWhileNew, "您正在新建一条记录, 请先完成该记录再进行修改!"},
    // 修改 while modifying takes up the newly selected value instead.
    {&RecordMessages::modifyWhileModify, ""},
    {&RecordMessages::nothingToModify, "没有可以修改的记录, 请先录入资料然后再进行修改!"},
    // An empty name: a new value and a modification word it differently, the new one with a
    // word short, as users know it.
    {&RecordMessages::required, "请输入项目名称, 这是必填项!"},
    {&RecordMessages::requiredOnNew, "请项目名称, 这是必填项!"},
    {&RecordMessages::newSaved, "数据信息保存成功!"},
    {&RecordMessages::modifySaved, "数据信息保存成功!"},
};

const ToolItem kTools[] = {
    {.objectName = "ToolButton6", .caption = "撤消"},
    {.objectName = "ToolButton7", .caption = " 关闭 "},
};

const RecordForm kForm = {
    .component = "Bas_InitDataDictForm",
    .caption = "数据字典",
    .table = "Bas_数据字典表",
    .key = "序号",
    .fields = kFields,
    .log = {.onNew = "新建 {项目} 信息,  名称: {名称}",
            .onModify = "修改{项目}信息, 名称: {名称}",
            .deleteName = "名称"},
    .messages = kMessages,
    .tools = kTools,
    .gridHint = "这是数据记录表，在表中可用CTRL+F进行查询！",
    .subsetColumn = "项目",
};

} // namespace

const RecordForm& Bas_InitDataDictForm::description()
{
    return kForm;
}

Bas_InitDataDictForm::Bas_InitDataDictForm(QWidget* parent) : RecordEditForm(kForm, parent) {}

void Bas_InitDataDictForm::applyExtras(const QVariantMap& extras)
{
    RecordEditForm::applyExtras(extras);
    if (extras.contains(QStringLiteral("category")))
        setCategory(extras.value(QStringLiteral("category")).toString());
}

void Bas_InitDataDictForm::setCategory(const QString& category)
{
    if (category.isEmpty())
        return;
    setWindowTitle(category);
    // A value half typed for the category on show would otherwise be saved into the one
    // chosen now: switching is reopening, which drops unsaved input as closing does.
    if (category != subset())
        cancelEdit();
    setSubset(category);
}

} // namespace masterdata
