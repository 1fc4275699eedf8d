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

const char* const kNumber = "收款单号";
const char* const kDate = "日期";
const char* const kAccount = "账号";
const char* const kAmount = "收款金额";
const char* const kPayerKey = "单位编号";
const char* const kPayer = "付款人";
const char* const kPayerAccount = "付款人账号";
const char* const kKind = "款项类别";
const char* const kSummary = "款项摘要";
const char* const kReceiptKind = "收款类型";
const char* const kTag = "收款单录入";

const char* const kCashIntoBank = "现金入行";
const char* const kInternalTransfer = "内部往来";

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

const char* const kPicked = "该应收款已经选择过! 不能重复选择!!";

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
    : DocumentEntryForm(form, parent)
{
    m_messages.newWhileEntering = QStringLiteral("您已经新建了一条记录, 请先完成该记录后再进行新建!");
    m_messages.noLines = QStringLiteral("收款单没有选择对应的送货单!");
    m_messages.saved = QStringLiteral("收款单保存成功，并已记入对应的日记帐！");

    for (const auto& [name, caption] : {std::pair{"ToolButton4", "撤消"}, {"ToolButton7", "关闭"}})
        if (QAction* a = command(QString::fromUtf8(name))) {
            a->setText(QString::fromUtf8(caption));
            a->setIconText(QString::fromUtf8(caption));
        }
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印本单据！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));

    // 收款类型: set by the account chosen, never by a click.
    const memo::KindButtons kinds = memo::makeKindButtons(headerArea(), QStringLiteral("转帐"));
    m_cash = kinds.cash;
    m_transfer = kinds.transfer;
    placeCaptioned(qobject_cast<QGridLayout*>(headerArea()->layout()), 0, 2, QStringLiteral("收款类型:"),
                   kinds.group);

    m_kind = qobject_cast<QComboBox*>(box(kKind));
    for (const char* kind : {"应收货款", kCashIntoBank, "其他收款", kInternalTransfer})
        m_kind->addItem(s(kind));
    m_kind->setCurrentIndex(0);
    connect(m_kind, &QComboBox::currentTextChanged, this, &Cas_EnterGetMemoryForm::kindChanged);
    checkOnLeaving(m_kind);
    checkOnLeaving(box(kAmount));
    checkOnLeaving(box(kDate));
    box(kAmount)->installEventFilter(this);

    connect(accountBox(), &QComboBox::currentIndexChanged, this, &Cas_EnterGetMemoryForm::accountChosen);
    connect(edit(kReceiptKind), &QLineEdit::textChanged, this, &Cas_EnterGetMemoryForm::showReceiptKind);
    connect(edit(kPayer), &QLineEdit::textChanged, this, &Cas_EnterGetMemoryForm::showPayer);
    // Delete in the payer box takes the payer back.
    connect(payerBox(), &LookupBox::picked, this, [this](const QVariant& key) {
        if (key.toString().isEmpty())
            edit(kPayer)->clear();
    });
    followLines();

    lineGrid()->horizontalHeader()->setDefaultSectionSize(110);
    lineGrid()->horizontalHeader()->setStretchLastSection(true);
    setHint(lineGrid(), QStringLiteral("这是数据记录表，在表中可用CTRL+F进行查询！"));
    setHint(lineGrid()->viewport(), QStringLiteral("这是数据记录表，在表中可用CTRL+F进行查询！"));
    resize(760, 500);
    headerReset();
}

ChooserBox* Cas_EnterGetMemoryForm::accountBox() const
{
    return qobject_cast<ChooserBox*>(box(kAccount));
}

LookupBox* Cas_EnterGetMemoryForm::payerBox() const
{
    return qobject_cast<LookupBox*>(box(kPayerKey));
}

QLineEdit* Cas_EnterGetMemoryForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

double Cas_EnterGetMemoryForm::amount() const
{
    return roundTo(edit(kAmount)->text().toDouble(), 2);
}

bool Cas_EnterGetMemoryForm::cash() const
{
    return m_cash->isChecked();
}

void Cas_EnterGetMemoryForm::followLines()
{
    // Each line remembers the receivable it was picked from; the lines table has no column
    // for it, so the window keeps it beside the lines, row for row.
    LinesModel* m = lines();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            m_receivables.insert(r, 0);
    });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_receivables.remove(first, last - first + 1);
    });
    connect(m, &QAbstractItemModel::modelReset, this, [this] {
        m_receivables = QList<qint64>(lines()->rowCount(), 0);
        m_overpaid = false;
    });
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const int c = lines()->columnOf(s(kAmount));
                if (from.column() <= c && c <= to.column())
                    warnWhenOverpaid();
            });
}

