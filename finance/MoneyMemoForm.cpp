/*
 * Holds the shared base of the receipt and the payment entry windows. The constructor wires the
 * header boxes together. The chosen account sets 现金 or 转帐 in the pay-kind box, and that text in
 * turn checks the radio buttons. The party text keeps the lookup box in step. The kind box can
 * make the organisation's cash account the party. Lines come from the party's open items through a
 * pick list, and m_picked remembers each line's open item so that an item is not picked twice and
 * settlements can be built at save. Subclasses supply the open items, the report and the booking,
 * and call requireFilled, settlements and refuseClosedElsewhere around their save.
 */
#include "finance/MoneyMemoForm.h"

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

#include <QAction>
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

namespace finance {

using namespace core;

namespace {

const char* const kAccount = "账号";
const char* const kPartyKey = "单位编号";
const char* const kKind = "款项类别";

QDateEdit* dateBox(const QWidget* form)
{
    return form->findChild<QDateEdit*>(QStringLiteral("DateEdit1"));
}

} // namespace

MoneyMemoForm::MoneyMemoForm(const DocumentForm& form, const Names& names, QWidget* parent)
    : DocumentEntryForm(form, parent), m_names(names)
{
    // Shown when 新建 is pressed while a document is still being entered.
    m_messages.newWhileEntering = QStringLiteral("您已经新建了一条记录, 请先完成该记录后再进行新建!");

    renameCommand(QStringLiteral("ToolButton4"), QStringLiteral("撤消"));
    renameCommand(QStringLiteral("ToolButton7"), QStringLiteral("关闭"));
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印本单据！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));

    // Cash or transfer: set by the account chosen, never by a click.
    const memo::KindButtons kinds = memo::makeKindButtons(headerArea(), name(names.transferText));
    m_cash = kinds.cash;
    m_transfer = kinds.transfer;
    placeCaptioned(qobject_cast<QGridLayout*>(headerArea()->layout()), 0, 2, name(names.payKindCaption),
                   kinds.group);

    m_kind = qobject_cast<QComboBox*>(box(kKind));
    // Empty slots of the fixed six-entry kinds array are skipped, so a window lists only the kinds
    // it names.
    for (const char* kind : names.kinds)
        if (kind)
            m_kind->addItem(name(kind));
    m_kind->setCurrentIndex(0);
    connect(m_kind, &QComboBox::currentTextChanged, this, [this] { kindChanged(); });
    // The kind, amount and date boxes get their leaving handled by checkBox below.
    checkOnLeaving(m_kind);
    checkOnLeaving(box(names.amount));
    checkOnLeaving(box("日期"));
    // The amount box is filtered so that focusing it while it reads 0.00 empties it for typing.
    box(names.amount)->installEventFilter(this);

    connect(accountBox(), &QComboBox::currentIndexChanged, this, &MoneyMemoForm::accountChosen);
    // The pay-kind text is what drives the radio buttons, whether it was set by accountChosen,
    // takeOwnCashAccount or a loaded document.
    connect(edit(names.payKind), &QLineEdit::textChanged, this, &MoneyMemoForm::showPayKind);
    connect(edit(names.party), &QLineEdit::textChanged, this, &MoneyMemoForm::showParty);
    // Delete in the party box takes the party back.
    connect(partyBox(), &LookupBox::picked, this, [this](const QVariant& key) {
        if (key.toString().isEmpty())
            edit(m_names.party)->clear();
    });
    followLines();

    lineGrid()->horizontalHeader()->setStretchLastSection(true);
    setHint(lineGrid(), QStringLiteral("这是数据记录表，在表中可用CTRL+F进行查询！"));
    setHint(lineGrid()->viewport(), QStringLiteral("这是数据记录表，在表中可用CTRL+F进行查询！"));
    resize(760, 500);
}

ChooserBox* MoneyMemoForm::accountBox() const
{
    return qobject_cast<ChooserBox*>(box(kAccount));
}

LookupBox* MoneyMemoForm::partyBox() const
{
    return qobject_cast<LookupBox*>(box(kPartyKey));
}

QLineEdit* MoneyMemoForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

// Text that is not a number reads as 0; "12.345" becomes 12.35 or 12.34 as roundTo rounds.
double MoneyMemoForm::amount() const
{
    return roundTo(edit(m_names.amount)->text().toDouble(), 2);
}

bool MoneyMemoForm::cash() const
{
    return m_cash->isChecked();
}

void MoneyMemoForm::followLines()
{
    // Each line remembers the open item it was picked from; the lines table has no column for
    // it, so the window keeps it beside the lines, row for row.
    LinesModel* m = lines();
    // rowsInserted, rowsRemoved and modelReset between them keep m_picked one entry per line, with
    // 0 for a line that has no open item yet.
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            m_picked.insert(r, 0);
    });
    connect(m, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { m_picked.remove(first, last - first + 1); });
    connect(m, &QAbstractItemModel::modelReset, this,
            [this] { m_picked = QList<qint64>(lines()->rowCount(), 0); });
}

