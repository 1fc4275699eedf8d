/*
 * The shared base of the purchase-note windows. It builds the header fields, replaces the base
 * form's line grid with its own grid over an in-memory LinesModel, and reads and writes the rows
 * of Pur_采购单子表 itself. The grid's editability follows the mode through followMode, which
 * commandState calls on every refresh, and the footer total follows the model's totalsChanged. On
 * save, validateHeader commits any open cell editor and checks the deposit, validateLines needs a
 * line with a material, and bookEffects stamps the header, clears old lines in Modify mode and
 * appends the kept ones.
 */
#include "purchasing/PurchaseNoteForm.h"

#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/ApprovalControl.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace purchasing {

using namespace core;

// The two tags hold the same strings, so purchaseHeader tells them apart by address, not by
// content.
const PurchaseTags kEntryTags = {"采购单录入", "采购单录入"};
const PurchaseTags kEditTags = {"采购单修改", "采购单修改"};

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const char* const kSettlements[] = {"待付", "即结"};
const char* const kAmount = "金额合计";

// Only the provider's pickTag depends on the tags; every other field is identical in both headers.
std::vector<Field> makeHeader(const PurchaseTags& tags)
{
    return {
        {.column = "采购单号", .caption = "采购单号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
        {.column = "日期",
         .caption = "落单日期:",
         .objectName = "DateEdit1",
         .editor = Editor::Date,
         .at = {0, 1}},
        // Goods are expected three days after the order.
        {.column = "到货日期",
         .caption = "到货日期:",
         .objectName = "DateEdit2",
         .editor = Editor::Date,
         .at = {0, 2},
         .initial = "3"},
        {.column = "供应商编号",
         .caption = "供应商名称:",
         .objectName = "Edit2",
         .editor = Editor::Lookup,
         .at = {1, 0, 2},
         .flags = Required,
         .requiredMessage = "请选择供应商名称, 然后再进行保存!",
         .pick = &masterdata::providerList(),
         .pickTag = tags.provider},
        {.column = "发票类型", .caption = "发票类型:", .objectName = "Edit3", .at = {1, 2}},
        {.column = "结算方式",
         .caption = "结算方式:",
         .objectName = "ComboBox1",
         .editor = Editor::Choice,
         .at = {2, 0},
         .initial = "待付",
         .choices = kSettlements},
        {.column = "订金金额",
         .caption = "订金金额:",
         .objectName = "Edit4",
         .editor = Editor::Money,
         .at = {2, 1},
         .initial = "0.00"},
        {.column = "备注", .caption = "备  注:", .objectName = "Edit5", .at = {3, 0, 3}},
    };
}

// The in-memory lines: the table's columns under the windows' names, and the material's
// description and size (规格) beside them.
const LineColumn kLines[] = {
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料描述"},
    {.column = "规格", .flags = Editable},
    {.column = "采购单位"},
    {.column = "采购数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "单价", .kind = LineKind::Price, .flags = Editable},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total, .formula = {"采购数量", "单价", 2}},
    {.column = "已到数量", .kind = LineKind::Quantity},
    {.column = "已退数量", .kind = LineKind::Quantity},
    {.column = "备注", .flags = Editable},
};

} // namespace

// Any PurchaseTags object other than kEditTags gets the entry header, even one whose contents are
// equal. Both vectors are built once, on the first call, and live for the rest of the program, so
// the returned spans stay valid.
std::span<const Field> purchaseHeader(const PurchaseTags& tags)
{
    static const std::vector<Field> entry = makeHeader(kEntryTags);
    static const std::vector<Field> edit = makeHeader(kEditTags);
    return &tags == &kEditTags ? std::span<const Field>(edit) : std::span<const Field>(entry);
}

// Cells are typed as text: a quantity is not forced through a spin box that rounds it.
class PurchaseLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Uses the model's header text to choose the length, so this relies on LinesModel naming its
    // columns after kLines. The editor is remembered in m_open so that commitOpenEditor can reach
    // it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        // 规格 and 备注 are as long as their columns.
        const QString column = index.model()->headerData(index.column(), Qt::Horizontal).toString();
        edit->setMaxLength(column == u"规格" || column == u"备注" ? 50 : 32);
        m_open = edit;
        return edit;
    }
    // A null cell opens as an empty box.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : v.toString());
    }
    // Stores the typed text unchanged; any number conversion is left to the model.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
    }
    // Forgets the editor only if it is the one being destroyed, so commitOpenEditor never emits
    // for a widget that has gone.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (m_open == editor)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Pushes the text still being typed into the model and closes the editor. Without this, a
    // value typed just before 保存 would be missing from the totals and from the saved lines.
    void commitOpenEditor()
    {
        if (QWidget* editor = m_open.data()) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    // Mutable because createEditor and destroyEditor are const. QPointer also clears itself if the
    // editor is deleted elsewhere.
    mutable QPointer<QWidget> m_open;
};

