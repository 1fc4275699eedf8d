#include "masterdata/Bas_InitMaterInfoForm.h"

#include "core/ChooserBox.h"
#include "core/LookupBox.h"
#include "core/services/Materials.h"
#include "masterdata/PickLists.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace masterdata {

namespace {

using namespace core;

// The organisation's units, as the dictionary holds them; a unit not yet there may be typed.
const ChooserSource kUnits = {.category = "计量单位设置"};

const char* const kMaterialTypes[] = {"材料纸", "PS版", "菲林", "成品"};

const Field kFields[] = {
    {.column = "类别编号",
     .caption = "物料类别:",
     .objectName = "RzButtonEdit1",
     .editor = Editor::Lookup,
     .flags = Required | NewOnly,
     .requiredMessage = "该项为必填项，请填入类别再进行保存！",
     .pick = &materSortList()},
    {.column = "物料编号",
     .objectName = "NumberLabel",
     .editor = Editor::NumberLabel,
     .at = {0, 1},
     .flags = Required | InGrid,
     .requiredMessage = "请选择物料类别生成新的物料编号后，再进行保存！"},
    {.column = "物料描述",
     .caption = "物料描述:",
     .objectName = "Edit1",
     .at = {1, 0, 2},
     .flags = Required | InGrid,
     .unique = Unique::InOrganisation,
     .requiredMessage = "该项是必填项，请填入物料名称描述再进行保存！",
     .duplicateMessage = "该物料描述已要被定义过，无需重复定义！"},
    {.column = "规格", .caption = "物料规格:", .objectName = "Edit2", .at = {2, 0}, .flags = InGrid},
    {.column = "库存单位",
     .caption = "库存单位:",
     .objectName = "ComboBox1",
     .editor = Editor::DropDown,
     .at = {2, 1},
     .flags = Required,
     .requiredMessage = "该项是必填项，请填入库存单位再进行保存！",
     .chooser = &kUnits},
    {.column = "仓库编号",
     .caption = "存贮仓库:",
     .objectName = "RzButtonEdit2",
     .editor = Editor::Lookup,
     .at = {3, 0},
     .flags = Required,
     .requiredMessage = "该项是必填项，请填入存贮仓库再进行保存！",
     .pick = &libBoxList()},
    {.column = "客户编号",
     .caption = "客户名称:",
     .objectName = "RzButtonEdit3",
     .editor = Editor::Lookup,
     .at = {3, 1},
     .flags = NewOnly,
     .pick = &clientList()},
    {.column = "最高存量",
     .caption = "最高库存量:",
     .objectName = "RzNumericEdit1",
     .editor = Editor::Number,
     .at = {4, 0},
     .format = Format::Integer,
     .initial = "5000"},
    {.column = "最低存量",
     .caption = "最低库存量:",
     .objectName = "RzNumericEdit2",
     .editor = Editor::Number,
     .at = {4, 1},
     .format = Format::Integer,
     .initial = "0"},
    {.column = "参考销价",
     .caption = "参考销售价:",
     .objectName = "RzNumericEdit3",
     .editor = Editor::Number,
     .at = {5, 0},
     .format = Format::Money,
     .initial = "1"},
    {.column = "最低销价",
     .caption = "最低销售价:",
     .objectName = "RzNumericEdit4",
     .editor = Editor::Number,
     .at = {5, 1},
     .format = Format::Money,
     .initial = "1"},
    {.column = "采购单位",
     .caption = "采购单位:",
     .objectName = "ComboBox2",
     .editor = Editor::DropDown,
     .at = {6, 0},
     .chooser = &kUnits},
    {.column = "采购换算",
     .caption = "采购换算:",
     .objectName = "RzNumericEdit5",
     .editor = Editor::Number,
     .at = {6, 1},
     .format = Format::Integer,
     .initial = "1"},
    {.column = "条形码", .caption = "条形码:", .objectName = "Edit3", .at = {7, 0}},
    {.column = "备注", .caption = "备注:", .objectName = "Edit4", .at = {7, 1}},
    // Kept with the material though not shown: 单位 always equals the stock unit; the sales
    // unit and conversion and the material type are read by other windows.
    {.column = "单位", .objectName = "UnitBox", .flags = HiddenField},
    {.column = "销售单位",
     .objectName = "ComboBox3",
     .editor = Editor::DropDown,
     .flags = HiddenField,
     .chooser = &kUnits},
    {.column = "销售换算",
     .objectName = "RzNumericEdit6",
     .editor = Editor::Number,
     .flags = HiddenField,
     .format = Format::Integer,
     .initial = "1"},
    {.column = "物料类型",
     .objectName = "ComboBox4",
     .editor = Editor::Choice,
     .flags = HiddenField,
     .initial = "材料纸",
     .choices = kMaterialTypes},
};

const GridColumn kCategoryColumns[] = {{"类别名称"}};

const ReferenceList kCategories = {
    .objectName = "DBGrid2",
    .statement = "Select 类别编号, 类别名称 From Bas_物料类别表 Where (机构编号=?)",
    .key = "类别编号",
    .columns = kCategoryColumns,
    .hint = "这是物料类别表，仅供选择物料类别时参考！",
    .accessibleName = "物料类别",
};

// A material that holds stock or has been moved stays: deleting it would make stock value
// vanish and leave movement rows of no material.
const DeleteGuard kDeleteGuards[] = {
    {.refuses = nullptr, .refusal = nullptr, .refusalOf = materialDeleteRefusal}};

const MessageText kMessages[] = {{&RecordMessages::modifySaved, "修改信息保存成功!"}};

const RecordForm kForm = {
    .component = "Bas_InitMaterInfoForm",
    .caption = "物料信息设置",
    .table = "Bas_物料信息表",
    .key = "物料编号",
    .keyRule = KeyRule::Drawn,
    .fields = kFields,
    .log = {.onNew = "新建物料信息，物料编号：{物料编号} 物料描述：{物料描述}",
            .onModify = "修改物料信息，物料编号：{物料编号}",
            .deleteName = "物料描述"},
    .messages = kMessages,
    .deleteGuards = kDeleteGuards,
    .reference = &kCategories,
};

// Leaving one of these with exactly 0 makes it 1: a conversion of 0 would turn every purchase
// quantity into nothing.
const char* const kNeverZero[] = {"采购换算", "销售换算", "最高存量", "最低存量", "参考销价", "最低销价"};

} // namespace

