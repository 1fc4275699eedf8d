#include "finance/Cas_EnterGetMemoryForm.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "finance/MoneyMemo.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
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
const char* const kAmount = "收款金额";
const char* const kPayer = "付款人";
const char* const kPayerAccount = "付款人账号";
const char* const kSummary = "款项摘要";
const char* const kTag = "收款单录入";

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The organisation's accounts; the number is stored, the name and the type are shown.
const ChooserSource kAccounts = {
    .statement =
        "Select 账户编号, 账户名称, 账户类型 From Bas_帐户信息表 Where (机构编号=?) Order By 账户编号",
    .keyColumn = "账户编号",
    .text = "{账户名称}  {账户编号}  {账户类型}",
    .blankFirst = true,
};

const Field kHeader[] = {
    {.column = "收款单号", .caption = "收款单号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    // First of the boxes the user types in: 新建 puts the cursor here.
    {.column = "收款金额",
     .caption = "收款金额:",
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
     .caption = "收款帐号:",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {1, 0, 2},
     .flags = KeepOnNew,
     .chooser = &kAccounts},
    // The payer's client number is the box's key; an account picked as payer changes only
    // the name it shows.
    {.column = "单位编号",
     .caption = "付 款 人:",
     .objectName = "Edit3",
     .editor = Editor::Lookup,
     .at = {2, 0},
     .pick = &masterdata::clientList(),
     .pickTag = "收款单录入",
     .pickFills = "付款人=客户名称"},
    {.column = "付款人账号",
     .caption = "付款人帐号:",
     .objectName = "Edit4",
     .at = {2, 1},
     .pick = &masterdata::bankCodeList(),
     .pickTag = "收款单录入",
     .pickFills = "付款人账号=账户编号,付款人=账户名称"},
    {.column = "款项类别",
     .caption = "款项类别:",
     .objectName = "ComboBox2",
     .editor = Editor::DropDown,
     .at = {2, 2},
     .flags = KeepOnNew,
     .initial = "应收货款"},
    {.column = "款项摘要",
     .caption = "款项摘要:",
     .objectName = "Edit5",
     .at = {3, 0, 2},
     .pick = &masterdata::dataDictList(),
     .pickTag = "收款单录入",
     .pickParameter = "款项摘要设置",
     .pickFills = "款项摘要=名称"},
    {.column = "制单人",
     .caption = "制 单 人:",
     .objectName = "Edit6",
     .editor = Editor::ReadOnlyText,
     .at = {3, 2}},
    {.column = "备注", .caption = "备    注:", .objectName = "Edit7", .at = {4, 0, 3}},
    // The payer's name as stored: a client's, or one of the organisation's accounts'.
    {.column = "付款人", .caption = "付款人:", .objectName = "Edit8", .flags = HiddenField},
    // "现金" or "转帐", after the account chosen; the radio buttons show it.
    {.column = "收款类型",
     .caption = "收款类型:",
     .objectName = "Edit9",
     .flags = HiddenField,
     .initial = "现金"},
    {.column = "复核人", .caption = "复核人:", .objectName = "Edit10", .flags = HiddenField},
};

// The receivables paid, one line each, as picked; only the amount and the remark are typed.
// A line without a receivable or without an amount is not stored.
const LineColumn kLines[] = {
    {.column = "订单编号"},
    {.column = "对应单号", .title = "送货单号", .flags = Describes},
    {.column = "应收金额", .kind = LineKind::Money, .flags = Total},
    {.column = "收款金额", .kind = LineKind::Money, .flags = Editable | Total | Describes},
    {.column = "单据类型", .title = "单据类别"},
    {.column = "备注", .flags = Editable},
};

const DocumentForm kReceipt = {
    .component = "Cas_EnterGetMemoryForm",
    .caption = "收款单录入",
    .prefix = "GM",
    .headerTable = "Cas_收款单主表",
    .numberColumn = "收款单号",
    .header = kHeader,
    .lineTable = "Cas_收款单子表",
    .lineKey = "序号",
    .lines = kLines,
    .dateColumn = "日期",
    .clerkColumn = "制单人",
    .logOnNew = "录入收款单，收款单号是：{收款单号}",
};

// The stored receipt, shown: the same header and lines, nothing editable.
const DocumentForm kView = {
    .component = "Cas_ShowGetMemoryForm",
    .caption = "收款单查看",
    .prefix = "GM",
    .headerTable = "Cas_收款单主表",
    .numberColumn = "收款单号",
    .header = kHeader,
    .lineTable = "Cas_收款单子表",
    .lineKey = "序号",
    .lines = kLines,
};

const MoneyMemoForm::Names kNames = {
    .number = "收款单号",
    .amount = "收款金额",
    .party = "付款人",
    .partyAccount = "付款人账号",
    .payKind = "收款类型",
    .lineAmount = "收款金额",
    .tag = "收款单录入",
    .ownCash = "现金入行",
    .picked = "该应收款已经选择过! 不能重复选择!!",
    .amountFirst = "请先输入收款金额, 然后再进行对应的单据!",
    .partyFirst = "请选择付款人后再选择其名下的单据!",
    .transferText = "转帐",
    .payKindCaption = "收款类型:",
    .kinds = {"应收货款", "现金入行", "其他收款", "内部往来"},
};

} // namespace

