/*
 * Takes purchasing, goods in and supplier payment through their entry windows in the same way as
 * the job steps: start a new document with ToolButton1, fill it from the caller's struct, save
 * with ToolButton3 and check the window's state. An in-library note goes down one of two paths by
 * its type: 采购入库 loads a purchase note and sets quantities on its lines, while any other type
 * types a party and picks materials one at a time. leave() presses Tab out of a box so that the
 * window's checks on leaving it finish before the next step.
 */
#include "app/scenario/PurchaseSteps.h"

#include "app/scenario/Driver.h"
#include "core/ChooserBox.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "finance/Cas_EnterPayMemoryForm.h"
#include "purchasing/Pur_EnterPurchasNoteForm.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace scenario {

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void setLineEdit(Step& step, QWidget* box, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    step.require(edit != nullptr, QStringLiteral("no text box"));
    edit->setText(text);
}

// Leaves a box with Tab, so that the checks leaving it starts run.
void leave(QWidget* box)
{
    // Focus comes first so that the Tab leaves this box; settle then lets whatever the exit starts
    // run before the caller goes on.
    box->setFocus();
    pressTab(box);
    Step::settle();
}

} // namespace

QString enterPurchaseNote(const PurchaseNote& note)
{
    Step step("采购单录入");
    auto* w = step.open<purchasing::Pur_EnterPurchasNoteForm>();
    step.click(w, "ToolButton1");
    auto* provider = qobject_cast<core::LookupBox*>(w->box("供应商编号"));
    step.require(provider != nullptr, QStringLiteral("no provider box"));
    provider->pick();
    step.settle();
    step.choose("Pub_ListProviderForm", s("供应商编号"), note.provider);
    if (!note.settlement.isEmpty())
        if (auto* settlement = qobject_cast<QComboBox*>(w->box("结算方式")))
            settlement->setCurrentText(note.settlement);
    if (!note.note.isEmpty())
        setLineEdit(step, w->box("备注"), note.note);
    core::LinesModel* m = w->purchaseLines();
    for (const PurchaseLine& line : note.lines) {
        // Each pick must add exactly one row, and that row's index is the count before it: with 3
        // rows, the new one is row 3.
        const int before = m->rowCount();
        w->pickMaterials();
        step.settle();
        step.choose(nullptr, s("物料编号"), line.material);
        step.require(m->rowCount() == before + 1, QStringLiteral("material %1 not taken").arg(line.material));
        m->setValue(before, s("采购数量"), line.quantity);
        m->setValue(before, s("单价"), line.price);
    }
    step.click(w, "ToolButton3");
    // This window is judged saved by being in View mode, not by entering().
    step.require(w->mode() == core::DocumentEntryForm::Mode::View,
                 QStringLiteral("the purchase note was not saved"));
    return w->documentNumber();
}

