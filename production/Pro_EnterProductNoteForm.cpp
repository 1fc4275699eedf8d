/*
 * Implements the production-note entry window on top of ProductNoteForm. kEntry supplies the
 * header description, and the constructor adds the print and 旧单 commands and installs event
 * filters. Those filters send double-clicks and the Delete key to the product and process pickers.
 * The product is either a picked material, whose number sits in 物料编号, or a typed name; m_mark
 * follows which, being set when the product box is left without a number and cleared when a number
 * arrives or a save ends. On save, validateHeader checks the header and fills the process slots,
 * then bookEffects creates the typed product if needed, stamps the header and writes the material
 * rows, and afterSave puts any created number back into the box.
 */
#include "production/Pro_EnterProductNoteForm.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/services/ApprovalControl.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"
#include "production/FinishedProduct.h"

#include <QAction>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace production {

using namespace core;

namespace {

// The entry window's document description. Its lines list is empty because the material grid's
// columns reach the base constructor through noteMaterials(NoteWindow::Entry) instead.
const DocumentForm kEntry = {
    .component = "Pro_EnterProductNoteForm",
    .caption = "生产单录入",
    .prefix = "PP",
    .headerTable = "Pro_生产单主表",
    .numberColumn = "生产单号",
    .header = noteHeader(NoteWindow::Entry),
    .lineTable = "Pro_生产单物料领用表",
    .lineKey = "序号",
    .lines = {},
    .dateColumn = "单据日期",
    .clerkColumn = "制单员",
    .logOnNew = "修改生产单, 单号: {生产单号}",
    // Opening the window from the menu is the only check: 新建 asks for no right.
    .newChecksRight = false,
};

// Turns the UTF-8 captions and messages into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

const DocumentForm& Pro_EnterProductNoteForm::description()
{
    return kEntry;
}

Pro_EnterProductNoteForm::Pro_EnterProductNoteForm(QWidget* parent)
    : ProductNoteForm(kEntry, noteMaterials(NoteWindow::Entry), false, parent)
{
    m_messages.newWhileEntering =
        s("您已经新建了一份生产单，还没有完成，请先完成再进行新建，若按取消按钮后再新建！");
    m_messages.saved = s("生产单已经保存成功,  要重新审批才能生产!");
    m_messages.savedInMessageBox = true;
    edit("订单编号")->setMaxLength(12);
    setPrintRule(6, false);
    // 新建, 删除, 保存, 打印, 重做, 旧单, 退出.
    addCommand(
        QStringLiteral("ToolButton5"), s("打印"), s("按下本钮将会打印生产单！"),
        QStyle::SP_FileDialogListView, [this] { printNote(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));
    addCommand(
        QStringLiteral("ToolButton6"), s("旧单"), s("按下本钮将会选择该客户的旧生产单进行复制！"),
        QStyle::SP_FileDialogBack, [this] { copyOldNote(); }, Needs::Pending, {},
        QStringLiteral("ToolButton7"));
    showHint(s("从选择窗口中选择的内容可以按Delete键删除!"));
    // A typed product is a name, not a material: its number goes, and leaving the box marks
    // the product for creation.
    connect(productBox(), &QLineEdit::textEdited, this, [this] { setBoxText(box("物料编号"), QString()); });
    checkOnLeaving(productBox());
    productBox()->installEventFilter(this);
    // Double-clicks arrive at the grid's viewport rather than at the view, so the filter sits
    // there; eventFilter opens the process picker from it.
    processGrid()->viewport()->installEventFilter(this);
    // Entering the number boxes while they show nothing but zero empties them.
    for (const char* column : {"订单数量", "单价"})
        edit(column)->installEventFilter(this);
    // The unit price is shown with its four decimals once typed.
    connect(edit("单价"), &QLineEdit::editingFinished, this, [this] {
        // Text that does not parse as a number is left as typed; "12.5" becomes "12.5000".
        QLineEdit* price = edit("单价");
        bool number = false;
        const double value = price->text().toDouble(&number);
        if (number)
            price->setText(QString::number(value, 'f', 4));
    });
}

void Pro_EnterProductNoteForm::followMode()
{
    // The base runs first, so the product box's read-only state set here overrides whatever the
    // base set: editable only while entering.
    ProductNoteForm::followMode();
    if (productBox())
        productBox()->setReadOnly(mode() != Mode::Enter);
}

void Pro_EnterProductNoteForm::headerReset()
{
    // 新建 and 重做: the delivery ten days ahead, the product typed afresh, the mark cleared;
    // the process list stays until its rows are removed one by one.
    setProduct(QString(), QString());
    m_mark = false;
    // Clears the material rows and recomputes the amount shown from the emptied grid.
    materials()->clear();
    recomputeAmount();
    // loadOldNote makes the spec read-only; this makes it editable again for a fresh note.
    edit("成品规格")->setReadOnly(mode() != Mode::Enter);
    if (mode() == Mode::Enter) {
        // Reloads the unit chooser and selects its first entry, or nothing (-1) when the list is
        // empty.
        if (auto* units = qobject_cast<ChooserBox*>(box("单位"))) {
            units->reload();
            units->setCurrentIndex(units->count() > 0 ? 0 : -1);
        }
        box("单据日期")->setFocus();
    }
}

// An empty material number leaves m_mark unchanged, so a typed name is still marked when the box
// is left.
void Pro_EnterProductNoteForm::setProduct(const QString& material, const QString& name)
{
    setBoxText(box("物料编号"), material);
    productBox()->setText(name);
    // A material number in the product field is a product that exists: nothing to create.
    if (!material.isEmpty())
        m_mark = false;
}

void Pro_EnterProductNoteForm::boxLeft(QWidget* left)
{
    // Marks only while entering and only when no material number is set, so a picked product keeps
    // the mark false.
    if (left == productBox() && mode() == Mode::Enter && boxText(box("物料编号")).isEmpty())
        m_mark = true;
    ProductNoteForm::boxLeft(left);
}

bool Pro_EnterProductNoteForm::eventFilter(QObject* watched, QEvent* event)
{
    // All special handling applies only while entering; otherwise, and for events not handled
    // here, the base filter decides. Returning true consumes the event.
    if (mode() == Mode::Enter) {
        if (watched == productBox()) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                pickProduct();
                return true;
            }
            // Delete clears the product only while the box is read-only, as after loadOldNote; in
            // an editable box the key edits the text as usual.
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && productBox()->isReadOnly()) {
                setProduct(QString(), QString());
                return true;
            }
        } else if (watched == processGrid()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            pickProcess();
            return true;
        } else if (watched == processGrid() && event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            // With no current row nothing is removed, but the key is still consumed.
            const QModelIndex current = processGrid()->currentIndex();
            if (current.isValid())
                processes()->removeLine(current.row());
            return true;
        } else if (event->type() == QEvent::FocusIn) {
            if (auto* e = qobject_cast<QLineEdit*>(watched);
                e && (e == edit("订单数量") || e == edit("单价"))) {
                if (e->text().toDouble() == 0)
                    e->clear();
            }
        }
    }
    return ProductNoteForm::eventFilter(watched, event);
}