void Cas_EnterGetMemoryForm::applyExtras(const QVariantMap& extras)
{
    DocumentEntryForm::applyExtras(extras);
    // the amount as the box shows amounts
    if (!entering())
        edit(kAmount)->setText(QString::number(amount(), 'f', 2));
}

void Cas_EnterGetMemoryForm::afterSave(const QString&)
{
    edit(kAmount)->setText(QString::number(amount(), 'f', 2));
}

void Cas_EnterGetMemoryForm::showPayer()
{
    LookupBox* payer = payerBox();
    payer->setValue(payer->key(), edit(kPayer)->text());
}

void Cas_EnterGetMemoryForm::showReceiptKind()
{
    const bool transfer = edit(kReceiptKind)->text() == u"转帐";
    m_transfer->setChecked(transfer);
    m_cash->setChecked(!transfer);
}

void Cas_EnterGetMemoryForm::headerReset()
{
    if (!entering()) {
        findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->setDate(Clock::today());
        edit(kAmount)->setText(QStringLiteral("0.00"));
        return;
    }
    // The kept account decides cash or transfer again; the kept kind whether the amount is typed.
    accountChosen();
    kindChanged();
}

void Cas_EnterGetMemoryForm::accountChosen()
{
    if (!entering())
        return;
    const QString account = accountBox()->key();
    if (account.isEmpty())
        return;
    try {
        // An account of neither kind leaves the choice as it was.
        if (const auto isCash = memo::accountIsCash(connection(), Session::current().organisation, account))
            edit(kReceiptKind)->setText(*isCash ? QStringLiteral("现金") : QStringLiteral("转帐"));
    } catch (const db::Error& e) {
        showError(QString(), e.text());
    }
}

void Cas_EnterGetMemoryForm::kindChanged()
{
    if (!entering())
        return;
    // A prepayment or a sample fee is received with its document, not typed here.
    const QString kind = m_kind->currentText();
    edit(kAmount)->setReadOnly(kind == u"预收货款" || kind == u"样板费");
}

void Cas_EnterGetMemoryForm::cashIntoBank()
{
    edit(kReceiptKind)->setText(QStringLiteral("转帐"));
    std::optional<memo::CashAccount> account;
    try {
        account = memo::organisationCashAccount(connection(), Session::current().organisation);
    } catch (const db::Error& e) {
        showError(QString(), e.text());
        return;
    }
    if (!account)
        return;
    edit(kPayer)->setText(account->name);
    edit(kPayerAccount)->setText(account->number);
    if (account->several)
        payerBox()->setFocus();
}

bool Cas_EnterGetMemoryForm::checkBox(QWidget* b)
{
    if (!entering())
        return true;
    if (b == m_kind && m_kind->currentText() == s(kCashIntoBank)) {
        cashIntoBank();
    } else if (b == box(kAmount)) {
        // the amount as the box shows amounts
        edit(kAmount)->setText(QString::number(amount(), 'f', 2));
    } else if (auto* date = qobject_cast<QDateEdit*>(b); date && !enteredDate(date).isValid()) {
        date->setDate(Clock::today());
    }
    return true;
}

bool Cas_EnterGetMemoryForm::receiveHeaderPick(const Field& field, const db::RowSet& rows, int row)
{
    DocumentEntryForm::receiveHeaderPick(field, rows, row);
    showPayer();
    return true;
}