QString enterInLibNote(const InLibNote& note)
{
    Step step("入库单录入");
    auto* w = step.open<warehouse::Lib_EnterInLibNoteForm>();
    step.click(w, "ToolButton1");
    step.require(w->entering(), QStringLiteral("no new note"));
    w->chooseType(note.type);
    // The type is chosen by name, and it must read back as the same name.
    step.require(w->typeName() == note.type, QStringLiteral("type %1 not chosen").arg(note.type));
    core::LinesModel* m = w->lines();
    // The quantity column's name is taken from the form itself, not written here.
    const QString quantity = s(w->form().quantityColumn);
    if (note.type == u"采购入库") {
        step.require(w->loadPurchaseNote(note.source),
                     QStringLiteral("purchase note %1 not loaded").arg(note.source));
        if (!note.lines.isEmpty()) {
            // The lines named take their quantity, one line of the note each; the others wait.
            QList<int> taken;
            // Each row takes the quantity of the first unused line with its material and 0
            // otherwise: rows A, B, A with lines A=5, A=7 get 5, 0 and 7.
            for (int r = 0; r < m->rowCount(); ++r) {
                double q = 0;
                for (int i = 0; i < note.lines.size(); ++i)
                    if (!taken.contains(i) &&
                        m->value(r, s("物料编号")).toString() == note.lines[i].material) {
                        q = note.lines[i].quantity;
                        taken << i;
                        break;
                    }
                m->setValue(r, quantity, q);
            }
            // A line whose material has no free row on the purchase note fails the step.
            step.require(taken.size() == note.lines.size(),
                         QStringLiteral("a line is not on the purchase note"));
        }
    } else {
        if (!note.source.isEmpty())
            setLineEdit(step, w->edit("对应单号"), note.source);
        if (!note.party.isEmpty()) {
            QLineEdit* party = w->edit("交库单位");
            step.require(party != nullptr, QStringLiteral("no 交库单位 box"));
            party->setFocus();
            party->setText(note.party);
            // The party is typed into a focused box and then left with Tab, so its check runs
            // before the lines are picked.
            leave(party);
        }
        for (const InLine& line : note.lines) {
            const int before = m->rowCount();
            w->pickMaterials();
            step.settle();
            step.choose(nullptr, s("物料编号"), line.material);
            step.require(m->rowCount() == before + 1,
                         QStringLiteral("material %1 not taken").arg(line.material));
            m->setValue(before, quantity, line.quantity);
            m->setValue(before, s("单价"), line.price);
        }
    }
    if (!note.payment.isEmpty()) {
        auto* payment = w->findChild<QComboBox*>(s("ComboBox2"));
        step.require(payment != nullptr && payment->isEnabled(),
                     QStringLiteral("the payment cannot be chosen"));
        payment->setCurrentText(note.payment);
        // Reading the text back catches a payment that is not among the items, which a
        // non-editable combo ignores.
        step.require(payment->currentText() == note.payment,
                     QStringLiteral("no payment %1").arg(note.payment));
    }
    if (!note.remark.isEmpty())
        setLineEdit(step, w->edit("备注"), note.remark);
    step.click(w, "ToolButton3");
    step.require(!w->entering(), QStringLiteral("the in-library note was not saved"));
    return w->noteNumber();
}

QString enterPayment(const Payment& payment)
{
    Step step("付款单录入");
    auto* w = step.open<finance::Cas_EnterPayMemoryForm>();
    step.click(w, "ToolButton1");
    w->accountBox()->setKey(payment.account);
    setLineEdit(step, w->box("付款金额"), QString::number(payment.amount, 'f', 2));
    w->payeeBox()->pick();
    step.settle();
    step.choose("Pub_ListProviderForm", s("供应商编号"), payment.provider);
    setLineEdit(step, w->box("款项摘要"),
                payment.summary.isEmpty() ? QStringLiteral("货款") : payment.summary);
    // The kind is set and left before the payables are picked, so its exit handling runs first.
    w->kindBox()->setCurrentText(QStringLiteral("应付货款"));
    leave(w->kindBox());
    QStringList payables;
    for (const PaymentLine& line : payment.lines)
        payables << line.payable;
    w->pickPayables();
    step.settle();
    step.choose("Pub_ListPayOutListForm", s("入库单号"), payables);
    core::LinesModel* m = w->lines();
    for (const PaymentLine& line : payment.lines) {
        int row = -1;
        // The loop stops at the first row whose 入库单号 matches the payable.
        for (int r = 0; r < m->rowCount() && row < 0; ++r)
            if (m->value(r, s("入库单号")).toString() == line.payable)
                row = r;
        step.require(row >= 0, QStringLiteral("payable %1 not in the lines").arg(line.payable));
        m->setValue(row, s("支付金额"), line.amount);
    }
    step.click(w, "ToolButton3");
    step.require(!w->entering(), QStringLiteral("the payment was not saved"));
    return w->documentNumber();
}

} // namespace scenario