void Pro_EnterProductNoteForm::pickProduct()
{
    if (mode() != Mode::Enter)
        return;
    // Limits the material list to the materials of the client currently in the header.
    QList<Condition> extra;
    const QString client = boxText(box("客户编号"));
    extra << Condition::equals(QStringLiteral("Bas_物料信息表.客户编号"), client);
    // The pick list can outlive the window; through the QPointer the callback declines once the
    // window is gone or has left entry mode.
    QPointer<Pro_EnterProductNoteForm> self(this);
    PickListForm::open(
        masterdata::materialInfoList(), this, s("生产单录入_成品"),
        [self](const db::RowSet& rows, int row) {
            if (!self || self->mode() != Mode::Enter)
                return false;
            // A picked material brings its number, so setProduct clears the creation mark; its
            // spec fills 成品规格.
            self->setProduct(rows.field(row, QStringLiteral("物料编号")).asString(),
                             rows.field(row, QStringLiteral("物料描述")).asString());
            setBoxText(self->box("成品规格"), rows.field(row, QStringLiteral("规格")).asString());
            return true;
        },
        true, extra);
}

void Pro_EnterProductNoteForm::pickProcess()
{
    // The process list is found by its tag; without such a source, or outside entry mode, nothing
    // opens.
    const LineSource* source = masterdata::lineSource(s("生产单录入_工艺"));
    if (!source || mode() != Mode::Enter)
        return;
    QPointer<Pro_EnterProductNoteForm> self(this);
    PickListForm::open(
        *source->list, this, s(source->tag),
        [self, source](const db::RowSet& rows, int row) {
            if (!self || self->mode() != Mode::Enter)
                return false;
            try {
                // Always a new row: the list appends each process chosen.
                self->processes()->appendFromSource(*source, rows, row, -1);
                return true;
            } catch (const Refusal& refusal) {
                showMessage(refusal.message());
                return false;
            }
        },
        !source->staysOpen, parameterConditions(*source->list, s(source->parameter)));
}

void Pro_EnterProductNoteForm::copyOldNote()
{
    if (mode() != Mode::Enter)
        return;
    const QString client = boxText(box("客户编号"));
    // The old notes are filtered by client, so a client must be chosen first.
    if (client.isEmpty()) {
        showMessage(s("请选择选择客户名称，然后再进行拉旧单！"));
        return;
    }
    QPointer<Pro_EnterProductNoteForm> self(this);
    PickListForm::open(productNoteList(), this, s("生产单录入"),
                       [self](const db::RowSet& rows, int row) {
                           return self &&
                                  self->loadOldNote(rows.field(row, QStringLiteral("生产单号")).asString());
                       },
                       true, {Condition::equals(QStringLiteral("Bas_客户信息表.客户编号"), client)});
}

