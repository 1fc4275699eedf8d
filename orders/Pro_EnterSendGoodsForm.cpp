/*
 * Enters a delivery note for one client. Lines come from the client's production notes
 * (double-click) or from an approved order (F1), are held in m_deliveryLines and shown in
 * m_deliveryGrid, and are checked against the stock read when they were loaded. A save runs
 * validateHeader(), then bookEffects() on the connection it is handed. bookEffects() stamps the
 * header, appends the lines and raises 已送数量 on the order lines. When 同步出库 is ticked, issueGoods()
 * books an out-library note through the stock ledger and raises the production notes. m_loading
 * keeps the typed-quantity checks quiet while loaders fill lines, and m_progress is set only
 * during bookEffects() so that step() can report progress and cancel.
 */
#include "orders/Pro_EnterSendGoodsForm.h"

#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/SaveProgress.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "core/services/SourceRows.h"
#include "core/services/StockLedger.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"
#include "orders/Pro_ListOrderForm.h"
#include "production/ProductNoteForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

using namespace core;

namespace {

// Turns the UTF-8 column-name constants below into QString for lookups in the lines model.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The two payment choices; only 即结 makes bookEffects record the whole total as received.
const char* const kPayments[] = {"即结", "待付"};
// The column the user types in. Loading fills it with ordered minus delivered, and the delegate
// reports edits of it to quantityTyped.
const char* const kQuantity = "送货数量";
// Stock as read when the line was loaded. It is compared with the quantity at typing and at
// validation, and passed to the ledger with each issued line.
const char* const kStock = "库存数量";
// Its sum over all lines, rounded to 2 places, is the note's total.
const char* const kAmount = "开单金额";
// Shown when validateHeader finds, while issuing, a line whose quantity is above its loaded stock.
const char* const kShortOfStock = "所需要出库的物料最少有一种是库存不足, 不能同时出库!";

// The client must be chosen first: pickProductionNotes and pickOrder refuse to open without it,
// and the lines loaded are filtered by its key.
const Field kHeader[] = {
    {.column = "送货单号", .caption = "送货单号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "客户编号",
     .caption = "客户名称:",
     .objectName = "Edit2",
     .editor = Editor::Lookup,
     .at = {0, 1, 2},
     .pick = &masterdata::clientList(),
     .pickTag = "送货单录入",
     .beforeLines = "请先输入或选择客户名称, 再进行选择生产单!"},
    {.column = "送货人", .caption = "送 货 人:", .objectName = "Edit3", .at = {1, 0}},
    {.column = "支付方式",
     .caption = "支付方式:",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {1, 1},
     .initial = "待付",
     .choices = kPayments},
    {.column = "日期",
     .caption = "送货日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {1, 2}},
    {.column = "备注", .caption = "备    注:", .objectName = "Edit4", .at = {2, 0, 3}},
};

// Drawn red while the quantity to deliver is above the stock the line was loaded with.
const LineRule kRules[] = {{.column = kQuantity, .exceeds = kStock}};

// The constructor hides columns and sets widths by index in this array, so the widths array there
// has one entry per column here (16). 应收金额 is 订单数量 × 应收单价 and 开单金额 is 送货数量 × 开单单价, both to 2
// places; for example, 5 × 2.5 gives 12.50.
const LineColumn kLines[] = {
    {.column = "订单编号", .flags = Hidden},
    {.column = "生产单号"},
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料名称"},
    {.column = "规格", .flags = Editable},
    {.column = "单位"},
    {.column = "订单数量", .kind = LineKind::Quantity},
    {.column = "送货数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "应收单价", .kind = LineKind::Money, .flags = Hidden},
    {.column = "应收金额",
     .kind = LineKind::Money,
     .flags = Hidden | Total,
     .formula = {"订单数量", "应收单价", 2}},
    {.column = "开单单价", .title = "送货单价", .kind = LineKind::Money, .flags = Editable},
    {.column = "开单金额",
     .title = "金额合计",
     .kind = LineKind::Money,
     .flags = Total,
     .formula = {"送货数量", "开单单价", 2}},
    {.column = "已送数量", .kind = LineKind::Quantity},
    {.column = "库存数量", .kind = LineKind::Quantity},
    {.column = "备注", .flags = Hidden},
    {.column = "仓库编号", .flags = Hidden},
};

// A line's values by the place of their column, found once per save rather than by name for
// every value of every line.
class LineValues
{
public:
    // Holds only the model pointer; it is used within a single save, while the model lives on.
    explicit LineValues(const LinesModel* model) : m_model(model) {}
    int place(const char* column) const { return m_model->columnOf(QString::fromUtf8(column)); }
    // Reads EditRole, the stored value rather than the displayed text.
    QVariant at(int row, int place) const { return m_model->data(m_model->index(row, place), Qt::EditRole); }

private:
    const LinesModel* m_model;
};

} // namespace

// Cells are typed as text; a typed quantity goes through the window's checks.
class DeliveryLineDelegate : public QStyledItemDelegate
{
public:
    // Parented to the window, so it is deleted with it; typed is called with the row after a
    // quantity has been written.
    DeliveryLineDelegate(Pro_EnterSendGoodsForm* window, std::function<void(int)> typed)
        : QStyledItemDelegate(window), m_typed(std::move(typed))
    {
    }
    // Every column gets a plain line edit limited to 50 characters. The open editor is remembered,
    // so that a save can commit it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(50);
        m_open = edit;
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        // A null value opens as an empty editor rather than as its toString() text.
        static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : v.toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The text is written first, so quantityTyped reads the new value; only edits in the
        // column headed 送货数量 go on to the window's checks.
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
        if (model->headerData(index.column(), Qt::Horizontal).toString() == s(kQuantity))
            m_typed(index.row());
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Forgets the editor as it closes, so commitOpenEditor never commits a closed one; the
        // QPointer also clears if the editor is destroyed some other way.
        if (m_open == editor)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Called by validateHeader before the lines are read, so a quantity still in its editor
    // reaches the model and quantityTyped.
    void commitOpenEditor()
    {
        if (QWidget* editor = m_open.data()) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    std::function<void(int)> m_typed;
    mutable QPointer<QWidget> m_open;
};

// lines is empty: the base grid is hidden, and the delivery lines live in m_deliveryLines, written
// by bookEffects.
const DocumentForm& Pro_EnterSendGoodsForm::description()
{
    static const DocumentForm form = {
        .component = "Pro_EnterSendGoodsForm",
        .caption = "送货单录入",
        .prefix = "SG",
        .headerTable = "Pro_生产送货单主表",
        .numberColumn = "送货单号",
        .header = kHeader,
        .lineTable = "Pro_生产送货单子表",
        .lineKey = "序号",
        .lines = {},
        .dateColumn = "日期",
        .clerkColumn = "送货人",
        .logOnNew = "新建送货单, 单号: {送货单号}",
    };
    return form;
}

// m_issue is created without a parent and takes one when the header layout adds it below.
Pro_EnterSendGoodsForm::Pro_EnterSendGoodsForm(QWidget* parent)
    : DocumentEntryForm(description(), parent), m_deliveryLines(new LinesModel(kLines, this)),
      m_deliveryGrid(new QTableView(this)),
      m_delegate(new DeliveryLineDelegate(this, [this](int row) { quantityTyped(row); })),
      m_footer(new QLabel(this)), m_issue(new QCheckBox(QStringLiteral("同步出库")))
{
    m_messages.newWhileEntering =
        QStringLiteral("您已经新建了一份生产送货单,还没有保存, 请先进行保存再进行新建!");
    m_messages.saved = QStringLiteral("新建的送货单信息保存成功!");
    // The base grid and totals stay hidden; the delivery grid and its footer are inserted where
    // the grid was.
    lineGrid()->hide();
    totalsLabel()->hide();

    m_issue->setObjectName(QStringLiteral("CheckBox1"));
    // Issuing with the delivery is on by default, and headerReset ticks it again for each new
    // note.
    m_issue->setChecked(true);
    // Row 3, column 1 of the header grid, under the fields placed in rows 0 to 2.
    static_cast<QGridLayout*>(headerArea()->layout())->addWidget(m_issue, 3, 1);

    m_deliveryLines->setConnection(db::Connection::main());
    m_deliveryLines->setRules(kRules);
    m_deliveryGrid->setObjectName(QStringLiteral("DeliveryGrid"));
    m_deliveryGrid->setModel(m_deliveryLines);
    m_deliveryGrid->setItemDelegate(m_delegate);
    m_deliveryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_deliveryGrid->setAlternatingRowColors(true);
    m_deliveryGrid->verticalHeader()->setDefaultSectionSize(22);
    m_deliveryGrid->setAccessibleName(QStringLiteral("送货明细"));
    // Columns flagged Hidden in kLines are hidden in the view, though the model keeps their values
    // for the save.
    for (size_t c = 0; c < std::size(kLines); ++c)
        m_deliveryGrid->setColumnHidden(int(c), kLines[c].has(Hidden));
    // Widths by column index in kLines; a 0 leaves that column, a hidden one, at its default
    // width.
    const int widths[] = {0, 120, 0, 180, 100, 50, 70, 70, 0, 0, 70, 80, 70, 70, 0, 0};
    for (size_t c = 0; c < std::size(widths); ++c)
        if (widths[c] > 0)
            m_deliveryGrid->setColumnWidth(int(c), widths[c]);
    // The viewport receives the double-clicks and the view itself receives keys and focus; both go
    // to eventFilter.
    m_deliveryGrid->viewport()->installEventFilter(this);
    m_deliveryGrid->installEventFilter(this);
    body()->insertWidget(body()->indexOf(lineGrid()), m_deliveryGrid, 1);
    setHint(m_deliveryGrid,
            QStringLiteral("双击选择客户的生产单送货，按F1键按订货单选择送货，按Delete键删除当前行！"));
    m_footer->setObjectName(QStringLiteral("DeliveryTotals"));
    m_footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body()->insertWidget(body()->indexOf(m_deliveryGrid) + 1, m_footer);
    connect(m_deliveryLines, &LinesModel::totalsChanged, this, &Pro_EnterSendGoodsForm::showFooter);
    // The client changes no more once lines were added: an order's lines are the client's.
    connect(m_deliveryLines, &QAbstractItemModel::rowsInserted, this, [this] { followMode(); });
    // Removing the last line unlocks the client box again, and a reset after headerReset does the
    // same.
    connect(m_deliveryLines, &QAbstractItemModel::rowsRemoved, this, [this] { followMode(); });
    connect(m_deliveryLines, &QAbstractItemModel::modelReset, this, [this] { followMode(); });
    showFooter();
    showHint(QStringLiteral("新建后按\"F1\"键将会按订货单选择送货"));

    // 新建, 保存, 打印, 取消, 退出: 保存 says so when no note is being entered; a delivery line
    // goes with the Delete key, there is no 删除 button; 重做 is 取消 here.
    if (QAction* saveCommand = command(QStringLiteral("ToolButton3"))) {
        // The base handlers are cut from 保存 so that it goes through save(), which tells the user
        // to create a note first instead of saving nothing.
        disconnect(saveCommand, &QAction::triggered, nullptr, nullptr);
        connect(saveCommand, &QAction::triggered, this, [this] { save(); });
    }
    hideCommand(QStringLiteral("ToolButton2"));
    renameCommand(QStringLiteral("ToolButton4"), QStringLiteral("取消"));
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印送货单！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));
    // Run again after the commands are set, so the editors match a window that has no note yet.
    followMode();
}

// Empty when the box is not a LookupBox or nothing is chosen; the queries and pickers use this
// key, not the text shown.
QString Pro_EnterSendGoodsForm::clientNumber() const
{
    auto* lookup = qobject_cast<LookupBox*>(box("客户编号"));
    return lookup ? lookup->key().toString() : QString();
}

double Pro_EnterSendGoodsForm::total() const
{
    // Sum of 开单金额 rounded to 2 places; for example, lines of 10.004 and 2.5 give 12.50.
    return roundTo(m_deliveryLines->total(s(kAmount)), 2);
}

void Pro_EnterSendGoodsForm::showFooter()
{
    m_footer->setText(QStringLiteral("金额合计:  %1").arg(QString::number(total(), 'f', 2)));
}

// Editing follows entering(): the lines, the grid's edit triggers and the issue box do, and the
// client box is enabled only while the grid is also empty.
void Pro_EnterSendGoodsForm::followMode()
{
    const bool changing = entering();
    m_deliveryLines->setEditable(changing);
    m_deliveryGrid->setEditTriggers(
        changing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                 : QAbstractItemView::NoEditTriggers);
    m_issue->setEnabled(changing);
    if (QWidget* client = box("客户编号"))
        client->setEnabled(changing && m_deliveryLines->rowCount() == 0);
}

EditFormBase::CommandState Pro_EnterSendGoodsForm::commandState() const
{
    // The const_cast lets this const query bring the editors in line with the mode before the
    // command state is built.
    const_cast<Pro_EnterSendGoodsForm*>(this)->followMode();
    CommandState state = DocumentEntryForm::commandState();
    // Reflects the grid's current cell, which deleteInGrid removes.
    state.hasSelection = m_deliveryGrid->currentIndex().isValid();
    return state;
}

void Pro_EnterSendGoodsForm::headerReset()
{
    // Clears the lines and ticks the issue box for the next note; followMode then reopens the
    // client box, since the grid is now empty.
    m_deliveryLines->clear();
    m_issue->setChecked(true);
    showFooter();
    followMode();
}

void Pro_EnterSendGoodsForm::deleteInGrid()
{
    // Lines are removed only while entering; on a saved note, Delete does nothing.
    if (!entering())
        return;
    const QModelIndex current = m_deliveryGrid->currentIndex();
    if (current.isValid())
        m_deliveryLines->removeLine(current.row());
}

// A linear search by 生产单号; both loaders check it, so neither adds a production note that is
// already on a line.
bool Pro_EnterSendGoodsForm::holds(const QString& productionNote) const
{
    for (int r = 0; r < m_deliveryLines->rowCount(); ++r)
        if (m_deliveryLines->value(r, QStringLiteral("生产单号")).toString() == productionNote)
            return true;
    return false;
}

// Uses only the first row returned for the material in the session's organisation. Returns nullopt
// when there is no stock row, which the loaders treat as not deliverable.
std::optional<double> Pro_EnterSendGoodsForm::stockOf(const QString& material)
{
    const db::RowSet rows = connection().query(
        QStringLiteral("Select 实有库存,物料编号,仓库编号 From Lib_库存信息表 Where (物料编号=?) "
                       "AND (机构编号=?)"),
        {material, Session::current().organisation});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.field(0, QStringLiteral("实有库存")).asFloat();
}

bool Pro_EnterSendGoodsForm::loadProductionNote(const QString& number)
{
    // Returns true only when a line was added; the picker callback passes this result on.
    if (!entering())
        return false;
    // One production note is delivered once per note, whichever way it comes in.
    if (holds(number)) {
        showMessage(QStringLiteral("该份单已经选择过, 请选择其他的生产单!"));
        return false;
    }
    try {
        // Filtered by the chosen client as well, so a note of another client yields no rows and a
        // false result.
        const db::RowSet rows = connection().query(
            QStringLiteral(
                "SELECT Pro_生产单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称,  "
                "Pro_生产单主表.物料编号, Bas_物料信息表.物料描述, Pro_生产单主表.成品规格,  "
                "Bas_物料信息表.单位, "
                "Pro_生产单主表.订单数量, Pro_生产单主表.单价,  Pro_生产单主表.已送数量, "
                "Bas_物料信息表.仓库编号 "
                "FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON  Pro_生产单主表.客户编号 = "
                "Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = "
                "Bas_物料信息表.物料编号 Where (Pro_生产单主表.生产单号=?) AND (Pro_生产单主表.客户编号=?)"),
            {number, clientNumber()});
        // m_loading keeps quantityTyped from checking the values written below; every return path
        // resets it.
        m_loading = true;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString material = rows.field(r, QStringLiteral("物料编号")).asString();
            const std::optional<double> stock = stockOf(material);
            if (!stock) {
                m_loading = false;
                showMessage(QStringLiteral("在仓库中没有您所输入的物料信息, 该种物料不能送货!"));
                return false;
            }
            const double ordered = rows.field(r, QStringLiteral("订单数量")).asFloat();
            // Only the delivered quantity is rounded to 3 places. Both are compared as float, the
            // columns' precision, so 0.1 delivered of 0.1 ordered counts as complete.
            const double delivered = roundTo(rows.field(r, QStringLiteral("已送数量")).asFloat(), 3);
            // The list offers the notes with something left to deliver; one delivered in
            // full since it was listed has nothing.
            if (float(delivered) >= float(ordered)) {
                m_loading = false;
                showMessage(QStringLiteral("该生产单已经全部送货, 请选择其他的生产单!"));
                return false;
            }
            const double price = roundTo(rows.field(r, QStringLiteral("单价")).asFloat(), 4);
            const int line = m_deliveryLines->appendLine();
            m_deliveryLines->setValue(line, QStringLiteral("生产单号"),
                                      rows.field(r, QStringLiteral("生产单号")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("物料编号"), material);
            m_deliveryLines->setValue(line, QStringLiteral("物料名称"),
                                      rows.field(r, QStringLiteral("物料描述")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("规格"),
                                      rows.field(r, QStringLiteral("成品规格")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("单位"),
                                      rows.field(r, QStringLiteral("单位")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("订单数量"), ordered);
            // The proposed delivery is what remains: ordered 10 and delivered 3.5 gives 6.5.
            m_deliveryLines->setValue(line, s(kQuantity), roundTo(ordered - delivered, 3));
            m_deliveryLines->setValue(line, QStringLiteral("已送数量"), delivered);
            m_deliveryLines->setValue(line, QStringLiteral("应收单价"), price);
            // Both prices start at the note's price; 开单单价 is editable, while 应收单价 stays hidden and
            // unchanged.
            m_deliveryLines->setValue(line, QStringLiteral("开单单价"), price);
            m_deliveryLines->setValue(line, QStringLiteral("仓库编号"),
                                      rows.field(r, QStringLiteral("仓库编号")).asString());
            m_deliveryLines->setValue(line, s(kStock), *stock);
            // Leaves the cursor on the quantity of the line just added.
            m_deliveryGrid->setCurrentIndex(
                m_deliveryLines->index(line, m_deliveryLines->columnOf(s(kQuantity))));
        }
        m_loading = false;
        // False when the query found no row, for example a note of another client.
        return rows.rowCount() > 0;
    } catch (const db::Error& e) {
        m_loading = false;
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return false;
    }
}

bool Pro_EnterSendGoodsForm::loadOrder(const QString& number)
{
    if (!entering())
        return false;
    try {
        db::Connection& c = connection();
        // The chosen client's order only: its lines are delivered to that client.
        const db::RowSet rows = c.query(
            QStringLiteral(
                " SELECT DISTINCT  Pro_订货单主表.订单编号, Pro_订货单子表.生产单号, "
                "Pro_订货单子表.物料编号,  "
                "Pro_订货单子表.制作内容, Pro_订货单子表.规格尺寸, Pro_订货单子表.材料,  "
                "Pro_订货单子表.单位, "
                "Pro_订货单子表.数量, Pro_订货单子表.单价,  Pro_订货单子表.金额, Pro_订货单子表.已送数量, "
                "Pro_订货单子表.已完成量,  Pro_订货单子表.备注, Bas_物料信息表.仓库编号 FROM Pro_订货单子表 "
                "LEFT OUTER JOIN Bas_物料信息表 ON  Pro_订货单子表.物料编号 = Bas_物料信息表.物料编号 "
                "LEFT OUTER JOIN Pro_订货单主表 ON Pro_订货单子表.订单编号 = Pro_订货单主表.订单编号 "
                "WHERE (Pro_订货单主表.订单编号 = ?) AND (Pro_订货单主表.客户编号 = ?) "
                "Order By  Pro_订货单子表.生产单号"),
            {number, clientNumber()});
        // added counts new lines. Stopping at a material without stock keeps the lines added so
        // far and returns whether there were any.
        int added = 0;
        m_loading = true;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString note = rows.field(r, QStringLiteral("生产单号")).asString();
            // A production note already in the grid is not added a second time.
            if (holds(note))
                continue;
            const QString material = rows.field(r, QStringLiteral("物料编号")).asString();
            const std::optional<double> stock = stockOf(material);
            if (!stock) {
                m_loading = false;
                showMessage(QStringLiteral("在仓库中没有您所输入的物料信息, 该种物料不能送货!"));
                return added > 0;
            }
            // Unlike loadProductionNote, a line delivered in full is not refused here. Its
            // proposed quantity may be 0 or below, and bookEffects skips lines whose quantity is
            // 0.
            const double ordered = rows.field(r, QStringLiteral("数量")).asFloat();
            const double delivered = rows.field(r, QStringLiteral("已送数量")).asFloat();
            const double price = roundTo(rows.field(r, QStringLiteral("单价")).asFloat(), 4);
            const int line = m_deliveryLines->appendLine();
            // A non-empty 订单编号 marks the line as taken from the order; bookEffects and issueGoods
            // choose by it which source row they hold to.
            m_deliveryLines->setValue(line, QStringLiteral("订单编号"), number);
            m_deliveryLines->setValue(line, QStringLiteral("生产单号"), note);
            m_deliveryLines->setValue(line, QStringLiteral("物料编号"), material);
            m_deliveryLines->setValue(line, QStringLiteral("物料名称"),
                                      rows.field(r, QStringLiteral("制作内容")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("规格"),
                                      rows.field(r, QStringLiteral("规格尺寸")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("单位"),
                                      rows.field(r, QStringLiteral("单位")).asString());
            m_deliveryLines->setValue(line, QStringLiteral("订单数量"), ordered);
            m_deliveryLines->setValue(line, s(kQuantity), roundTo(ordered - delivered, 3));
            m_deliveryLines->setValue(line, QStringLiteral("已送数量"), delivered);
            m_deliveryLines->setValue(line, QStringLiteral("应收单价"), price);
            m_deliveryLines->setValue(line, QStringLiteral("开单单价"), price);
            m_deliveryLines->setValue(line, QStringLiteral("仓库编号"),
                                      rows.field(r, QStringLiteral("仓库编号")).asString());
            m_deliveryLines->setValue(line, s(kStock), *stock);
            ++added;
        }
        m_loading = false;
        // Rows were found but all of them were already in the grid: the same message as for a
        // repeated note.
        if (added == 0 && rows.rowCount() > 0)
            showMessage(QStringLiteral("该份单已经选择过, 请选择其他的生产单!"));
        return added > 0;
    } catch (const db::Error& e) {
        m_loading = false;
        core::showDatabaseError(e, QStringLiteral("读取订货单"));
        return false;
    }
}

void Pro_EnterSendGoodsForm::pickProductionNotes()
{
    if (!entering())
        return;
    const QString client = clientNumber();
    if (client.isEmpty()) {
        showMessage(QStringLiteral("请先选择对应的客户信息, 然后再选单进行送货!"));
        return;
    }
    // The picker may outlive the window, so the callback checks self before loading.
    QPointer<Pro_EnterSendGoodsForm> self(this);
    // Offers only this client's notes that are not finished, have 通过标志 at 1 and have 已送数量 below
    // 订单数量.
    PickListForm::open(production::productNoteList(), this, QStringLiteral("生产送货录入"),
                       [self](const db::RowSet& rows, int row) {
                           return self && self->loadProductionNote(
                                              rows.field(row, QStringLiteral("生产单号")).asString());
                       },
                       true,
                       {Condition::equals(QStringLiteral("Pro_生产单主表.客户编号"), client),
                        Condition::equals(QStringLiteral("Pro_生产单主表.完成标志"), 0),
                        Condition::equals(QStringLiteral("Pro_生产单主表.通过标志"), 1),
                        Condition::belowColumn(QStringLiteral("Pro_生产单主表.已送数量"),
                                               QStringLiteral("Pro_生产单主表.订单数量"))});
}

// Returns the list window, or nullptr when not entering or when no client is chosen.
QWidget* Pro_EnterSendGoodsForm::pickOrder()
{
    if (!entering())
        return nullptr;
    const QString client = clientNumber();
    if (client.isEmpty()) {
        showMessage(QStringLiteral("请先选择对应的客户信息, 然后再选单进行送货!"));
        return nullptr;
    }
    // A separate top-level window, parented to this one and deleted when closed.
    auto* list = new Pro_ListOrderForm(this);
    list->setWindowFlag(Qt::Window);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setWindowTitle(QStringLiteral("送货单录入"));
    // Approved orders with their production notes made and not yet delivered in full, of the
    // chosen client only.
    QVariantList conditions;
    for (const Condition& c :
         {Condition::equals(QStringLiteral("审批标志"), 1), Condition::equals(QStringLiteral("生成标志"), 1),
          Condition::equals(QStringLiteral("完成标志"), 0),
          Condition::equals(QStringLiteral("客户编号"), client)})
        conditions << c.toVariant();
    list->applyExtras({{QStringLiteral("taskText"), QStringLiteral("送货单录入")},
                       {QStringLiteral("conditions"), conditions}});
    QPointer<Pro_EnterSendGoodsForm> self(this);
    // The list stays open when the chosen order adds no line, so that another order can be chosen.
    connect(list, &QueryForm::openRequested, this, [self, list](const QString&, const QVariant& key) {
        if (self && self->loadOrder(key.toString()))
            list->close();
    });
    list->resize(700, 420);
    list->show();
    return list;
}

// Two checks on a typed quantity. More than is still open only warns; more than the loaded stock
// warns and sets the quantity back to that stock. Example: ordered 10, delivered 4, stock 5 and
// typed 8 warns twice and leaves 5.
void Pro_EnterSendGoodsForm::quantityTyped(int row)
{
    if (!entering() || m_loading)
        return;
    const QVariant typed = m_deliveryLines->value(row, s(kQuantity));
    // A cleared cell is left as it is.
    if (typed.isNull())
        return;
    const double quantity = typed.toDouble();
    const double open = m_deliveryLines->value(row, QStringLiteral("订单数量")).toDouble() -
                        m_deliveryLines->value(row, QStringLiteral("已送数量")).toDouble();
    if (open < quantity)
        showMessage(QStringLiteral("您所输入的累计送货数量大于订单数量,这是正确的吗？"));
    const double stock = m_deliveryLines->value(row, s(kStock)).toDouble();
    // Compared as float, as the loaders compare quantities.
    if (float(stock) < float(quantity)) {
        showMessage(QStringLiteral("您输入的送货数量大于库存数量，请重新输入！"));
        m_deliveryLines->setValue(row, s(kQuantity), stock);
        m_deliveryGrid->setCurrentIndex(m_deliveryLines->index(row, m_deliveryLines->columnOf(s(kQuantity))));
    }
}

void Pro_EnterSendGoodsForm::save()
{
    // Without a note being entered, 保存 only tells the user to create one.
    if (!entering()) {
        showMessage(QStringLiteral("请新建一张送货单再保存！"));
        return;
    }
    saveDocument();
}

// Runs before anything is written, in this order: confirm zero amounts, commit the open editor,
// then require a client, at least one line and, when issuing, quantities within loaded stock.
bool Pro_EnterSendGoodsForm::validateHeader()
{
    // Nothing is written unless every amount of 0 was meant.
    for (int r = 0; r < m_deliveryLines->rowCount(); ++r) {
        // Asked once, for the first line with a zero 开单金额 or 应收金额; a no ends the save.
        if (m_deliveryLines->value(r, s(kAmount)).toDouble() == 0 ||
            m_deliveryLines->value(r, QStringLiteral("应收金额")).toDouble() == 0) {
            if (!askQuestion(QStringLiteral("系统提示"), QStringLiteral("有物料的金额为零,真的吗?")))
                return false;
            break;
        }
    }
    // Commits a quantity still being typed, which also runs quantityTyped on it, and refreshes the
    // footer's total.
    m_delegate->commitOpenEditor();
    showFooter();
    if (clientNumber().isEmpty()) {
        showMessage(QStringLiteral("请选择对应的客户名称, 选择要送货的生产单再进行保存!"));
        box("客户编号")->setFocus();
        return false;
    }
    if (m_deliveryLines->rowCount() == 0) {
        showMessage(QStringLiteral("没有可以送货的物料信息, 请选择要送货的生产单再进行保存!"));
        return false;
    }
    // The stock shown when the lines were loaded, before anything is written; the save holds
    // them against the stock as stored again.
    if (m_issue->isChecked()) {
        for (int r = 0; r < m_deliveryLines->rowCount(); ++r) {
            // Any line above its loaded stock stops the save and leaves the cursor on that
            // quantity.
            if (float(m_deliveryLines->value(r, s(kQuantity)).toDouble()) >
                float(m_deliveryLines->value(r, s(kStock)).toDouble())) {
                showMessage(s(kShortOfStock));
                m_deliveryGrid->setCurrentIndex(
                    m_deliveryLines->index(r, m_deliveryLines->columnOf(s(kQuantity))));
                return false;
            }
        }
    }
    return true;
}

void Pro_EnterSendGoodsForm::step(int done, bool last)
{
    // Does nothing outside bookEffects, where m_progress is null.
    if (!m_progress)
        return;
    try {
        m_progress->step(done, last);
    } catch (const core::SaveProgress::Cancelled&) {
        // A cancel in the progress dialog becomes a Refusal, thrown out of the booking before the
        // commit.
        throw Refusal(QStringLiteral("保存已经取消, 本张送货单没有保存!"));
    }
}

// document.number is the number of the saved header. The computed fields are stamped on it, then
// the lines are written, the order lines are raised and, if ticked, the goods are issued.
void Pro_EnterSendGoodsForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const Session& session = Session::current();
    const bool issue = m_issue->isChecked();
    // 即结 means paid at once, so 已收金额 is set to the whole total; 待付 leaves it unset.
    const bool paid = boxText(box("支付方式")) == u"即结";
    const double total = this->total();
    // 完成标志 and 出库标志 are both 1 only when goods are issued with the delivery.
    db::Values stamp{{QStringLiteral("金额合计"), total},
                     {QStringLiteral("完成标志"), issue ? 1 : 0},
                     {QStringLiteral("出库标志"), issue ? 1 : 0},
                     {QStringLiteral("创建人"), session.userName},
                     {QStringLiteral("创建日期"), Clock::today()}};
    if (paid)
        stamp.append({QStringLiteral("已收金额"), total});
    c.update(QStringLiteral("Pro_生产送货单主表"), stamp, {{QStringLiteral("送货单号"), document.number}});

    const LineValues line(m_deliveryLines);
    const int order = line.place("订单编号"), note = line.place("生产单号"),
              material = line.place("物料编号"), unit = line.place("单位"), remark = line.place("备注"),
              quantity = line.place(kQuantity), receivable = line.place("应收金额"),
              receivablePrice = line.place("应收单价"), price = line.place("开单单价"),
              amount = line.place(kAmount);
    // Lines without a production note, or with a quantity of 0, are left out of every write,
    // including the stock issue.
    QList<int> rows;
    for (int r = 0; r < m_deliveryLines->rowCount(); ++r)
        if (!line.at(r, note).toString().isEmpty() && line.at(r, quantity).toDouble() != 0)
            rows << r;

    // Several hundred lines take a while: the user sees them go and may still change his
    // mind, up to the commit.
    core::SaveProgress progress(this, QStringLiteral("正在保存送货单, 请稍候……"), int(rows.size()) * 2 + 1,
                                m_deliveryLines->rowCount() >= kProgressFrom, m_progressAfter);
    // Published for step(). The Clear guard below resets it on every exit, thrown or not, because
    // progress is a local that ends with this call.
    m_progress = &progress;
    struct Clear
    {
        core::SaveProgress*& p;
        ~Clear() { p = nullptr; }
    } clear{m_progress};

    static const QStringList lineColumns{QStringLiteral("送货单号"), QStringLiteral("物料编号"),
                                         QStringLiteral("生产单号"), QStringLiteral("单位"),
                                         QStringLiteral("备注"),     QStringLiteral("送货数量"),
                                         QStringLiteral("应收金额"), QStringLiteral("应收单价"),
                                         QStringLiteral("开单单价"), QStringLiteral("开单金额")};
    // Appends rows to the line table with 序号 as its line key; the values below follow lineColumns'
    // order.
    db::RowInserter append(c, QStringLiteral("Pro_生产送货单子表"), lineColumns, QStringLiteral("序号"));
    static const QString orderLine =
        QStringLiteral("Update Pro_订货单子表 Set 已送数量 = 已送数量+? Where (生产单号=?)");
    // done counts steps: one per line here, one per issued line in issueGoods, then the final step
    // at rows × 2 + 1, so three lines give seven steps.
    int done = 0;
    for (int r : rows) {
        const QString noteNumber = line.at(r, note).toString();
        // Rounded to 3 places; this is both the quantity written and the amount added to the order
        // line.
        const double delivered = roundTo(line.at(r, quantity).toDouble(), 3);
        append.insert({document.number, line.at(r, material).toString(), noteNumber,
                       line.at(r, unit).toString(), line.at(r, remark).toString(), delivered,
                       roundTo(line.at(r, receivable).toDouble(), 2), line.at(r, receivablePrice).toDouble(),
                       line.at(r, price).toDouble(), roundTo(line.at(r, amount).toDouble(), 2)});
        // The order line of the production note. A line taken from the order was read from
        // that order line, which must still be there; a note entered on its own has none.
        if (line.at(r, order).toString().isEmpty())
            c.exec(orderLine, {delivered, noteNumber});
        else
            updateSource(c, orderLine, {delivered, noteNumber}, r);
        // Each step is a point where a cancel can still throw.
        step(++done);
    }
    // Their states once for the whole note, from the delivered quantities as stored: the sum
    // in the statement is a double, the columns are single precision, and 0.1 delivered of
    // 0.1 ordered would compare as less.
    c.exec(
        QStringLiteral("Update Pro_订货单子表 Set 状态 = CASE WHEN 已送数量 >= 数量 THEN '全部' ELSE '部分' "
                       "END Where 生产单号 IN (Select 生产单号 From Pro_生产送货单子表 Where (送货单号=?))"),
        {document.number});
    // Without issuing, nothing is written to stock and the production notes' 已送数量 is left as it
    // is.
    if (issue)
        issueGoods(c, document.number, rows);
    // The last moment the save may still be cancelled: before the commit.
    step(int(rows.size()) * 2 + 1, true);
}

// Books an out-library note for the delivery. It builds one stock line per delivery line that has
// a material, has the ledger check them, draws an OL number and writes its header, and marks the
// delivery note issued. It then books the stock, writes the out lines at the booked unit prices
// and raises each production note.
void Pro_EnterSendGoodsForm::issueGoods(db::Connection& c, const QString& number, const QList<int>& rows)
{
    const Session& session = Session::current();
    const LineValues line(m_deliveryLines);
    const int order = line.place("订单编号"), note = line.place("生产单号"),
              material = line.place("物料编号"), warehouse = line.place("仓库编号"),
              unit = line.place("单位"), quantity = line.place(kQuantity), stock = line.place(kStock);
    // The header date if it parses as an ISO date, otherwise today.
    const QDate date = QDate::fromString(boxText(box("日期")), Qt::ISODate);
    // The same type code is written to the out-library header below.
    stock::Document issued{stock::Writer::DeliveryNoteIssue,
                           QString(),
                           QStringLiteral("202"),
                           date.isValid() ? date : Clock::today(),
                           {}};
    // issuedRows maps each stock line back to its grid row. Lines without a material are skipped,
    // so the two indexes can differ.
    QList<int> issuedRows;
    for (int r : rows) {
        const QString code = line.at(r, material).toString();
        if (code.isEmpty())
            continue;
        issuedRows << r;
        issued.lines.push_back({code, line.at(r, warehouse).toString(),
                                roundTo(line.at(r, quantity).toDouble(), 3), 0.0,
                                line.at(r, stock).toDouble()});
    }
    stock::StockLedger ledger(c);
    auto refusedAt = [&](const stock::Refusal& refusal) {
        const int line = refusal.line();
        return Refusal(refusal.message(), line >= 0 && line < issuedRows.size() ? issuedRows[line] : -1,
                       s(kQuantity));
    };
    try {
        // Checked before the out-library note is numbered or written.
        ledger.check(issued);
    } catch (const stock::Refusal& refusal) {
        throw refusedAt(refusal);
    }
    const QString client = clientNumber();
    // The signing party by name, as the out-library notes keep it: the box stands for the
    // client's number.
    auto* clientBox = qobject_cast<LookupBox*>(box("客户编号"));
    const QString clientName = clientBox ? clientBox->text() : QString();
    issued.number = saveWithNewNumber(c, QStringLiteral("OL"), QStringLiteral("Lib_出库单主表"),
                                      QStringLiteral("出库单号"), [&](const QString& drawn) {
                                          c.insert(QStringLiteral("Lib_出库单主表"),
                                                   {{QStringLiteral("出库单号"), drawn},
                                                    {QStringLiteral("日期"), issued.date},
                                                    {QStringLiteral("对应单号"), number},
                                                    {QStringLiteral("单位编号"), client},
                                                    {QStringLiteral("签收单位"), clientName},
                                                    {QStringLiteral("类型编号"), QStringLiteral("202")},
                                                    {QStringLiteral("仓管员"), session.userName},
                                                    {QStringLiteral("签收人"), boxText(box("送货人"))},
                                                    {QStringLiteral("机构编号"), session.organisation},
                                                    {QStringLiteral("备注"), boxText(box("支付方式"))}});
                                      });
    // The delivery note records which out-library note issued it.
    c.exec(QStringLiteral("Update Pro_生产送货单主表 Set 出库标志=1 ,出库单号=? Where (送货单号=?)"),
           {issued.number, number});
    std::vector<stock::BookedLine> booked;
    try {
        // book's result is indexed like issued.lines, which the loop below relies on.
        booked = ledger.book(issued);
        stock::holdAgainstStoredStock(issued, booked);
    } catch (const stock::Refusal& refusal) {
        throw refusedAt(refusal);
    }
    static const QStringList outColumns{QStringLiteral("出库单号"), QStringLiteral("物料编号"),
                                        QStringLiteral("单位"),     QStringLiteral("数量"),
                                        QStringLiteral("单价"),     QStringLiteral("金额合计")};
    db::RowInserter out(c, QStringLiteral("Lib_出库单子表"), outColumns, QStringLiteral("序号"));
    static const QString productionNote =
        QStringLiteral("Update Pro_生产单主表 Set 已送数量 = 已送数量+? Where (生产单号=?)");
    // Steps go on from rows.size(), where bookEffects' loop left off.
    int done = int(rows.size());
    for (qsizetype i = 0; i < issuedRows.size(); ++i) {
        const int r = issuedRows[i];
        const stock::Line& issuedLine = issued.lines[size_t(i)];
        const stock::BookedLine& b = booked[size_t(i)];
        // The out-library line at the average cost the booking issued it at.
        out.insert({issued.number, issuedLine.material, line.at(r, unit).toString(), issuedLine.quantity,
                    b.unitPrice, issuedLine.quantity * b.unitPrice});
        // The production note: what it delivered. A line taken from the note itself was read
        // from it, which must still be there; one taken from an order may have lost its note.
        const QVariantList raised{issuedLine.quantity, line.at(r, note).toString()};
        if (line.at(r, order).toString().isEmpty())
            updateSource(c, productionNote, raised, r);
        else
            c.exec(productionNote, raised);
        // One step per issued line, so lines skipped for lacking a material leave the count short
        // of rows × 2 until the final step.
        step(++done);
    }
    // Done once all of it went, compared as stored (as the order lines are).
    c.exec(
        QStringLiteral(
            "Update Pro_生产单主表 Set 完成标志 = CASE WHEN 已送数量 >= 订单数量 THEN 1 ELSE 完成标志 END, "
            "送货状态 = CASE WHEN 已送数量 >= 订单数量 THEN '全部' ELSE '部分' END Where 生产单号 IN "
            "(Select 生产单号 From Pro_生产送货单子表 Where (送货单号=?) AND (物料编号 <> ''))"),
        {number});
}

void Pro_EnterSendGoodsForm::afterSave(const QString&)
{
    // After the save the note is no longer being entered, so the grid, the issue box and the
    // client box are locked again.
    followMode();
}

QWidget* Pro_EnterSendGoodsForm::print()
{
    if (!checkRight(QStringLiteral("打印")))
        return nullptr;
    const QString number = documentNumber();
    // Only a saved note prints: its number must be set and it must not be in entry.
    if (number.isEmpty() || entering()) {
        showMessage(QStringLiteral("请先保存送货单再进行打印！"));
        return nullptr;
    }
    print::ShortOrA4Print job;
    job.reportName = QStringLiteral("送货单");
    job.templateName = QStringLiteral("送货单");
    job.keyColumn = QStringLiteral("Pro_生产送货单主表.送货单号");
    job.subKeyColumn = QStringLiteral("Pro_生产送货单子表.送货单号");
    job.number = number;
    job.priceDecimals = 4;
    job.productionNoteColumn = true;
    // Up to seven lines the fixed form prints even without the format row, as it always has.
    job.shortFormWithoutRow = true;
    job.fixedMainStatement =
        QStringLiteral(
            "SELECT Bas_客户信息表.客户名称, Bas_客户信息表.联系人, Bas_客户信息表.联系电话, "
            "Bas_客户信息表.手机号码, Bas_客户信息表.联系地址,Pro_生产送货单主表.* FROM Pro_生产送货单主表 "
            "LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号") +
        print::keyCondition(QStringLiteral("Pro_生产送货单主表.送货单号"), number);
    job.fixedSubStatement =
        QStringLiteral("SELECT Pro_生产送货单子表.*, Bas_物料信息表.物料描述 FROM Pro_生产送货单子表 "
                       "LEFT OUTER JOIN  Bas_物料信息表 ON Pro_生产送货单子表.物料编号 = "
                       "Bas_物料信息表.物料编号 ") +
        print::keyCondition(QStringLiteral("Pro_生产送货单子表.送货单号"), number);
    // The lines are passed as the grid shows them, with amounts rounded to 2 places, while the
    // statements above read the same note as stored.
    const LinesModel* m = m_deliveryLines;
    for (int r = 0; r < m->rowCount(); ++r)
        job.lines.append({m->value(r, QStringLiteral("物料名称")).toString(),
                          m->value(r, QStringLiteral("单位")).toString(),
                          m->value(r, s(kQuantity)).toDouble(),
                          m->value(r, QStringLiteral("开单单价")).toDouble(),
                          roundTo(m->value(r, s(kAmount)).toDouble(), 2),
                          m->value(r, QStringLiteral("生产单号")).toString()});
    job.total = total();
    return print::printShortOrA4(connection(), job, this);
}

bool Pro_EnterSendGoodsForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on empty space or on a non-editable cell opens the production notes. On an
    // editable cell it falls through to the base and the grid's edit trigger.
    if (watched == m_deliveryGrid->viewport() && event->type() == QEvent::MouseButtonDblClick && entering()) {
        const QModelIndex at =
            m_deliveryGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A cell the user types in is edited; elsewhere the production notes open.
        if (!at.isValid() || !(m_deliveryLines->flags(at) & Qt::ItemIsEditable)) {
            pickProductionNotes();
            return true;
        }
    } else if (watched == m_deliveryGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // F1 picks an order only while entering. Delete is consumed in every mode, and
        // deleteInGrid ignores it outside entry.
        if (key == Qt::Key_F1 && entering()) {
            pickOrder();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteInGrid();
            return true;
        }
    } else if (watched == m_deliveryGrid && event->type() == QEvent::FocusIn && entering()) {
        // Focus entering the grid asks mayEnterLines, and a false answer keeps the event from the
        // base filter.
        if (!mayEnterLines())
            return false;
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

} // namespace orders
