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

const char* const kNumber = "付款单号";
const char* const kAccount = "账号";
const char* const kAmount = "付款金额";
const char* const kPayeeKey = "单位编号";
const char* const kPayee = "收款人";
const char* const kPayeeAccount = "收款人账号";
const char* const kKind = "款项类别";
const char* const kSummary = "款项摘要";
const char* const kPaymentKind = "付款类型";
const char* const kLinePaid = "支付金额";
const char* const kTag = "付款单录入";
const char* const kWithdraw = "提取现金";
const char* const kGoods = "应付货款";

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

const char* const kPicked = "该应付款已经选择过! 不能重复选择!!";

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
    : DocumentEntryForm(form, parent)
{
    m_messages.newWhileEntering = QStringLiteral("您已经新建了一条记录, 请先完成该记录后再进行新建!");
    m_messages.noLines = QStringLiteral("付款单没有选择对应的采购单");
    m_messages.saved = QStringLiteral("付款单保存成功，并已记入对应的日记帐！");
    // The menu opens the window on its goods payment: the expense switch unticked, the goods
    // panel shown and the expense panel hidden. Expense lines are not entered here, so the
    // switch stays out of sight and the two panels hold nothing of their own.
    auto* expenses = new QCheckBox(QStringLiteral("控制显示"), this);
    expenses->setObjectName(QStringLiteral("控制显示"));
    expenses->hide();
    for (const char* name : {"Panel1", "Panel2"}) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString::fromUtf8(name));
        panel->setFixedHeight(0);
        body()->addWidget(panel);
    }

    for (const auto& [name, caption] : {std::pair{"ToolButton4", "撤消"}, {"ToolButton7", "关闭"}})
        if (QAction* a = command(QString::fromUtf8(name))) {
            a->setText(QString::fromUtf8(caption));
            a->setIconText(QString::fromUtf8(caption));
        }
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印本单据！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));

    const memo::KindButtons kinds = memo::makeKindButtons(headerArea(), QStringLiteral("转账"));
    m_cash = kinds.cash;
    m_transfer = kinds.transfer;
    placeCaptioned(qobject_cast<QGridLayout*>(headerArea()->layout()), 0, 2, QStringLiteral("支付类型:"),
                   kinds.group);

    m_kind = qobject_cast<QComboBox*>(box(kKind));
    for (const char* kind : {kGoods, "预付货款", "其他付款", "支付费用", kWithdraw})
        m_kind->addItem(s(kind));
    m_kind->setCurrentIndex(0);
    checkOnLeaving(m_kind);
    checkOnLeaving(box(kAmount));
    checkOnLeaving(box("日期"));
    box(kAmount)->installEventFilter(this);

    connect(accountBox(), &QComboBox::currentIndexChanged, this, &Cas_EnterPayMemoryForm::accountChosen);
    connect(edit(kPaymentKind), &QLineEdit::textChanged, this, &Cas_EnterPayMemoryForm::showPaymentKind);
    connect(edit(kPayee), &QLineEdit::textChanged, this, &Cas_EnterPayMemoryForm::showPayee);
    connect(payeeBox(), &LookupBox::picked, this, [this](const QVariant& key) {
        if (key.toString().isEmpty())
            edit(kPayee)->clear();
    });
    followLines();

    lineGrid()->horizontalHeader()->setDefaultSectionSize(120);
    lineGrid()->horizontalHeader()->setStretchLastSection(true);
    setHint(lineGrid(), QStringLiteral("这是数据记录表，在表中可用CTRL+F进行查询！"));
    setHint(lineGrid()->viewport(), QStringLiteral("这是数据记录表，在表中可用CTRL+F进行查询！"));
    resize(760, 500);
    headerReset();
}

ChooserBox* Cas_EnterPayMemoryForm::accountBox() const
{
    return qobject_cast<ChooserBox*>(box(kAccount));
}

LookupBox* Cas_EnterPayMemoryForm::payeeBox() const
{
    return qobject_cast<LookupBox*>(box(kPayeeKey));
}

QLineEdit* Cas_EnterPayMemoryForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

double Cas_EnterPayMemoryForm::amount() const
{
    return roundTo(edit(kAmount)->text().toDouble(), 2);
}

bool Cas_EnterPayMemoryForm::cash() const
{
    return m_cash->isChecked();
}

void Cas_EnterPayMemoryForm::followLines()
{
    // Each line remembers the payable it was picked from, row for row beside the lines.
    LinesModel* m = lines();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            m_payables.insert(r, 0);
    });
    connect(m, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { m_payables.remove(first, last - first + 1); });
    connect(m, &QAbstractItemModel::modelReset, this,
            [this] { m_payables = QList<qint64>(lines()->rowCount(), 0); });
}