PurchaseNoteForm::PurchaseNoteForm(const DocumentForm& form, const PurchaseTags& tags, bool showArrivals,
                                   QWidget* parent)
    : DocumentEntryForm(form, parent), m_tags(tags), m_purchaseLines(new LinesModel(kLines, this)),
      m_purchaseGrid(new QTableView(this)), m_delegate(new PurchaseLineDelegate(this)),
      m_footer(new QLabel(this))
{
    // The base's own line grid stays empty: the note's lines are the purchase grid.
    lineGrid()->hide();
    totalsLabel()->hide();
    // The purchase windows spell their close button with spaces.
    renameCommand(QStringLiteral("ToolButton7"), QStringLiteral(" 退 出 "));

    // The lines model gets the main connection.
    m_purchaseLines->setConnection(db::Connection::main());
    m_purchaseGrid->setObjectName(QStringLiteral("PurchaseGrid"));
    m_purchaseGrid->setModel(m_purchaseLines);
    m_purchaseGrid->setItemDelegate(m_delegate);
    m_purchaseGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_purchaseGrid->setAlternatingRowColors(true);
    m_purchaseGrid->verticalHeader()->setDefaultSectionSize(22);
    m_purchaseGrid->setAccessibleName(QStringLiteral("采购明细"));
    // Column c of the grid is kLines[c], so only 物料编号 is hidden by this loop.
    for (size_t c = 0; c < std::size(kLines); ++c)
        m_purchaseGrid->setColumnHidden(int(c), kLines[c].has(Hidden));
    // The entry window passes false, so its arrival and return columns stay hidden; the edit and
    // display windows show them.
    m_purchaseGrid->setColumnHidden(m_purchaseLines->columnOf(QStringLiteral("已到数量")), !showArrivals);
    m_purchaseGrid->setColumnHidden(m_purchaseLines->columnOf(QStringLiteral("已退数量")), !showArrivals);
    // Widths follow kLines order. The 0 leaves 物料编号, which is hidden anyway, at its default width.
    const int widths[] = {0, 200, 110, 60, 80, 80, 90, 70, 70, 160};
    for (size_t c = 0; c < std::size(widths); ++c)
        if (widths[c] > 0)
            m_purchaseGrid->setColumnWidth(int(c), widths[c]);
    // Double-clicks reach the viewport, while the Delete key reaches the view itself, so both need
    // the filter.
    m_purchaseGrid->viewport()->installEventFilter(this);
    m_purchaseGrid->installEventFilter(this);
    // The purchase grid takes the hidden grid's place in the body, with stretch 1.
    body()->insertWidget(body()->indexOf(lineGrid()), m_purchaseGrid, 1);
    setHint(m_purchaseGrid,
            QStringLiteral("这是采购明细表，双击可以选择采购物料，按Delete键可以删除当前行！"));
    m_footer->setObjectName(QStringLiteral("PurchaseTotals"));
    m_footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body()->insertWidget(body()->indexOf(m_purchaseGrid) + 1, m_footer);
    // The footer is redrawn whenever the model's totals change, and once here so it starts at
    // 0.00.
    connect(m_purchaseLines, &LinesModel::totalsChanged, this, &PurchaseNoteForm::showFooter);
    showFooter();

    // 删除 removes the current purchase line.
    if (QAction* remove = command(QStringLiteral("ToolButton2"))) {
        // Drops every earlier slot on 删除, so it no longer runs the base's deletion and only
        // removes the current purchase line.
        disconnect(remove, &QAction::triggered, nullptr, nullptr);
        connect(remove, &QAction::triggered, this, [this] { deleteInGrid(); });
    }
    // The box is looked up by column and may be absent, in which case no check or clearing is set
    // up. checkOnLeaving makes checkBox run when focus leaves the box.
    if (QWidget* deposit = depositBox()) {
        checkOnLeaving(deposit);
        // A deposit of exactly "0.00" is cleared as the user enters it.
        deposit->installEventFilter(this);
    }
    m_messages.noLines = QStringLiteral("请选择对应的采购物料信息再进行保存!");
    // The grid's editability is set to match the starting mode.
    followMode();
}

