#include "orders/OrderForm.h"

#include "core/ChooserBox.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/print/CapitalAmount.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/Rounding.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <utility>

namespace orders {

using namespace core;

const OrderTags kEntryTags = {"订货单录入",
                              "订货单录入付款方式",
                              "订货单录入制作内容",
                              "订货单录入部门",
                              {"订货单录入工艺_1", "订货单录入工艺_2", "订货单录入工艺_3"}};
const OrderTags kEditTags = {"订货单修改",
                             "订货单修改付款方式",
                             "订货单修改制作内容",
                             "订货单修改部门",
                             {"订货单修改工艺_1", "订货单修改工艺_2", "订货单修改工艺_3"}};

namespace {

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

std::vector<Field> orderHeader(const OrderTags& tags, bool withFlags)
{
    std::vector<Field> header = {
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
         .pickTag = tags.client,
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
         .pickTag = tags.payment,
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
        {.column = "预收款额",
         .caption = "预收款额:",
         .objectName = "Edit7",
         .at = {2, 2},
         .initial = "0.00"},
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
    if (withFlags) {
        header.push_back({.column = "审批标志",
                          .caption = "审核标志",
                          .objectName = "CheckBox1",
                          .editor = Editor::Flag,
                          .at = {5, 0},
                          .flags = NotWritten});
        header.push_back({.column = "生成标志",
                          .caption = "生成标志",
                          .objectName = "CheckBox2",
                          .editor = Editor::Flag,
                          .at = {5, 1},
                          .flags = NotWritten});
        header.push_back({.column = "完成标志",
                          .caption = "完成标志",
                          .objectName = "CheckBox3",
                          .editor = Editor::Flag,
                          .at = {5, 2},
                          .flags = NotWritten});
    }
    return header;
}

std::vector<LineColumn> orderLines(const OrderTags& tags, bool typedProcesses)
{
    const unsigned process = typedProcesses ? unsigned(Editable) : 0u;
    std::vector<LineColumn> lines = {
        {.column = "生产单号"},
        {.column = "制作内容",
         .title = "物料描述",
         .flags = Describes,
         .pick = &masterdata::materialInfoList(),
         .pickTag = tags.material,
         .pickFills = "制作内容=物料描述,规格尺寸=规格,单位,单价=参考销价,工艺6=物料编号,物料编号"},
        {.column = "规格尺寸", .flags = Hidden},
        {.column = "材料",
         .title = "部门",
         .pick = &masterdata::deptList(),
         .pickTag = tags.department,
         .pickFills = "材料=部门名称"},
        {.column = "单位"},
        {.column = "数量", .kind = LineKind::Quantity, .flags = Editable | Describes},
        {.column = "单价", .kind = LineKind::Money, .flags = Editable},
        {.column = "金额", .kind = LineKind::Money, .flags = Total, .formula = {"数量", "单价", 2}},
    };
    static const char* const processColumns[] = {"工艺1", "工艺2", "工艺3"};
    static const char* const processFills[] = {"工艺1=名称", "工艺2=名称", "工艺3=名称"};
    for (int i = 0; i < 3; ++i)
        lines.push_back({.column = processColumns[i],
                         .flags = process,
                         .pick = &masterdata::dataDictList(),
                         .pickTag = tags.techniques[i],
                         .pickParameter = "生产工艺设置",
                         .pickFills = processFills[i]});
    for (LineColumn column : std::initializer_list<LineColumn>{
             {.column = "备注", .flags = Editable},
             {.column = "工艺4", .flags = Hidden},
             {.column = "工艺5", .flags = Hidden},
             // The material picked: kept in 工艺6 as the order lines always have, and as 物料编号.
             {.column = "工艺6", .flags = Hidden},
             {.column = "物料编号", .flags = Hidden},
             {.column = "状态", .flags = Hidden},
         })
        lines.push_back(column);
    return lines;
}

OrderForm::OrderForm(const DocumentForm& form, QWidget* parent) : DocumentEntryForm(form, parent)
{
    m_messages.noLines = QStringLiteral("请选择对应的采购物料信息再进行保存!");
    for (const char* column : {kGoodsTotal, kRate, kPrepayment})
        edit(column)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    checkOnLeaving(edit(kRate));
    checkOnLeaving(edit(kPrepayment));
    connect(edit(kRate), &QLineEdit::textEdited, this, &OrderForm::recomputePrepayment);
    // The money received before approval is the prepayment.
    connect(edit(kPrepayment), &QLineEdit::textChanged, this,
            [this](const QString& text) { edit(kReceived)->setText(text); });
    // A changed total asks its share again; lines loaded or cleared are no change, so an order
    // opened for editing keeps the prepayment it was stored with.
    connect(lines(), &QAbstractItemModel::modelReset, this, [this] {
        m_reset = true;
        // A stored order's amounts as the boxes show amounts, two decimals.
        for (const char* column : {kRate, kPrepayment, kReceived})
            if (!edit(column)->text().isEmpty())
                setAmount(column, amount(column));
    });
    connect(lines(), &LinesModel::totalsChanged, this, [this] {
        if (!std::exchange(m_reset, false))
            recomputePrepayment();
    });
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
}

QComboBox* OrderForm::accountBox() const
{
    return qobject_cast<QComboBox*>(box(kAccount));
}

QLineEdit* OrderForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

double OrderForm::amount(const char* column) const
{
    return edit(column)->text().toDouble();
}

void OrderForm::setAmount(const char* column, double value)
{
    edit(column)->setText(money(roundTo(value, 2)));
}

void OrderForm::numberNewLine(int row)
{
    if (changing())
        lines()->setValue(row, QStringLiteral("生产单号"), noteNumber(documentNumber(), row + 1));
}

void OrderForm::numberLines(const QString& number)
{
    // Only described lines take a place; one without a quantity keeps its place though it is
    // not stored, so the stored lines may show a gap (01, 03).
    // The columns are found once: a save numbers every line of the order.
    int place = 0;
    LinesModel* m = lines();
    const int state = m->columnOf(QStringLiteral("状态"));
    const int content = m->columnOf(QStringLiteral("制作内容"));
    const int note = m->columnOf(QStringLiteral("生产单号"));
    const QString none = QStringLiteral("没有");
    for (int r = 0; r < m->rowCount(); ++r) {
        m->setValueAt(r, state, none);
        if (!m->valueAt(r, content).toString().isEmpty())
            m->setValueAt(r, note, noteNumber(number, ++place));
    }
}

void OrderForm::recomputePrepayment()
{
    if (!changing())
        return;
    setAmount(kPrepayment, amount(kGoodsTotal) * amount(kRate) / 100);
}

bool OrderForm::checkBox(QWidget* box)
{
    if (!changing() || (box != edit(kRate) && box != edit(kPrepayment)))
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

bool OrderForm::validateHeader()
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

QWidget* OrderForm::printOrder()
{
    if (!checkRight(QStringLiteral("打印")))
        return nullptr;
    const QString number = documentNumber();
    // What is printed is what is stored, and only once approved: the state is read again,
    // another workstation may have approved the order since it was shown.
    db::RowSet stored;
    try {
        stored = connection().query(
            QStringLiteral("Select 审批标志, 总货款额 From Pro_订货单主表 Where (订单编号=?)"), {number});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打印订货单"));
        return nullptr;
    }
    if (number.isEmpty() || stored.isEmpty() || !stored.field(0, QStringLiteral("审批标志")).asBoolean()) {
        showMessage(m_notApprovedForPrint);
        return nullptr;
    }
    const double total = roundTo(stored.field(0, QStringLiteral("总货款额")).asFloat(), 2);
    print::Fill fill;
    fill.texts = {{QStringLiteral("Memo183"), QStringLiteral("￥") + money(total)},
                  {QStringLiteral("Memo180"), QStringLiteral("人民币大写:") + print::capitalAmount(total)}};
    const QString key = db::quote(number);
    // The header with the organisation's name for the title; the lines in the order entered.
    return print::printFixed(
        connection(), QStringLiteral("订货单A4"),
        QStringLiteral("Select Pro_订货单主表.*, Bas_机构信息表.机构名称 From Pro_订货单主表 "
                       "LEFT OUTER JOIN Bas_机构信息表 ON Pro_订货单主表.机构编号 = Bas_机构信息表.机构编号 "
                       "Where (Pro_订货单主表.订单编号 = %1)")
            .arg(key),
        QStringLiteral("Select * From Pro_订货单子表  Where (订单编号 = %1) Order By 序号").arg(key), fill,
        this);
}

} // namespace orders