void Cas_EnterPayMemoryForm::applyExtras(const QVariantMap& extras)
{
    DocumentEntryForm::applyExtras(extras);
    // The menu's "editable" 支付类别: the drop-down is always chosen from while entering.
    if (!entering())
        edit(kAmount)->setText(QString::number(amount(), 'f', 2));
}

void Cas_EnterPayMemoryForm::afterSave(const QString&)
{
    edit(kAmount)->setText(QString::number(amount(), 'f', 2));
}

void Cas_EnterPayMemoryForm::showPayee()
{
    LookupBox* payee = payeeBox();
    payee->setValue(payee->key(), edit(kPayee)->text());
}

void Cas_EnterPayMemoryForm::showPaymentKind()
{
    const bool transfer = edit(kPaymentKind)->text() == u"转帐";
    m_transfer->setChecked(transfer);
    m_cash->setChecked(!transfer);
}

void Cas_EnterPayMemoryForm::headerReset()
{
    if (!entering()) {
        findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->setDate(Clock::today());
        edit(kAmount)->setText(QStringLiteral("0.00"));
        return;
    }
    accountChosen();
}

void Cas_EnterPayMemoryForm::accountChosen()
{
    if (!entering())
        return;
    const QString account = accountBox()->key();
    if (account.isEmpty())
        return;
    try {
        // An account of neither kind leaves the choice as it was.
        if (const auto isCash = memo::accountIsCash(connection(), Session::current().organisation, account))
            edit(kPaymentKind)->setText(*isCash ? QStringLiteral("现金") : QStringLiteral("转帐"));
    } catch (const db::Error& e) {
        showError(QString(), e.text());
    }
}

void Cas_EnterPayMemoryForm::withdrawCash()
{
    edit(kPaymentKind)->setText(QStringLiteral("转帐"));
    std::optional<memo::CashAccount> account;
    try {
        account = memo::organisationCashAccount(connection(), Session::current().organisation);
    } catch (const db::Error& e) {
        showError(QString(), e.text());
        return;
    }
    if (!account)
        return;
    edit(kPayee)->setText(account->name);
    edit(kPayeeAccount)->setText(account->number);
    if (account->several)
        payeeBox()->setFocus();
}

bool Cas_EnterPayMemoryForm::checkBox(QWidget* b)
{
    if (!entering())
        return true;
    if (b == m_kind && m_kind->currentText() == s(kWithdraw)) {
        withdrawCash();
    } else if (b == box(kAmount)) {
        edit(kAmount)->setText(QString::number(amount(), 'f', 2));
    } else if (auto* date = qobject_cast<QDateEdit*>(b); date && !enteredDate(date).isValid()) {
        date->setDate(Clock::today());
    }
    return true;
}

bool Cas_EnterPayMemoryForm::receiveHeaderPick(const Field& field, const db::RowSet& rows, int row)
{
    DocumentEntryForm::receiveHeaderPick(field, rows, row);
    showPayee();
    return true;
}