QWidget* PurchaseNoteForm::depositBox() const
{
    return box("订金金额");
}

// Sums 金额合计 and rounds to cents. For example, lines of 10.004 and 20.004 sum to 30.008, which
// gives 30.01.
double PurchaseNoteForm::total() const
{
    return roundTo(m_purchaseLines->total(s(kAmount)), 2);
}

void PurchaseNoteForm::showFooter()
{
    m_footer->setText(QStringLiteral("合    计:  %1").arg(QString::number(total(), 'f', 2)));
}

// Lines that cannot change get NoEditTriggers, so no cell can be opened even where the model's
// flags would allow editing.
void PurchaseNoteForm::followMode()
{
    const bool changing = linesChange();
    m_purchaseLines->setEditable(changing);
    m_purchaseGrid->setEditTriggers(
        changing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                 : QAbstractItemView::NoEditTriggers);
}

// commandState is const, but the grid must follow the mode on each refresh, hence the const_cast.
// hasSelection reflects the purchase grid, not the hidden base grid.
EditFormBase::CommandState PurchaseNoteForm::commandState() const
{
    // Every change of mode refreshes the commands: the purchase grid follows it here.
    const_cast<PurchaseNoteForm*>(this)->followMode();
    CommandState state = DocumentEntryForm::commandState();
    state.hasSelection = m_purchaseGrid->currentIndex().isValid();
    return state;
}

void PurchaseNoteForm::headerReset()
{
    // Clears the lines and redraws the footer so it shows 0.00 again.
    m_purchaseLines->clear();
    showFooter();
    // 重做 empties the boxes; the dates go back to what 新建 gives: ordered today, expected in
    // three days.
    if (auto* ordered = qobject_cast<QDateEdit*>(box("日期")))
        ordered->setDate(Clock::today());
    if (auto* expected = qobject_cast<QDateEdit*>(box("到货日期")))
        expected->setDate(Clock::today().addDays(3));
}

// Does nothing when the lines are locked or no row is current.
void PurchaseNoteForm::deleteInGrid()
{
    if (!linesChange())
        return;
    const QModelIndex current = m_purchaseGrid->currentIndex();
    if (current.isValid())
        m_purchaseLines->removeLine(current.row());
}

bool PurchaseNoteForm::checkBox(QWidget* b)
{
    if (b != depositBox())
        return true;
    // Compared to the cent: a deposit equal to the total stands.
    if (roundTo(boxText(b).toDouble(), 2) > total()) {
        showMessage(QStringLiteral("您填写的订金金额大于单据总金额，不合理，请重新填写！"));
        setBoxText(b, QStringLiteral("0.00"));
        b->setFocus();
        return false;
    }
    return true;
}

// The open editor is committed first so that the footer and total include the last typed cell. The
// deposit is checked only after the base checks pass.
bool PurchaseNoteForm::validateHeader()
{
    m_delegate->commitOpenEditor();
    showFooter();
    if (!DocumentEntryForm::validateHeader())
        return false;
    return checkBox(depositBox());
}

// One line with a non-blank material is enough. Quantity is not checked here; writeLines later
// skips lines with a quantity of 0.
bool PurchaseNoteForm::validateLines()
{
    for (int r = 0; r < m_purchaseLines->rowCount(); ++r)
        if (!m_purchaseLines->value(r, QStringLiteral("物料编号")).toString().trimmed().isEmpty())
            return true;
    showMessage(m_messages.noLines);
    return false;
}

