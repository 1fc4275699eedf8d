#include "finance/Cas_EnterPayMemoryForm.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "finance/MoneyMemo.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>

namespace finance {

namespace {

using namespace core;

const char* const kAccount = "账号";
const char* const kAmount = "付款金额";
const char* const kPayee = "收款人";
const char* const kPayeeAccount = "收款人账号";
const char* const kSummary = "款项摘要";
const char* const kLinePaid = "支付金额";
const char* const kKind = "款项类别";
const char* const kWithdraw = "提取现金";
const char* const kGoods = "应付货款";
const char* const kExpense = "支付费用";

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const ChooserSource kAccounts = {
    .statement =
        "Select 账户编号, 账户名称, 账户类型 From Bas_帐户信息表 Where (机构编号=?) Order By 账户编号",
    .keyColumn = "账户编号",
    .text = "{账户名称}  {账户编号}  {账户类型}",
    .blankFirst = true,
};

const Field kHeader[] = {
    {.column = "付款单号", .caption = "付款单号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    // First of the boxes the user types in: 新建 puts the cursor here.
    {.column = "付款金额",
     .caption = "支付金额:",
     .objectName = "Edit2",
     .editor = Editor::Money,
     .at = {1, 2},
     .initial = "0.00"},
    {.column = "日期",
     .caption = "日    期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "账号",
     .caption = "支付账号:",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {1, 0, 2},
     .flags = KeepOnNew,
     .chooser = &kAccounts},
    // The payee's provider number is the box's key; an account picked as payee, or the cash
    // account of "提取现金", changes only the name it shows.
    {.column = "单位编号",
     .caption = "收 款 人:",
     .objectName = "Edit3",
     .editor = Editor::Lookup,
     .at = {2, 0},
     .pick = &masterdata::providerList(),
     .pickTag = "付款单录入",
     .pickFills = "收款人=供应商名称,收款人账号=帐号"},
    {.column = "收款人账号",
     .caption = "收款账号:",
     .objectName = "Edit4",
     .at = {2, 1},
     .pick = &masterdata::bankCodeList(),
     .pickTag = "付款单录入",
     .pickFills = "收款人账号=账户编号,收款人=账户名称"},
    {.column = "款项类别",
     .caption = "支付类别:",
     .objectName = "支付类别",
     .editor = Editor::DropDown,
     .at = {2, 2},
     .flags = KeepOnNew,
     .initial = "应付货款"},
    {.column = "款项摘要",
     .caption = "款项摘要:",
     .objectName = "Edit5",
     .at = {3, 0, 2},
     .pick = &masterdata::dataDictList(),
     .pickTag = "付款单录入_摘要",
     .pickParameter = "款项摘要设置",
     .pickFills = "款项摘要=名称"},
    {.column = "制单人",
     .caption = "制 单 人:",
     .objectName = "Edit6",
     .editor = Editor::ReadOnlyText,
     .at = {3, 2}},
    {.column = "收款人", .caption = "收款人:", .objectName = "Edit8", .flags = HiddenField},
    // "现金" or "转帐" as stored, after the account chosen; the radio buttons show it.
    {.column = "付款类型",
     .caption = "付款类型:",
     .objectName = "Edit9",
     .flags = HiddenField,
     .initial = "现金"},
    {.column = "复核人", .caption = "复核人:", .objectName = "Edit10", .flags = HiddenField},
};

// The payables settled, one line each, as picked; only the amount and the remark are typed.
// A line without a payable or without an amount is not stored. Each line carries the
// payment's kind of money.
const LineColumn kLines[] = {
    {.column = "对应单号", .flags = Describes},
    {.column = "入库单号"},
    {.column = "单据金额", .kind = LineKind::Money, .flags = Total},
    {.column = "支付金额", .kind = LineKind::Money, .flags = Editable | Total | Describes},
    {.column = "备注", .flags = Editable},
    {.column = "单据类型", .flags = Hidden},
    {.column = "款项类别", .flags = Hidden},
};

const DocumentForm kPayment = {
    .component = "Cas_EnterPayMemoryForm",
    .caption = "付款单录入",
    .prefix = "PM",
    .headerTable = "Cas_付款单主表",
    .numberColumn = "付款单号",
    .header = kHeader,
    .lineTable = "Cas_付款单子表",
    .lineKey = "序号",
    .lines = kLines,
    .dateColumn = "日期",
    .clerkColumn = "制单人",
    .logOnNew = "录入付款单，付款单号是：{付款单号}",
};

// The stored payment, shown: the same header and goods lines, nothing editable.
const DocumentForm kView = {
    .component = "Cas_ShowPayMemoryForm",
    .caption = "付款单查看",
    .prefix = "PM",
    .headerTable = "Cas_付款单主表",
    .numberColumn = "付款单号",
    .header = kHeader,
    .lineTable = "Cas_付款单子表",
    .lineKey = "序号",
    .lines = kLines,
};

// The expense items paid, typed or picked from the dictionary, each with the production note
// it was spent on. A line is stored while it names an item and holds an amount; it carries
// the organisation, as the payment does.
const LineColumn kExpenseLines[] = {
    {.column = "费用名称",
     .flags = Editable | Describes,
     .pick = &masterdata::dataDictList(),
     .pickTag = "付款单录入_费用",
     .pickParameter = "费用信息设置",
     .pickFills = "费用名称=名称"},
    {.column = "生产单号", .flags = Editable},
    {.column = "金额", .kind = LineKind::Money, .flags = Editable | Total | Describes},
    {.column = "备注", .flags = Editable},
    {.column = "机构编号", .flags = Hidden},
};

// The expense lines have no key of their own: a saved payment is never changed, so they are
// only ever appended.
const DocumentForm kExpensePayment = {
    .component = "Cas_EnterExpensePayForm",
    .caption = "费用付款录入",
    .prefix = "PM",
    .headerTable = "Cas_付款单主表",
    .numberColumn = "付款单号",
    .header = kHeader,
    .lineTable = "Cas_费用付款子表",
    .lineKey = "",
    .lines = kExpenseLines,
    .dateColumn = "日期",
    .clerkColumn = "制单人",
    .logOnNew = "录入付款单，付款单号是：{付款单号}",
};

// What is still open on a payable, to the cent: offered as the line's document and paid amount.
QHash<QString, QVariant> openPayable(const db::RowSet& payables, int row)
{
    const double open = roundTo(
        payables.field(row, s("单据金额")).asFloat() - payables.field(row, s("已付金额")).asFloat(), 2);
    return {{s("单据金额"), open}, {s("支付金额"), open}};
}

const LineSource kPayables = {
    .list = &masterdata::payOutList(),
    .tag = "付款单录入",
    .fills = "对应单号,入库单号",
    .lookup = openPayable,
};

const MoneyMemoForm::Names kNames = {
    .number = "付款单号",
    .amount = "付款金额",
    .party = "收款人",
    .partyAccount = "收款人账号",
    .payKind = "付款类型",
    .lineAmount = "支付金额",
    .tag = "付款单录入",
    .ownCash = "提取现金",
    .picked = "该应付款已经选择过! 不能重复选择!!",
    .amountFirst = "请先输入付款金额, 然后再进行对应的单据!",
    .partyFirst = "请选择收款人后再选择其名下的单据!",
    .transferText = "转账",
    .payKindCaption = "支付类型:",
    .kinds = {"应付货款", "预付货款", "其他付款", "支付费用", "提取现金"},
};

} // namespace

const DocumentForm& Cas_EnterPayMemoryForm::description()
{
    return kPayment;
}

const DocumentForm& Cas_EnterPayMemoryForm::viewDescription()
{
    return kView;
}

Cas_EnterPayMemoryForm::Cas_EnterPayMemoryForm(QWidget* parent) : Cas_EnterPayMemoryForm(kPayment, parent) {}

Cas_EnterPayMemoryForm::Cas_EnterPayMemoryForm(const DocumentForm& form, QWidget* parent)
    : MoneyMemoForm(form, kNames, parent)
{
    m_messages.noLines = QStringLiteral("付款单没有选择对应的采购单");
    m_messages.saved = QStringLiteral("付款单保存成功，并已记入对应的日记帐！");
    // The menu opens the window on its goods payment: the expense switch unticked, the goods
    // panel shown and the expense panel hidden. Expense payments have a window of their own
    // (its own right, its own lines), which ticks the switch; it stays out of sight and the
    // two panels hold nothing of their own.
    auto* expenses = new QCheckBox(QStringLiteral("控制显示"), this);
    expenses->setObjectName(QStringLiteral("控制显示"));
    expenses->hide();
    for (const char* name : {"Panel1", "Panel2"}) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString::fromUtf8(name));
        panel->setFixedHeight(0);
        body()->addWidget(panel);
    }