const RecordForm& Bas_InitMaterInfoForm::description()
{
    return kForm;
}

Bas_InitMaterInfoForm::Bas_InitMaterInfoForm(QWidget* parent) : RecordEditForm(kForm, parent)
{
    auto* number = qobject_cast<QLabel*>(box("物料编号"));
    number->setStyleSheet(
        QStringLiteral("QLabel { color: red; font-weight: bold; text-decoration: underline; }"));
    qobject_cast<QLineEdit*>(box("物料描述"))->setMaxLength(100);
    // The purchase unit follows the stock unit and its conversion stays 1.
    box("采购单位")->setEnabled(false);
    box("采购换算")->setEnabled(false);
    auto* stockUnit = qobject_cast<QComboBox*>(box("库存单位"));
    const auto followUnit = [this](const QString& unit) { setBoxText(box("采购单位"), unit); };
    connect(stockUnit, &QComboBox::currentTextChanged, this, followUnit);
    connect(stockUnit, &QComboBox::editTextChanged, this, followUnit);
    for (const char* column : kNeverZero) {
        auto* figure = qobject_cast<QDoubleSpinBox*>(box(column));
        connect(figure, &QDoubleSpinBox::editingFinished, figure, [figure] {
            if (figure->value() == 0)
                figure->setValue(1);
        });
    }
    // A new material's number comes with its category; a category taken back (Delete) takes
    // the number with it.
    connect(qobject_cast<LookupBox*>(box("类别编号")), &LookupBox::picked, this,
            &Bas_InitMaterInfoForm::categoryChanged);
}

void Bas_InitMaterInfoForm::categoryChanged()
{
    if (state() == State::New)
        regenerateKey();
}

QString Bas_InitMaterInfoForm::drawKey(db::Connection& connection) const
{
    const QString category = boxText(box("类别编号")).trimmed();
    return category.isEmpty() ? QString() : newMaterialNumber(connection, category);
}

void Bas_InitMaterInfoForm::unitFollowsStockUnit()
{
    setBoxText(box("单位"), boxText(box("库存单位")));
}

void Bas_InitMaterInfoForm::writeNew(db::Connection& connection)
{
    unitFollowsStockUnit();
    RecordEditForm::writeNew(connection);
}

bool Bas_InitMaterInfoForm::writeModified(db::Connection& connection, const QString& key)
{
    unitFollowsStockUnit();
    if (!RecordEditForm::writeModified(connection, key))
        return false;
    // In the same transaction: a material never stands in one warehouse while its stock row
    // says another.
    keepStockRowInStep(connection, organisation(), key, boxText(box("仓库编号")),
                       qobject_cast<QDoubleSpinBox*>(box("最高存量"))->value(),
                       qobject_cast<QDoubleSpinBox*>(box("最低存量"))->value());
    return true;
}

int Bas_InitMaterInfoForm::removeRecord(db::Connection& connection, const QString& key)
{
    // The stock row goes with its material, in the delete's transaction.
    removeStockRow(connection, organisation(), key);
    return RecordEditForm::removeRecord(connection, key);
}

} // namespace masterdata