// Maps the model's names to the table's: 采购单位 is written to 单位, and 已到货量 and 已退货量 are written as
// 0.
void PurchaseNoteForm::writeLines(db::Connection& c, const QString& number) const
{
    static const QStringList columns{
        QStringLiteral("采购单号"), QStringLiteral("物料编号"), QStringLiteral("单位"),
        QStringLiteral("采购数量"), QStringLiteral("单价"),     QStringLiteral("金额合计"),
        QStringLiteral("已到货量"), QStringLiteral("已退货量"), QStringLiteral("备注")};
    // The inserter is created at the first line kept, so a note without kept lines never opens
    // one.
    std::optional<db::RowInserter> append;
    const LinesModel* m = m_purchaseLines;
    for (int r = 0; r < m->rowCount(); ++r) {
        // A line without a material or with a quantity of 0 is not part of the note.
        const QString material = m->value(r, QStringLiteral("物料编号")).toString().trimmed();
        const double quantity = m->value(r, QStringLiteral("采购数量")).toDouble();
        if (material.isEmpty() || quantity == 0)
            continue;
        if (!append)
            append.emplace(c, QStringLiteral("Pur_采购单子表"), columns, QStringLiteral("序号"));
        append->insert({number, material, m->value(r, QStringLiteral("采购单位")).toString(), quantity,
                        m->value(r, QStringLiteral("单价")).toDouble(),
                        roundTo(m->value(r, s(kAmount)).toDouble(), 2), 0.0, 0.0,
                        m->value(r, QStringLiteral("备注")).toString()});
    }
}

// Everything runs on the caller's connection c. The header is stamped with zero arrivals, the
// creator and today's date, plus the approval columns from approvalOnSave. In Modify mode the old
// lines are deleted before the grid's lines are appended; in Enter mode nothing is deleted.
void PurchaseNoteForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const Session& session = Session::current();
    const QDate today = Clock::today();
    // Nothing has arrived on a note that is written (the edit is guarded by 入库标志 = 0).
    db::Values stamp{{QStringLiteral("到货金额"), 0.0},
                     {QStringLiteral("已开票额"), 0.0},
                     {QStringLiteral("入库标志"), 0},
                     {QStringLiteral("创建人"), session.userName},
                     {QStringLiteral("创建日期"), today}};
    const db::Values approval =
        approvalOnSave(c, session.organisation, ControlledDocument::PurchaseNote, today);
    stamp << approval;
    c.update(QStringLiteral("Pur_采购单主表"), stamp, {{QStringLiteral("采购单号"), document.number}});
    if (document.mode == Mode::Modify)
        c.remove(QStringLiteral("Pur_采购单子表"), {{QStringLiteral("采购单号"), document.number}});
    writeLines(c, document.number);
}

void PurchaseNoteForm::loadLines(db::Connection& c, const QString& number)
{
    // The aliases give the model its own column names. The material join also requires the
    // session's organisation, so a line whose material is gone or belongs elsewhere still loads,
    // with an empty description and size.
    const db::RowSet rows = c.query(
        QStringLiteral("SELECT Pur_采购单子表.序号, Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, "
                       "Bas_物料信息表.规格, Pur_采购单子表.单位 AS 采购单位, Pur_采购单子表.采购数量, "
                       "Pur_采购单子表.单价, Pur_采购单子表.金额合计, Pur_采购单子表.已到货量 AS 已到数量, "
                       "Pur_采购单子表.已退货量 AS 已退数量, Pur_采购单子表.备注 FROM Pur_采购单子表 "
                       "LEFT OUTER JOIN Bas_物料信息表 ON Pur_采购单子表.物料编号 = Bas_物料信息表.物料编号 "
                       "AND Bas_物料信息表.机构编号 = ? Where (Pur_采购单子表.采购单号=?) "
                       "Order By Pur_采购单子表.序号"),
        {Session::current().organisation, number});
    // The rows are loaded keyed by 序号 and in 序号 order.
    m_purchaseLines->load(rows, QStringLiteral("序号"));
}

bool PurchaseNoteForm::openNote(const QString& number, Mode mode)
{
    // open() loads the header. If reading the lines then fails, the header stays loaded, the error
    // is shown, and false is returned.
    if (!open(number, mode))
        return false;
    try {
        loadLines(connection(), number);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取采购单"));
        return false;
    }
    showFooter();
    followMode();
    return true;
}

