#include "orders/Pro_EnterOrderForm.h"

#include "core/ChooserBox.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "masterdata/PickLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace orders {

namespace {

using namespace core;

const char* const kGoodsTotal = "总货款额";
const char* const kRate = "收款比率";
const char* const kPrepayment = "预收款额";
const char* const kReceived = "已收金额";
const char* const kAccount = "收款帐号";

// The organisation's accounts; the number is stored.
const ChooserSource kAccounts = {
    .statement =
        "SELECT 账户编号, 账户名称, 账户类型  FROM Bas_帐户信息表 Where (机构编号=?) Order By 账户名称",
    .keyColumn = "账户编号",
    .text = "{账户名称}  {账户编号}  {账户类型}",
    .blankFirst = true,
};

const Field kHeader[] = {
    {.column = "订单编号", .caption = "订单编号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "填单日期",
     .caption = "填单日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    // A new order is due two days after it is taken.
    {.column = "交活日期",
     .caption = "交货日期:",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {0, 2},
     .initial = "2"},
    {.column = "客户编号",
     .caption = "客户名称:",
     .objectName = "Edit2",
     .editor = Editor::Lookup,
     .at = {1, 0},
     .flags = Required,
     .requiredMessage = "请选择供应商名称, 然后再进行保存!",
     .pick = &masterdata::clientList(),
     .pickTag = "订货单录入",
     .pickFills = "客户名称,店名",
     .beforeLines = "请先选择客户, 然后再输入加工信息!"},
    {.column = "店名",
     .caption = "店  名:",
     .objectName = "Edit3",
     .editor = Editor::ReadOnlyText,
     .at = {1, 1}},
    {.column = "付款方式",
     .caption = "付款方式:",
     .objectName = "Edit4",
     .at = {1, 2},
     .flags = KeepOnNew,
     .pick = &masterdata::dataDictList(),
     .pickTag = "订货单录入付款方式",
     .pickParameter = "付款方式设置",
     .pickFills = "付款方式=名称"},
    {.column = "总货款额",
     .caption = "总货款额:",
     .objectName = "Edit5",
     .editor = Editor::ReadOnlyText,
     .at = {2, 0},
     .totalOf = "金额"},
    {.column = "收款比率",
     .caption = "预付款比率(%):",
     .objectName = "Edit6",
     .at = {2, 1},
     .initial = "0.00"},
    {.column = "预收款额", .caption = "预收款额:", .objectName = "Edit7", .at = {2, 2}, .initial = "0.00"},
    {.column = "制单人", .caption = "制单人:", .objectName = "Edit8", .at = {3, 0}},
    // The account number is what is stored; the drop-down shows the account's name and type.
    {.column = "收款帐号",
     .caption = "收款帐号:",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {3, 1, 2},
     .flags = KeepOnNew,
     .chooser = &kAccounts},
    {.column = "备注", .caption = "备  注:", .objectName = "Edit9", .at = {4, 0, 3}},
    // The client's name and shop as they were when the order was taken.
    {.column = "客户名称", .caption = "客户名称:", .objectName = "Edit11", .flags = HiddenField},
    {.column = "已收金额", .caption = "已收金额:", .objectName = "Edit12", .flags = HiddenField},
    // Orders are settled in cash; the other kinds of the old drop-down were never offered.
    {.column = "结算方式",
     .caption = "结算类型:",
     .objectName = "ComboBox2",
     .flags = HiddenField,
     .initial = "现金"},
};

const LineColumn kLines[] = {
    {.column = "生产单号"},
    {.column = "制作内容",
     .title = "物料描述",
     .flags = Describes,
     .pick = &masterdata::materialInfoList(),
     .pickTag = "订货单录入制作内容",
     .pickFills = "制作内容=物料描述,规格尺寸=规格,单位,单价=参考销价,工艺6=物料编号,物料编号"},
    {.column = "规格尺寸", .flags = Hidden},
    {.column = "材料",
     .title = "部门",
     .pick = &masterdata::deptList(),
     .pickTag = "订货单录入部门",
     .pickFills = "材料=部门名称"},
    {.column = "单位"},
    {.column = "数量", .kind = LineKind::Quantity, .flags = Editable | Describes},
    {.column = "单价", .kind = LineKind::Money, .flags = Editable},
    {.column = "金额", .kind = LineKind::Money, .flags = Total, .formula = {"数量", "单价", 2}},
    {.column = "工艺1",
     .flags = Editable,
     .pick = &masterdata::dataDictList(),
     .pickTag = "订货单录入工艺_1",
     .pickParameter = "生产工艺设置",
     .pickFills = "工艺1=名称"},
    {.column = "工艺2",
     .flags = Editable,
     .pick = &masterdata::dataDictList(),
     .pickTag = "订货单录入工艺_2",
     .pickParameter = "生产工艺设置",
     .pickFills = "工艺2=名称"},
    {.column = "工艺3",
     .flags = Editable,
     .pick = &masterdata::dataDictList(),
     .pickTag = "订货单录入工艺_3",
     .pickParameter = "生产工艺设置",
     .pickFills = "工艺3=名称"},
    {.column = "备注", .flags = Editable},
    {.column = "工艺4", .flags = Hidden},
    {.column = "工艺5", .flags = Hidden},
    // The material picked: kept in 工艺6 as the order lines always have, and as 物料编号.
    {.column = "工艺6", .flags = Hidden},
    {.column = "物料编号", .flags = Hidden},
    {.column = "状态", .flags = Hidden},
};

const DocumentForm kOrder = {
    .component = "Pro_EnterOrderForm",
    .caption = "订货单录入",
    .prefix = "PA",
    .headerTable = "Pro_订货单主表",
    .numberColumn = "订单编号",
    .header = kHeader,
    .lineTable = "Pro_订货单子表",
    .lineKey = "序号",
    .lines = kLines,
    .dateColumn = "填单日期",
    .clerkColumn = "制单人",
};

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// A production-note number: the order number and the line's place, two digits up to 99.
QString noteNumber(const QString& order, int place)
{
    return order + QLatin1Char('-') + QStringLiteral("%1").arg(place, 2, 10, QLatin1Char('0'));
}

} // namespace

const DocumentForm& Pro_EnterOrderForm::description()
{
    return kOrder;
}

Pro_EnterOrderForm::Pro_EnterOrderForm(QWidget* parent) : DocumentEntryForm(kOrder, parent)
{
    m_messages.noLines = QStringLiteral("请选择对应的采购物料信息再进行保存!");
    m_messages.saved = QStringLiteral("客户订货单保存成功, 请通过审批确保正确再生成生产单!");

    for (const char* column : {kGoodsTotal, kRate, kPrepayment})
        edit(column)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    checkOnLeaving(edit(kRate));
    checkOnLeaving(edit(kPrepayment));
    connect(edit(kRate), &QLineEdit::textEdited, this, &Pro_EnterOrderForm::recomputePrepayment);
    // The money received at entry is the prepayment.
    connect(edit(kPrepayment), &QLineEdit::textChanged, this,
            [this](const QString& text) { edit(kReceived)->setText(text); });
    connect(lines(), &LinesModel::totalsChanged, this, &Pro_EnterOrderForm::recomputePrepayment);
    connect(lines(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    numberNewLine(row);
            });
    // The twelve columns fit the window: the numbers and short texts narrow, the notes wide.
    lineGrid()->horizontalHeader()->setDefaultSectionSize(64);
    lineGrid()->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [column, width] : {std::pair{"生产单号", 128},
                                        {"制作内容", 150},
                                        {"材料", 76},
                                        {"单位", 44},
                                        {"金额", 76},
                                        {"备注", 120}})
        lineGrid()->setColumnWidth(lines()->columnOf(QString::fromUtf8(column)), width);
    headerReset();
}