void MoneyMemoForm::applyExtras(const QVariantMap& extras)
{
    DocumentEntryForm::applyExtras(extras);
    // A document handed over to be shown: the amount as the box shows amounts.
    if (!entering())
        afterSave(QString());
}

void MoneyMemoForm::afterSave(const QString&)
{
    // "5" shows as "5.00"; the number argument is unused.
    edit(m_names.amount)->setText(QString::number(amount(), 'f', 2));
}

void MoneyMemoForm::showParty()
{
    LookupBox* party = partyBox();
    // The lookup keeps its key and only its shown text follows the party name box.
    party->setValue(party->key(), edit(m_names.party)->text());
}

void MoneyMemoForm::showPayKind()
{
    // Only the exact text 转帐 checks transfer; any other text, empty included, checks cash.
    const bool transfer = edit(m_names.payKind)->text() == u"转帐";
    m_transfer->setChecked(transfer);
    m_cash->setChecked(!transfer);
}

void MoneyMemoForm::headerReset()
{
    // Outside entry the header goes back to today and 0.00. While entering, the account and kind
    // are kept, so their effects are applied again.
    if (!entering()) {
        dateBox(this)->setDate(Clock::today());
        edit(m_names.amount)->setText(QStringLiteral("0.00"));
        return;
    }
    // The kept account decides cash or transfer again; the kept kind what the window allows.
    accountChosen();
    kindChanged();
}

void MoneyMemoForm::accountChosen()
{
    // Nothing happens outside entry or with no account chosen, so a loaded document keeps its
    // stored pay kind.
    if (!entering())
        return;
    const QString account = accountBox()->key();
    if (account.isEmpty())
        return;
    try {
        // An account of neither kind leaves the choice as it was.
        if (const auto isCash = memo::accountIsCash(connection(), Session::current().organisation, account))
            edit(m_names.payKind)->setText(*isCash ? QStringLiteral("现金") : QStringLiteral("转帐"));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取账户"));
    }
}

void MoneyMemoForm::takeOwnCashAccount()
{
    // Set before the lookup, so the transfer button is checked even when no cash account is found
    // or the read fails.
    edit(m_names.payKind)->setText(QStringLiteral("转帐"));
    std::optional<memo::CashAccount> account;
    try {
        account = memo::organisationCashAccount(connection(), Session::current().organisation);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取现金账户"));
        return;
    }
    if (!account)
        return;
    edit(m_names.party)->setText(account->name);
    edit(m_names.partyAccount)->setText(account->number);
    // With several cash accounts the cursor goes to the party box, so that the user can replace
    // the first one.
    if (account->several)
        partyBox()->setFocus();
}

bool MoneyMemoForm::checkBox(QWidget* b)
{
    // This check never stops the cursor from leaving: every path returns true.
    if (!entering())
        return true;
    if (b == m_kind && m_kind->currentText() == name(m_names.ownCash)) {
        takeOwnCashAccount();
    } else if (b == box(m_names.amount)) {
        afterSave(QString());
    } else if (auto* date = qobject_cast<QDateEdit*>(b); date && !enteredDate(date).isValid()) {
        date->setDate(Clock::today());
    }
    return true;
}

bool MoneyMemoForm::receiveHeaderPick(const Field& field, const db::RowSet& rows, int row)
{
    DocumentEntryForm::receiveHeaderPick(field, rows, row);
    // After the base fills the header from the pick, the lookup's shown text is brought back in
    // line with the party name.
    showParty();
    return true;
}

bool MoneyMemoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only while entering: a shown document keeps its 0.00.
    if (watched == box(m_names.amount) && event->type() == QEvent::FocusIn && entering() &&
        edit(m_names.amount)->text() == u"0.00")
        edit(m_names.amount)->clear();
    // The lines come only from the open items: a double-click anywhere in the grid but the
    // typed columns opens the list, and the grid offers no empty line to type into. A window
    // without open items (an expense payment) has its lines typed, as any document's.
    if (m_linesTyped)
        return DocumentEntryForm::eventFilter(watched, event);
    if (watched == lineGrid()->viewport() && event->type() == QEvent::MouseButtonDblClick && entering()) {
        const QModelIndex at = lineGrid()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int amountColumn = lines()->columnOf(name(m_names.lineAmount));
        const int remarkColumn = lines()->columnOf(QStringLiteral("备注"));
        // A double-click on empty grid space (invalid index) or on any column but the line amount
        // and 备注 opens the open-items list and is consumed.
        if (!at.isValid() || (at.column() != amountColumn && at.column() != remarkColumn)) {
            pickOpenItems();
            return true;
        }
    }
    if (watched == lineGrid() && entering()) {
        if (event->type() == QEvent::FocusIn) {
            // The check shows its message and moves the cursor itself; returning false still lets
            // the grid take the focus event.
            mayEnterLines();
            return false;
        }
        // Down on the last row is swallowed so that no new line is added; with no rows,
        // currentIndex is invalid (row -1) and rowCount()-1 is -1, so Down is swallowed as well.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
            lineGrid()->currentIndex().row() == lines()->rowCount() - 1)
            return true;
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