void PurchaseNoteForm::applyExtras(const QVariantMap& extras)
{
    // The open key is removed before the base sees the extras. The note is opened after the other
    // extras are applied, in the mode set by openIn.
    QVariantMap rest = extras;
    const QString number = rest.take(QStringLiteral("open")).toString();
    DocumentEntryForm::applyExtras(rest);
    if (!number.isEmpty())
        openNote(number, m_noteOpenMode);
}

void PurchaseNoteForm::addPrintCommand()
{
    // The command calls print() and ignores the preview it returns.
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印采购订单！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));
}

// Returns without opening anything if no line source exists for the material tag or the lines are
// locked.
void PurchaseNoteForm::pickMaterials()
{
    const LineSource* source = masterdata::lineSource(s(m_tags.material));
    if (!source || !linesChange())
        return;
    // The pick list may outlive the window. The QPointer and the second check of linesChange keep
    // a pick from landing in a closed window or in locked lines.
    QPointer<PurchaseNoteForm> self(this);
    PickListForm::open(
        *source->list, this, s(m_tags.material),
        [self, source](const db::RowSet& rows, int row) {
            if (!self || !self->linesChange())
                return false;
            try {
                // The new line is placed relative to the current row. The cursor then moves to
                // that line's column 4, which is 采购数量, so the quantity can be typed next.
                const int line = self->m_purchaseLines->appendFromSource(
                    *source, rows, row, self->m_purchaseGrid->currentIndex().row());
                self->m_purchaseGrid->setCurrentIndex(self->m_purchaseLines->index(line, 4));
                return true;
            } catch (const Refusal& refusal) {
                // A refused pick shows its message and returns false.
                showMessage(refusal.message());
                return false;
            }
        },
        !source->staysOpen, {}, true);
}

QWidget* PurchaseNoteForm::print()
{
    // Printing checks the 打印 right first and then requires a saved note: one with a number and not
    // in Enter mode.
    if (!checkRight(QStringLiteral("打印")))
        return nullptr;
    const QString number = documentNumber();
    if (number.isEmpty() || mode() == Mode::Enter) {
        showMessage(QStringLiteral("请先保存采购单再进行打印！"));
        return nullptr;
    }
    print::ShortOrA4Print job;
    job.reportName = QStringLiteral("采购订单");
    job.templateName = QStringLiteral("采购单");
    job.keyColumn = QStringLiteral("Pur_采购单主表.采购单号");
    job.subKeyColumn = QStringLiteral("Pur_采购单子表.采购单号");
    job.number = number;
    // Prices are printed with 4 decimals. The lines come from the grid as it is now, and the total
    // is the cent-rounded one from total().
    job.priceDecimals = 4;
    const LinesModel* m = m_purchaseLines;
    for (int r = 0; r < m->rowCount(); ++r)
        job.lines.append({m->value(r, QStringLiteral("物料描述")).toString(),
                          m->value(r, QStringLiteral("采购单位")).toString(),
                          m->value(r, QStringLiteral("采购数量")).toDouble(),
                          m->value(r, QStringLiteral("单价")).toDouble(), m->value(r, s(kAmount)).toDouble(),
                          QString()});
    job.total = total();
    return print::printShortOrA4(connection(), job, this);
}

bool PurchaseNoteForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on an editable cell is not consumed here; it falls through to the grid's
    // DoubleClicked edit trigger. A double-click on empty space or a read-only cell opens the
    // material pick list.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_purchaseGrid->viewport()) {
        // Materials are picked into a new note only; a double-click on a typed cell edits it.
        if (linesChange()) {
            const QModelIndex at =
                m_purchaseGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!at.isValid() || !(m_purchaseLines->flags(at) & Qt::ItemIsEditable)) {
                pickMaterials();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_purchaseGrid &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Delete is consumed even when deleteInGrid does nothing, so the view never receives it.
        deleteInGrid();
        return true;
    } else if (event->type() == QEvent::FocusIn && watched == depositBox()) {
        // The box is cleared only when it holds exactly 0.00; any other amount is left for
        // editing.
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && e->text() == u"0.00")
            e->clear();
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

} // namespace purchasing