QComboBox* Pro_EnterOrderForm::accountBox() const
{
    return qobject_cast<QComboBox*>(box(kAccount));
}

QLineEdit* Pro_EnterOrderForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

double Pro_EnterOrderForm::amount(const char* column) const
{
    return edit(column)->text().toDouble();
}

void Pro_EnterOrderForm::setAmount(const char* column, double value)
{
    edit(column)->setText(money(roundTo(value, 2)));
}

void Pro_EnterOrderForm::headerReset()
{
    // The window without an order shows today and a delivery three days on.
    if (!entering()) {
        findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->setDate(Clock::today());
        findChild<QDateEdit*>(QStringLiteral("DateEdit2"))->setDate(Clock::today().addDays(3));
    }
}

void Pro_EnterOrderForm::numberNewLine(int row)
{
    if (entering())
        lines()->setValue(row, QStringLiteral("生产单号"), noteNumber(documentNumber(), row + 1));
}

void Pro_EnterOrderForm::numberLines(const QString& number)
{
    // Only described lines take a place; one without a quantity keeps its place though it is
    // not stored, so the stored lines may show a gap (01, 03).
    int place = 0;
    LinesModel* m = lines();
    for (int r = 0; r < m->rowCount(); ++r) {
        m->setValue(r, QStringLiteral("状态"), QStringLiteral("没有"));
        if (!m->value(r, QStringLiteral("制作内容")).toString().isEmpty())
            m->setValue(r, QStringLiteral("生产单号"), noteNumber(number, ++place));
    }
}

void Pro_EnterOrderForm::recomputePrepayment()
{
    if (!entering())
        return;
    setAmount(kPrepayment, amount(kGoodsTotal) * amount(kRate) / 100);
}

bool Pro_EnterOrderForm::checkBox(QWidget* box)
{
    if (!entering() || (box != edit(kRate) && box != edit(kPrepayment)))
        return true;
    // A negative prepayment would raise no receivable at approval and book money paid out as
    // money received: neither it nor a negative rate is taken.
    if (box == edit(kRate) && amount(kRate) < 0) {
        showMessage(QStringLiteral("预付款比率不能小于0，请重新填写！"));
        setAmount(kRate, 0);
        recomputePrepayment();
        box->setFocus();
        return false;
    }
    if (box == edit(kPrepayment) && amount(kPrepayment) < 0) {
        showMessage(QStringLiteral("预收款额不能小于0，请重新填写！"));
        setAmount(kPrepayment, 0);
        box->setFocus();
        return false;
    }
    if (box == edit(kPrepayment) && amount(kPrepayment) > amount(kGoodsTotal)) {
        showMessage(QStringLiteral("您填写的预收金额大于单据总金额，不合理，请重新填写！"));
        setAmount(kPrepayment, 0);
        box->setFocus();
        return false;
    }
    // the figure as the box shows figures
    const char* column = box == edit(kRate) ? kRate : kPrepayment;
    setAmount(column, amount(column));
    return true;
}

bool Pro_EnterOrderForm::validateHeader()
{
    if (!DocumentEntryForm::validateHeader())
        return false;
    // The prepayment as approval will book it: never negative, never above the goods total.
    for (QLineEdit* b : {edit(kRate), edit(kPrepayment)})
        if (!checkBox(b))
            return false;
    if (boxText(box(kAccount)).isEmpty() && amount(kPrepayment) > 0) {
        showMessage(QStringLiteral("您填写的单据有预收款, 请选择收款的帐号, 已便记录收款记录!"));
        box(kAccount)->setFocus();
        return false;
    }
    return true;
}

} // namespace orders