const DocumentForm& Cas_EnterGetMemoryForm::description()
{
    return kReceipt;
}

const DocumentForm& Cas_EnterGetMemoryForm::viewDescription()
{
    return kView;
}

Cas_EnterGetMemoryForm::Cas_EnterGetMemoryForm(QWidget* parent) : Cas_EnterGetMemoryForm(kReceipt, parent) {}

Cas_EnterGetMemoryForm::Cas_EnterGetMemoryForm(const DocumentForm& form, QWidget* parent)
    : MoneyMemoForm(form, kNames, parent)
{
    m_messages.noLines = QStringLiteral("收款单没有选择对应的送货单!");
    m_messages.saved = QStringLiteral("收款单保存成功，并已记入对应的日记帐！");

    // The lines' total is watched while they are picked and typed; a new list starts unwarned.
    connect(lines(), &QAbstractItemModel::modelReset, this, [this] { m_overpaid = false; });
    connect(lines(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const int c = lines()->columnOf(s(kAmount));
                if (from.column() <= c && c <= to.column())
                    warnWhenOverpaid();
            });

    lineGrid()->horizontalHeader()->setDefaultSectionSize(110);
    headerReset();
}

const LineSource* Cas_EnterGetMemoryForm::openItems() const
{
    return masterdata::lineSource(s(kTag));
}

Condition Cas_EnterGetMemoryForm::openItemsOfParty() const
{
    return Condition::equals(QStringLiteral("Cas_应收款信息表.客户编号"), boxText(payerBox()));
}

void Cas_EnterGetMemoryForm::linePicked()
{
    warnWhenOverpaid();
}

void Cas_EnterGetMemoryForm::kindChanged()
{
    if (!entering())
        return;
    // A prepayment or a sample fee is received with its document, not typed here.
    const QString kind = kindBox()->currentText();
    edit(kAmount)->setReadOnly(kind == u"预收货款" || kind == u"样板费");
}

QString Cas_EnterGetMemoryForm::reportName() const
{
    return QStringLiteral("收款单");
}

void Cas_EnterGetMemoryForm::warnWhenOverpaid()
{
    // Said once when the lines come to more than the receipt, not again for every line after.
    const bool over = roundTo(lines()->total(s(kAmount)), 2) > amount();
    if (over && !m_overpaid && entering())
        showMessage(QStringLiteral("请注意, 您所选择单据的金额大于付款单的支付金额！"));
    m_overpaid = over;
}

bool Cas_EnterGetMemoryForm::validateHeader()
{
    return requireFilled({
        {kAccount, accountBox(), "请选择收款帐号，然后再进行保存！"},
        {kSummary, box(kSummary), "请输入款项摘要，然后再进行保存！"},
        {kPayer, payerBox(), "请选择付款人，然后再进行保存！"},
    });
}