    lineGrid()->horizontalHeader()->setDefaultSectionSize(120);
    headerReset();
}

const LineSource* Cas_EnterPayMemoryForm::openItems() const
{
    return &kPayables;
}

Condition Cas_EnterPayMemoryForm::openItemsOfParty() const
{
    return Condition::equals(QStringLiteral("Cas_应付款信息表.供应商编号"), payeeBox()->key());
}

QString Cas_EnterPayMemoryForm::reportName() const
{
    return m_expense ? QStringLiteral("费用单") : QStringLiteral("付款单");
}

bool Cas_EnterPayMemoryForm::validateHeader()
{
    return requireFilled({
        {kAccount, accountBox(), "请选择付款帐号，然后再进行保存！"},
        {kAmount, box(kAmount), "请输入付款金额，然后再进行保存！"},
        {kSummary, box(kSummary), "请输入款项摘要，然后再进行保存！"},
        {kPayee, payeeBox(), "请选择收款人，然后再进行保存！"},
    });
}

bool Cas_EnterPayMemoryForm::validateLines()
{
    // Every line carries the payment's kind of money.
    for (int r = 0; r < lines()->rowCount(); ++r)
        lines()->setValue(r, s(kKind), kindBox()->currentText());
    if (kindBox()->currentText() == s(kGoods)) {
        bool any = false;
        for (int r = 0; r < lines()->rowCount(); ++r)
            any = any || !lines()->value(r, QStringLiteral("对应单号")).toString().isEmpty();
        if (!any) {
            showMessage(m_messages.noLines);
            return false;
        }
        if (roundTo(lines()->total(s(kLinePaid)), 2) != amount()) {
            showMessage(QStringLiteral("您所选择的单据的金额不等于您输入的付款单的金额！"));
            box(kAmount)->setFocus();
            return false;
        }
    }
    return accountsReady();
}