bool Cas_EnterPayMemoryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box(kAmount) && event->type() == QEvent::FocusIn && entering() &&
        edit(kAmount)->text() == u"0.00")
        edit(kAmount)->clear();
    // The lines come only from the payables list.
    if (watched == lineGrid()->viewport() && event->type() == QEvent::MouseButtonDblClick && entering()) {
        const QModelIndex at = lineGrid()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int paidColumn = lines()->columnOf(s(kLinePaid));
        const int remarkColumn = lines()->columnOf(QStringLiteral("备注"));
        if (!at.isValid() || (at.column() != paidColumn && at.column() != remarkColumn)) {
            pickPayables();
            return true;
        }
    }
    if (watched == lineGrid() && entering()) {
        if (event->type() == QEvent::FocusIn) {
            mayEnterLines();
            return false;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
            lineGrid()->currentIndex().row() == lines()->rowCount() - 1)
            return true;
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

bool Cas_EnterPayMemoryForm::mayEnterLines()
{
    if (!entering())
        return true;
    if (amount() == 0) {
        showMessage(QStringLiteral("请先输入付款金额, 然后再进行对应的单据!"));
        box(kAmount)->setFocus();
        return false;
    }
    if (edit(kPayee)->text().isEmpty()) {
        showMessage(QStringLiteral("请选择收款人后再选择其名下的单据!"));
        payeeBox()->setFocus();
        return false;
    }
    return true;
}

void Cas_EnterPayMemoryForm::pickPayables()
{
    if (!entering() || !mayEnterLines())
        return;
    QPointer<Cas_EnterPayMemoryForm> self(this);
    PickListForm::open(
        *kPayables.list, this, s(kTag),
        [self](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            // One payable is paid once per payment: a second line for it would settle it twice.
            const qint64 payable = rows.field(row, QStringLiteral("序号")).value().toLongLong();
            const int held = int(self->m_payables.indexOf(payable));
            if (held >= 0) {
                self->showRefusal(Refusal(s(kPicked), held, s(kLinePaid)));
                return false;
            }
            int line = -1;
            try {
                line = self->lines()->appendFromSource(kPayables, rows, row, -1);
            } catch (const Refusal& refusal) {
                self->showRefusal(refusal);
                return false;
            }
            self->m_payables[line] = payable;
            self->lineGrid()->setCurrentIndex(
                self->lines()->index(line, self->lines()->columnOf(s(kLinePaid))));
            return true;
        },
        !kPayables.staysOpen,
        {Condition::equals(QStringLiteral("Cas_应付款信息表.供应商编号"), payeeBox()->key())}, true);
}

bool Cas_EnterPayMemoryForm::validateHeader()
{
    struct Check
    {
        const char* column;
        QWidget* focus;
        const char* message;
    };
    const Check checks[] = {
        {kAccount, accountBox(), "请选择付款帐号，然后再进行保存！"},
        {kAmount, box(kAmount), "请输入付款金额，然后再进行保存！"},
        {kSummary, box(kSummary), "请输入款项摘要，然后再进行保存！"},
        {kPayee, payeeBox(), "请选择收款人，然后再进行保存！"},
    };
    for (const Check& c : checks) {
        const bool empty = c.column == kAmount ? amount() == 0 : boxText(box(c.column)).trimmed().isEmpty();
        if (empty) {
            showMessage(s(c.message));
            c.focus->setFocus();
            return false;
        }
    }
    auto* date = findChild<QDateEdit*>(QStringLiteral("DateEdit1"));
    if (!enteredDate(date).isValid())
        date->setDate(Clock::today());
    return true;
}

bool Cas_EnterPayMemoryForm::validateLines()
{
    // Every line carries the payment's kind of money.
    for (int r = 0; r < lines()->rowCount(); ++r)
        lines()->setValue(r, s(kKind), m_kind->currentText());
    if (m_kind->currentText() == s(kGoods)) {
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

money::MoneyDocument Cas_EnterPayMemoryForm::moneyDocument(const QString& number) const
{
    money::MoneyDocument d;
    d.number = number;
    d.date = enteredDate(findChild<QDateEdit*>(QStringLiteral("DateEdit1")));
    d.account = accountBox()->key();
    d.party = edit(kPayee)->text();
    d.partyAccount = edit(kPayeeAccount)->text();
    d.moneyKind = m_kind->currentText();
    d.description = edit(kSummary)->text();
    d.amount = amount();
    return d;
}

bool Cas_EnterPayMemoryForm::accountsReady()
{
    const money::MoneyDocument d = moneyDocument(documentNumber());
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
    const QString organisation = Session::current().organisation;
    LinesModel* m = lines();
    const QString paidColumn = s(kLinePaid);

    // The payables settled, locked in one order for every workstation as the settlement reads
    // them: one that another workstation closed since it was picked is not paid again (the
    // refusal rolls the settlement back); one paid in part meanwhile takes this payment too.
    QList<money::Settlement> settlements;
    QHash<qint64, int> lineOf; // payable, line
    for (int r = 0; r < m->rowCount(); ++r) {
        const double amount = m->value(r, paidColumn).toDouble();
        if (m_payables.value(r) > 0 && amount != 0 &&
            !m->value(r, QStringLiteral("对应单号")).toString().isEmpty()) {
            lineOf.insert(m_payables.value(r), r);
            settlements.append({m_payables.value(r), amount});
        }
    }
    const money::SettlementResult settled = money::settlePayables(c, organisation, settlements);
    if (!settled.closedBefore.isEmpty()) {
        const qint64 payable = settled.closedBefore.first();
        const int line = lineOf.value(payable);
        const db::RowSet row =
            c.query(QStringLiteral("SELECT 入库单号 FROM Cas_应付款信息表 WHERE (序号=?) AND (机构编号=?)"),
                    {payable, organisation});
        throw Refusal(
            QStringLiteral("入库单%1的应付款已被其他工作站付清, 不能再付款! 请删除该行后再保存。")
                .arg(row.isEmpty() ? QString() : row.field(0, QStringLiteral("入库单号")).asString()),
            line, paidColumn);
    }

    const money::MoneyDocument d = moneyDocument(saved.number);
    money::post(c, money::paymentWriter(cash(), d.moneyKind), d);
}

void Cas_EnterPayMemoryForm::print()
{
    memo::printSaved(*this, connection(), m_expense ? QStringLiteral("费用单") : QStringLiteral("付款单"),
                     s(kNumber));
}

} // namespace finance