bool MoneyMemoForm::mayEnterLines()
{
    if (!entering())
        return true;
    if (amount() == 0) {
        showMessage(name(m_names.amountFirst));
        box(m_names.amount)->setFocus();
        return false;
    }
    if (edit(m_names.party)->text().isEmpty()) {
        showMessage(name(m_names.partyFirst));
        partyBox()->setFocus();
        return false;
    }
    return true;
}

void MoneyMemoForm::pickOpenItems()
{
    if (!entering() || !mayEnterLines())
        return;
    const LineSource* source = openItems();
    if (!source)
        return;
    // The pick list may outlive the window, so the callback reaches the form through a QPointer
    // and refuses once it is gone or no longer entering.
    QPointer<MoneyMemoForm> self(this);
    PickListForm::open(
        *source->list, this, name(m_names.tag),
        [self, source](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            // An open item is settled once per document: a second line would settle it twice.
            const QString amountColumn = self->name(self->m_names.lineAmount);
            const qint64 item = rows.field(row, QStringLiteral("序号")).value().toLongLong();
            // m_picked is by line, so the index found is the line that already holds the item, and
            // the refusal points at its amount cell.
            const int held = int(self->m_picked.indexOf(item));
            if (held >= 0) {
                self->showRefusal(Refusal(self->name(self->m_names.picked), held, amountColumn));
                return false;
            }
            int line = -1;
            try {
                line = self->lines()->appendFromSource(*source, rows, row, -1);
            } catch (const Refusal& refusal) {
                self->showRefusal(refusal);
                return false;
            }
            // rowsInserted has already put a 0 at this line; the item now replaces it.
            self->m_picked[line] = item;
            // The cursor lands on the new line's amount, the cell left for the user to type.
            self->lineGrid()->setCurrentIndex(
                self->lines()->index(line, self->lines()->columnOf(amountColumn)));
            self->linePicked();
            return true;
        },
        !source->staysOpen, {openItemsOfParty()}, true);
}

money::MoneyDocument MoneyMemoForm::moneyDocument(const QString& number) const
{
    money::MoneyDocument d;
    d.number = number;
    d.date = enteredDate(dateBox(this));
    d.account = accountBox()->key();
    d.party = edit(m_names.party)->text();
    d.partyAccount = edit(m_names.partyAccount)->text();
    d.moneyKind = m_kind->currentText();
    d.description = edit("款项摘要")->text();
    // The amount is the rounded value, the same one the box shows after leaving.
    d.amount = amount();
    return d;
}

bool MoneyMemoForm::requireFilled(std::initializer_list<Required> required)
{
    for (const Required& r : required) {
        // The amount counts as empty when it rounds to zero, so "0.004" is refused even though its
        // text is not empty.
        const bool empty =
            r.column == m_names.amount ? amount() == 0 : boxText(box(r.column)).trimmed().isEmpty();
        if (empty) {
            showMessage(name(r.message));
            r.focus->setFocus();
            return false;
        }
    }
    // The date is fixed only once every required box has passed.
    QDateEdit* date = dateBox(this);
    if (!enteredDate(date).isValid())
        date->setDate(Clock::today());
    return true;
}

QList<money::Settlement> MoneyMemoForm::settlements(QHash<qint64, int>& lineOf) const
{
    QList<money::Settlement> out;
    const LinesModel* m = lines();
    const QString amountColumn = name(m_names.lineAmount);
    for (int r = 0; r < m->rowCount(); ++r) {
        const double amount = m->value(r, amountColumn).toDouble();
        // A line settles only with a picked item, a nonzero amount and a 对应单号; a picked line whose
        // amount was typed to 0 is left out.
        if (m_picked.value(r) > 0 && amount != 0 &&
            !m->value(r, QStringLiteral("对应单号")).toString().isEmpty()) {
            // lineOf maps each item back to its line, which refuseClosedElsewhere uses to place
            // its refusal.
            lineOf.insert(m_picked.value(r), r);
            out.append({m_picked.value(r), amount});
        }
    }
    return out;
}

void MoneyMemoForm::refuseClosedElsewhere(db::Connection& c, const money::SettlementResult& settled,
                                          const QHash<qint64, int>& lineOf, const char* table,
                                          const char* documentColumn, const char* message)
{
    if (settled.closedBefore.isEmpty())
        return;
    // Only the first item closed elsewhere is reported, with its document read from the given
    // table for this organisation.
    const qint64 item = settled.closedBefore.first();
    const db::RowSet row = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE (序号=?) AND (机构编号=?)")
                                       .arg(name(documentColumn), name(table)),
                                   {item, Session::current().organisation});
    throw Refusal(
        name(message).arg(row.isEmpty() ? QString() : row.field(0, name(documentColumn)).asString()),
        lineOf.value(item), name(m_names.lineAmount));
}

void MoneyMemoForm::becomeView()
{
    // Hides the first four toolbar commands, then switches the form to view mode.
    for (const char* command : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(QString::fromUtf8(command));
    setOpenMode(Mode::View);
}

void MoneyMemoForm::print()
{
    // The document number column is the key of the format row print.
    memo::printSaved(*this, connection(), reportName(), name(m_names.number));
}

} // namespace finance