bool Cas_EnterGetMemoryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box(kAmount) && event->type() == QEvent::FocusIn && entering() &&
        edit(kAmount)->text() == u"0.00")
        edit(kAmount)->clear();
    // The lines come only from the receivables list: a double-click anywhere in the grid
    // opens it, and the grid offers no empty line to type into.
    if (watched == lineGrid()->viewport() && event->type() == QEvent::MouseButtonDblClick && entering()) {
        const QModelIndex at = lineGrid()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int amountColumn = lines()->columnOf(s(kAmount));
        const int remarkColumn = lines()->columnOf(QStringLiteral("备注"));
        if (!at.isValid() || (at.column() != amountColumn && at.column() != remarkColumn)) {
            pickReceivables();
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

bool Cas_EnterGetMemoryForm::mayEnterLines()
{
    if (!entering())
        return true;
    if (amount() == 0) {
        showMessage(QStringLiteral("请先输入收款金额, 然后再进行对应的单据!"));
        box(kAmount)->setFocus();
        return false;
    }
    if (edit(kPayer)->text().isEmpty()) {
        showMessage(QStringLiteral("请选择付款人后再选择其名下的单据!"));
        payerBox()->setFocus();
        return false;
    }
    return true;
}

void Cas_EnterGetMemoryForm::pickReceivables()
{
    if (!entering() || !mayEnterLines())
        return;
    const LineSource* source = masterdata::lineSource(s(kTag));
    if (!source)
        return;
    QPointer<Cas_EnterGetMemoryForm> self(this);
    PickListForm::open(
        *source->list, this, s(kTag),
        [self, source](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            // One receivable is paid once per receipt: a second line for it would settle it twice.
            const qint64 receivable = rows.field(row, QStringLiteral("序号")).value().toLongLong();
            const int held = int(self->m_receivables.indexOf(receivable));
            if (held >= 0) {
                self->showRefusal(Refusal(s(kPicked), held, s(kAmount)));
                return false;
            }
            int line = -1;
            try {
                line = self->lines()->appendFromSource(*source, rows, row, -1);
            } catch (const Refusal& refusal) {
                self->showRefusal(refusal);
                return false;
            }
            self->m_receivables[line] = receivable;
            self->lineGrid()->setCurrentIndex(
                self->lines()->index(line, self->lines()->columnOf(s(kAmount))));
            self->warnWhenOverpaid();
            return true;
        },
        !source->staysOpen,
        {Condition::equals(QStringLiteral("Cas_应收款信息表.客户编号"), boxText(payerBox()))}, true);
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
    struct Check
    {
        const char* column;
        QWidget* focus;
        const char* message;
    };
    const Check checks[] = {
        {kAccount, accountBox(), "请选择收款帐号，然后再进行保存！"},
        {kSummary, box(kSummary), "请输入款项摘要，然后再进行保存！"},
        {kPayer, payerBox(), "请选择付款人，然后再进行保存！"},
    };
    for (const Check& c : checks)
        if (boxText(box(c.column)).trimmed().isEmpty()) {
            showMessage(s(c.message));
            c.focus->setFocus();
            return false;
        }
    // A date emptied and never left is today's, as leaving it would have made it: the journal
    // rows are dated with it.
    auto* date = findChild<QDateEdit*>(QStringLiteral("DateEdit1"));
    if (!enteredDate(date).isValid())
        date->setDate(Clock::today());
    return true;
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

money::MoneyDocument Cas_EnterGetMemoryForm::moneyDocument(const QString& number) const
{
    money::MoneyDocument d;
    d.number = number;
    d.date = enteredDate(findChild<QDateEdit*>(QStringLiteral("DateEdit1")));
    d.account = accountBox()->key();
    d.party = edit(kPayer)->text();
    d.partyAccount = edit(kPayerAccount)->text();
    d.moneyKind = m_kind->currentText();
    d.description = edit(kSummary)->text();
    d.amount = amount();
    return d;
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

    // The receivables paid, each locked before it is read (in one order for every
    // workstation): one that another workstation closed since it was picked is not paid
    // again. One received in part meanwhile takes this receipt too.
    QList<money::Settlement> settlements;
    std::vector<std::pair<qint64, int>> paid; // receivable, line
    for (int r = 0; r < m->rowCount(); ++r) {
        const double received = m->value(r, amountColumn).toDouble();
        if (m_receivables.value(r) > 0 && received != 0 &&
            !m->value(r, QStringLiteral("对应单号")).toString().isEmpty()) {
            paid.emplace_back(m_receivables.value(r), r);
            settlements.append({m_receivables.value(r), received});
        }
    }
    std::sort(paid.begin(), paid.end());
    for (const auto& [receivable, line] : paid) {
        c.exec(
            QStringLiteral("UPDATE Cas_应收款信息表 SET 已收金额=已收金额 WHERE (序号=?) AND (机构编号=?)"),
            {receivable, organisation});
        const db::RowSet row = c.query(
            QStringLiteral("SELECT 完成标志, 对应单号 FROM Cas_应收款信息表 WHERE (序号=?) AND (机构编号=?)"),
            {receivable, organisation});
        if (!row.isEmpty() && row.field(0, QStringLiteral("完成标志")).asBoolean())
            throw Refusal(QStringLiteral("单据%1的应收款已被其他工作站收讫, 不能再收款! 请删除该行后再保存。")
                              .arg(row.field(0, QStringLiteral("对应单号")).asString()),
                          line, amountColumn);
    }
    money::settleReceivables(c, organisation, settlements);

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

void Cas_EnterGetMemoryForm::print()
{
    memo::printSaved(*this, connection(), QStringLiteral("收款单"), s(kNumber));
}

} // namespace finance