bool Pro_EnterProductNoteForm::loadOldNote(const QString& number)
{
    if (mode() != Mode::Enter)
        return false;
    db::RowSet note;
    try {
        db::Connection& c = connection();
        // The LEFT joins keep the note even when its client or material row is absent; the joined
        // name columns are then empty.
        note = c.query(
            QStringLiteral(
                "SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_物料信息表.物料描述, "
                "Bas_物料信息表.规格 AS 物料规格 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON "
                "Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON "
                "Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_生产单主表.生产单号=?)"),
            {number});
        // An unknown number returns false before any box changes.
        if (note.isEmpty())
            return false;
        // The dates, the process list and the number reserved stay; the rest is the old note's.
        for (const char* column :
             {"客户编号", "订单编号", "材料", "成品规格", "单位", "制单员", "特别要求", "备注"})
            if (QWidget* b = box(column))
                setBoxText(b, note.field(0, s(column)).asString());
        // Quantity uses up to seven significant digits (1500 shows as "1500", 12.5 as "12.5"),
        // while price always shows four decimals (3.2 as "3.2000").
        edit("订单数量")
            ->setText(QString::number(note.field(0, QStringLiteral("订单数量")).asFloat(), 'g', 7));
        edit("单价")->setText(QString::number(note.field(0, QStringLiteral("单价")).asFloat(), 'f', 4));
        setProduct(note.field(0, QStringLiteral("物料编号")).asString(),
                   note.field(0, QStringLiteral("物料描述")).asString());
        // The copied product and spec are fixed; Delete on the product box is the way to clear the
        // product.
        productBox()->setReadOnly(true);
        edit("成品规格")->setReadOnly(true);
        appendProcesses(note);
        loadMaterialRows(c, number);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return false;
    }
    return true;
}

bool Pro_EnterProductNoteForm::validateHeader()
{
    // Commits a material cell still being edited, so its value counts in the checks and in the
    // rows bookEffects writes.
    commitMaterialEditor();
    // Shows the message, moves focus to the offending box and returns false, ending validation at
    // the first failure.
    auto refuse = [](QWidget* at, const char* message) {
        showMessage(s(message));
        at->setFocus();
        return false;
    };
    if (boxText(box("客户编号")).isEmpty())
        return refuse(box("客户编号"), "请输入或选择客户名称, 然后再进行保存!");
    if (edit("订单数量")->text().trimmed().isEmpty() || edit("订单数量")->text().toDouble() == 0)
        return refuse(edit("订单数量"), "请输入订单数量, 然后再进行保存!");
    if (edit("单价")->text().trimmed().isEmpty())
        return refuse(edit("单价"), "请输入单价, 然后再进行保存!");
    // A product needs either a typed name or a picked material number.
    if (productBox()->text().trimmed().isEmpty() && boxText(box("物料编号")).isEmpty())
        return refuse(productBox(), "请输入成品名称, 然后再进行保存!");
    if (edit("成品规格")->text().trimmed().isEmpty())
        return refuse(edit("成品规格"), "请输入成品规格, 然后再进行保存!");
    auto* delivery = qobject_cast<QDateEdit*>(box("交货日期"));
    if (delivery && !enteredDate(delivery).isValid())
        return refuse(delivery, "请填写交货日期, 该项不能为空!");
    // An emptied document date is today's.
    if (auto* day = qobject_cast<QDateEdit*>(box("单据日期")); day && !enteredDate(day).isValid())
        day->setDate(Clock::today());
    // Runs only after every check has passed.
    fillProcessSlots();
    return true;
}

void Pro_EnterProductNoteForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const Session& session = Session::current();
    db::Values stamp;
    // Cleared first, so a save of a picked product leaves afterSave nothing to write back.
    m_created.clear();
    // A product without a material number is created now, under the note's number.
    if (boxText(box("物料编号")).isEmpty()) {
        FinishedProduct product;
        product.name = productBox()->text().trimmed();
        product.size = edit("成品规格")->text();
        product.unit = boxText(box("单位"));
        product.price = edit("单价")->text().toDouble();
        product.client = boxText(box("客户编号"));
        product.note = document.number;
        // Creates the material within the same connection as the note, keyed by the organisation
        // and current year; the returned number is stamped onto the header.
        m_created = createFinishedProduct(c, session.organisation, Clock::today().year(), product);
        stamp.append({QStringLiteral("物料编号"), m_created});
    }
    stamp << approvalOnSave(c, session.organisation, ControlledDocument::ProductionNote, Clock::today());
    // Every save resets the picking, receiving, delivery and completion flags to their zero and 没有
    // states.
    stamp << db::Values{{QStringLiteral("领料标志"), 0},         {QStringLiteral("入库标志"), 0},
                        {QStringLiteral("入库状态"), s("没有")}, {QStringLiteral("送货标志"), 0},
                        {QStringLiteral("送货状态"), s("没有")}, {QStringLiteral("完成标志"), 0}};
    c.update(QStringLiteral("Pro_生产单主表"), stamp, {{QStringLiteral("生产单号"), document.number}});
    // The material rows are written only after the header update.
    writeMaterialRows(c, document.number, false);
}

void Pro_EnterProductNoteForm::afterSave(const QString&)
{
    // With the created number now in 物料编号, a further save of this window finds a number and
    // creates no second material.
    if (!m_created.isEmpty())
        setBoxText(box("物料编号"), m_created);
    m_mark = false;
}

} // namespace production