money::MoneyDocument Cas_EnterPayMemoryForm::paymentDocument(const QString& number) const
{
    money::MoneyDocument d = moneyDocument(number);
    d.expense = m_expense;
    return d;
}

bool Cas_EnterPayMemoryForm::accountsReady()
{
    const money::MoneyDocument d = paymentDocument(documentNumber());
    // Cash is drawn from a bank account into a cash account and nothing else: a cash account
    // chosen to pay would post one plain cash payment and lose the cash side.
    if (d.moneyKind == s(kWithdraw) && cash()) {
        showMessage(QStringLiteral("支付账号%1不是本机构的银行帐户, 不能提取现金!").arg(d.account));
        accountBox()->setFocus();
        return false;
    }
    const std::vector<money::JournalEntry> entries =
        money::journalEntries(money::paymentWriter(cash(), d.moneyKind), d);
    int missing = -1;
    try {
        missing = memo::firstMissingAccount(connection(), entries);
    } catch (const db::Error&) {
        showMessage(m_messages.saveFailed);
        return false;
    }
    if (missing < 0)
        return true;
    const money::JournalEntry& e = entries[size_t(missing)];
    const bool payeeSide = d.moneyKind == s(kWithdraw) && missing == 0;
    if (payeeSide)
        showMessage(QStringLiteral("收款账号%1不是本机构的现金帐户, 不能提取现金!").arg(e.account));
    else if (d.moneyKind == s(kWithdraw))
        showMessage(QStringLiteral("支付账号%1不是本机构的银行帐户, 不能提取现金!").arg(e.account));
    else
        showMessage(e.missingAccount);
    (payeeSide ? box(kPayeeAccount) : static_cast<QWidget*>(accountBox()))->setFocus();
    return false;
}

void Cas_EnterPayMemoryForm::bookEffects(db::Connection& c, const SavedDocument& saved)
{
    // The payables settled, locked in one order for every workstation as the settlement reads
    // them: one that another workstation closed since it was picked is not paid again (the
    // refusal rolls the settlement back); one paid in part meanwhile takes this payment too.
    QHash<qint64, int> lineOf;
    const money::SettlementResult settled =
        money::settlePayables(c, Session::current().organisation, settlements(lineOf));
    refuseClosedElsewhere(c, settled, lineOf, "Cas_应付款信息表", "入库单号",
                          "入库单%1的应付款已被其他工作站付清, 不能再付款! 请删除该行后再保存。");

    const money::MoneyDocument d = paymentDocument(saved.number);
    money::post(c, money::paymentWriter(cash(), d.moneyKind), d);
}

const DocumentForm& Cas_EnterExpensePayForm::description()
{
    return kExpensePayment;
}

Cas_EnterExpensePayForm::Cas_EnterExpensePayForm(QWidget* parent)
    : Cas_EnterPayMemoryForm(kExpensePayment, parent)
{
    m_expense = true;
    m_linesTyped = true;
    m_messages.noLines = QStringLiteral("费用付款单还没有录入费用明细，请先录入费用明细再进行保存！");
    if (auto* expenses = findChild<QCheckBox*>(QStringLiteral("控制显示")))
        expenses->setChecked(true);
    // Expenses are paid as expenses only: the kind is fixed.
    kindBox()->clear();
    kindBox()->addItem(s(kExpense));
    kindBox()->setEnabled(false);
}

bool Cas_EnterExpensePayForm::mayEnterLines()
{
    return DocumentEntryForm::mayEnterLines();
}

bool Cas_EnterExpensePayForm::validateLines()
{
    if (!DocumentEntryForm::validateLines())
        return false;
    if (roundTo(lines()->total(QStringLiteral("金额")), 2) != amount()) {
        showMessage(QStringLiteral("费用明细的金额合计不等于您输入的付款金额！"));
        box(kAmount)->setFocus();
        return false;
    }
    return accountsReady();
}

void Cas_EnterExpensePayForm::numberLines(const QString&)
{
    for (int r = 0; r < lines()->rowCount(); ++r)
        lines()->setValue(r, QStringLiteral("机构编号"), Session::current().organisation);
}

void Cas_EnterExpensePayForm::bookEffects(db::Connection& c, const SavedDocument& saved)
{
    // The header is written as every payment's; what makes it an expense payment is set here,
    // in the same unit, so that no payment is ever stored half one and half the other.
    c.update(s("Cas_付款单主表"), {{s("费用标志"), true}}, {{s("付款单号"), saved.number}});
    const money::MoneyDocument d = paymentDocument(saved.number);
    money::post(c, money::paymentWriter(cash(), d.moneyKind), d);
}

} // namespace finance