bool Cas_EnterGetMemoryForm::validateLines()
{
    bool any = false;
    for (int r = 0; r < lines()->rowCount(); ++r)
        any = any || !lines()->value(r, QStringLiteral("对应单号")).toString().isEmpty();
    if (!any) {
        showMessage(m_messages.noLines);
        return false;
    }
    if (roundTo(lines()->total(s(kAmount)), 2) != amount()) {
        showMessage(QStringLiteral("您所选择的单据的金额不等于您输入的收款单的金额！"));
        box(kAmount)->setFocus();
        return false;
    }
    return accountsReady();
}

bool Cas_EnterGetMemoryForm::accountsReady()
{
    const money::MoneyDocument d = moneyDocument(documentNumber());
    const money::JournalWriter writer = money::receiptWriter(cash(), d.moneyKind);
    const std::vector<money::JournalEntry> entries = money::journalEntries(writer, d);
    int missing = -1;
    try {
        missing = memo::firstMissingAccount(connection(), entries);
    } catch (const db::Error&) {
        showMessage(m_messages.saveFailed);
        return false;
    }
    if (missing >= 0) {
        const size_t i = size_t(missing);
        const money::JournalEntry& e = entries[i];
        // The ordinary bank posting says it as it always has; the others say which account is
        // not of the kind the movement needs. "现金入行" takes the payer's account first,
        // "内部往来" second.
        const bool own = writer == money::JournalWriter::ReceiptCashIntoBank       ? i == 1
                         : writer == money::JournalWriter::ReceiptInternalTransfer ? i == 0
                                                                                   : true;
        const QString kindName = e.accountKind == money::AccountKind::Cash ? QStringLiteral("现金帐户")
                                                                           : QStringLiteral("银行帐户");
        QString message;
        if (writer == money::JournalWriter::ReceiptTransfer)
            message = QStringLiteral("没有银行帐户对应!");
        else if (writer == money::JournalWriter::ReceiptCash)
            message =
                QStringLiteral("收款帐号%1不是本机构的现金帐户, 收款不能记入现金日记帐!").arg(e.account);
        else if (own)
            message =
                QStringLiteral("收款帐号%1不是本机构的%2, 不能%3!").arg(e.account, kindName, d.moneyKind);
        else
            message =
                QStringLiteral("付款人帐号%1不是本机构的%2, 不能%3!").arg(e.account, kindName, d.moneyKind);
        showMessage(message);
        (own ? static_cast<QWidget*>(accountBox()) : box(kPayerAccount))->setFocus();
        return false;
    }
    return true;
}

void Cas_EnterGetMemoryForm::bookEffects(db::Connection& c, const SavedDocument& saved)
{
    const QString organisation = Session::current().organisation;
    LinesModel* m = lines();
    const QString amountColumn = s(kAmount);

    // The receivables paid, locked in one order for every workstation as the settlement reads
    // them: one that another workstation closed since it was picked is not paid again (the
    // refusal rolls the settlement back); one received in part meanwhile takes this receipt too.
    QHash<qint64, int> lineOf;
    const money::SettlementResult settled = money::settleReceivables(c, organisation, settlements(lineOf));
    refuseClosedElsewhere(c, settled, lineOf, "Cas_应收款信息表", "对应单号",
                          "单据%1的应收款已被其他工作站收讫, 不能再收款! 请删除该行后再保存。");

    // Every line moves its order's received amount; a line paying its receivable to within 30
    // marks the order as paid.
    for (int r = 0; r < m->rowCount(); ++r) {
        const double received = roundTo(m->value(r, amountColumn).toDouble(), 4);
        const double due = m->value(r, QStringLiteral("应收金额")).toDouble();
        const QString order = m->value(r, QStringLiteral("订单编号")).toString();
        c.exec(due - 30 > received
                   ? QStringLiteral("Update Pro_订货单主表 Set 已收金额=已收金额 + ? Where (订单编号=?)")
                   : QStringLiteral(
                         "Update Pro_订货单主表 Set 完成标志=1, 已收金额=已收金额 + ? Where (订单编号=?)"),
               {received, order});
    }

    const money::MoneyDocument d = moneyDocument(saved.number);
    money::post(c, money::receiptWriter(cash(), d.moneyKind), d);
}

} // namespace finance
