/*
 * Provides the shared base for the production-note windows (entry, edit, approval and display) and
 * the tables that tell them apart: header fields, material columns and the note pick list.
 * ProductNoteForm hides the document base's own line grid and replaces it with a material grid and
 * a process list, and it adds product, amount and optional shop boxes to the header grid. openNote
 * first opens the header through the base, then reads the joined client and material names, turns
 * the six stored process slots into process rows and loads the material rows. followMode, which
 * commandState calls on every refresh, keeps the grid's editability in step with the mode.
 * writeMaterialRows and printNote build their rows from the material model as shown.
 */
#include "production/ProductNoteForm.h"

#include "core/ChooserBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace production {

using namespace core;

// Header columns that keep a note's process names in order: fillProcessSlots writes the process
// rows into them and appendProcesses reads them back out.
const char* const kProcessSlots[6] = {"版类", "色相确认", "成品形状", "材料结构", "制版状态", "外加工艺"};

namespace {

// The process list has a single column, the process name.
const LineColumn kProcessColumns[] = {{.column = "工艺名称"}};

// Converts a UTF-8 literal to a QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Drop-down source for the unit box, drawing on the 计量单位设置 category across every organisation.
const ChooserSource kUnits = {.category = "计量单位设置", .everyOrganisation = true};

// Fields every note window has; places: three pairs of columns, the process list beside them.
#define NOTE_NUMBER                                                                                          \
    {                                                                                                        \
        .column = "生产单号", .caption = "生产单号：", .objectName = "Edit1", .editor = Editor::ReadOnlyText \
    }
// The six process slots are hidden header fields, so they are read and saved with the note while
// the process grid shows their content.
#define NOTE_SLOTS                                                                                           \
    {.column = "版类", .objectName = "Slot1", .flags = HiddenField},                                         \
        {.column = "色相确认", .objectName = "Slot2", .flags = HiddenField},                                 \
        {.column = "成品形状", .objectName = "Slot3", .flags = HiddenField},                                 \
        {.column = "材料结构", .objectName = "Slot4", .flags = HiddenField},                                 \
        {.column = "制版状态", .objectName = "Slot5", .flags = HiddenField},                                 \
    {                                                                                                        \
        .column = "外加工艺", .objectName = "Slot6", .flags = HiddenField                                    \
    }

// Header of the entry window, where most fields are typed. Its client lookup is tagged 生产单录入, and
// .at gives each field's place in the header grid.
const Field kEntryHeader[] = {
    NOTE_NUMBER,
    {.column = "单据日期",
     .caption = "单据日期：",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "交货日期",
     .caption = "交货日期：",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {0, 2},
     .initial = "10"},
    {.column = "订单编号", .caption = "订单编号：", .objectName = "Edit2", .at = {1, 0}},
    {.column = "客户编号",
     .caption = "客户名称：",
     .objectName = "Edit3",
     .editor = Editor::Lookup,
     .at = {1, 1, 2},
     .pick = &masterdata::clientList(),
     .pickTag = "生产单录入"},
    {.column = "材料", .caption = "材料：", .objectName = "Edit4", .at = {2, 1}},
    {.column = "成品规格", .caption = "成品规格：", .objectName = "Edit5", .at = {2, 2}},
    {.column = "单位",
     .caption = "单位：",
     .objectName = "ComboBox1",
     .editor = Editor::DropDown,
     .at = {3, 0},
     .chooser = &kUnits},
    {.column = "订单数量", .caption = "数量：", .objectName = "Edit6", .at = {3, 1}},
    {.column = "单价", .caption = "单价：", .objectName = "Edit7", .at = {3, 2}},
    {.column = "制单员", .caption = "制单员：", .objectName = "Edit8", .at = {4, 1}},
    {.column = "特别要求",
     .caption = "特别要求：",
     .objectName = "Memo1",
     .editor = Editor::Memo,
     .at = {5, 0, 3}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit9", .at = {6, 0, 3}},
    {.column = "物料编号", .objectName = "Edit10", .flags = HiddenField},
    NOTE_SLOTS,
};

// The edit window: only the delivery date, the client, the department and the remarks change;
// what it shows and does not change is not written back either.
const Field kEditHeader[] = {
    NOTE_NUMBER,
    {.column = "单据日期",
     .caption = "单据日期：",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1},
     .flags = NotWritten},
    {.column = "交货日期",
     .caption = "交货日期：",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {0, 2}},
    {.column = "订单编号",
     .caption = "订单编号：",
     .objectName = "Edit2",
     .editor = Editor::ReadOnlyText,
     .at = {1, 0},
     .flags = NotWritten},
    {.column = "客户编号",
     .caption = "客户名称：",
     .objectName = "Edit3",
     .editor = Editor::Lookup,
     .at = {1, 1},
     .pick = &masterdata::clientList(),
     .pickTag = "生产单修改"},
    {.column = "材料",
     .caption = "部 门：",
     .objectName = "Edit4",
     .at = {2, 1},
     .pick = &masterdata::deptList(),
     .pickTag = "生产单修改部门",
     .pickFills = "材料=部门名称"},
    {.column = "成品规格",
     .caption = "规 格：",
     .objectName = "Edit5",
     .editor = Editor::ReadOnlyText,
     .at = {2, 2},
     .flags = NotWritten},
    {.column = "单位",
     .caption = "单位：",
     .objectName = "Edit11",
     .editor = Editor::ReadOnlyText,
     .at = {3, 0},
     .flags = NotWritten},
    {.column = "订单数量",
     .caption = "数量：",
     .objectName = "Edit6",
     .editor = Editor::ReadOnlyText,
     .at = {3, 1},
     .flags = NotWritten},
    {.column = "单价",
     .caption = "单价：",
     .objectName = "Edit7",
     .editor = Editor::ReadOnlyText,
     .at = {3, 2},
     .flags = NotWritten},
    {.column = "制单员",
     .caption = "制单员：",
     .objectName = "Edit8",
     .editor = Editor::ReadOnlyText,
     .at = {4, 1},
     .flags = NotWritten},
    {.column = "特别要求",
     .caption = "特别要求：",
     .objectName = "Memo1",
     .editor = Editor::Memo,
     .at = {5, 0, 3}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit9", .at = {6, 0, 3}},
    {.column = "物料编号", .objectName = "Edit10", .flags = HiddenField | NotWritten},
    NOTE_SLOTS,
};

// The approval window and the display: everything read-only but the approval box.
const Field kApprovalHeader[] = {
    NOTE_NUMBER,
    {.column = "单据日期",
     .caption = "单据日期：",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "交货日期",
     .caption = "交货日期：",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {0, 2}},
    {.column = "订单编号",
     .caption = "订单编号：",
     .objectName = "Edit2",
     .editor = Editor::ReadOnlyText,
     .at = {1, 0}},
    {.column = "客户编号",
     .caption = "客户名称：",
     .objectName = "Edit3",
     .editor = Editor::Lookup,
     .at = {1, 1},
     .pick = &masterdata::clientList()},
    {.column = "材料",
     .caption = "部 门：",
     .objectName = "Edit4",
     .editor = Editor::ReadOnlyText,
     .at = {2, 1}},
    {.column = "成品规格",
     .caption = "规 格：",
     .objectName = "Edit5",
     .editor = Editor::ReadOnlyText,
     .at = {2, 2}},
    {.column = "单位",
     .caption = "单位：",
     .objectName = "Edit11",
     .editor = Editor::ReadOnlyText,
     .at = {3, 0}},
    {.column = "订单数量",
     .caption = "数 量：",
     .objectName = "Edit6",
     .editor = Editor::ReadOnlyText,
     .at = {3, 1}},
    {.column = "单价",
     .caption = "单 价：",
     .objectName = "Edit7",
     .editor = Editor::ReadOnlyText,
     .at = {3, 2}},
    {.column = "制单员",
     .caption = "制单员：",
     .objectName = "Edit8",
     .editor = Editor::ReadOnlyText,
     .at = {4, 1}},
    {.column = "特别要求",
     .caption = "特别要求：",
     .objectName = "Memo1",
     .editor = Editor::Memo,
     .at = {5, 0, 3}},
    {.column = "备注",
     .caption = "备注：",
     .objectName = "Edit9",
     .editor = Editor::ReadOnlyText,
     .at = {6, 0, 3}},
    {.column = "通过标志",
     .caption = "通过审批",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {7, 0},
     .flags = Approval},
    {.column = "审批意见",
     .caption = "审批意见：",
     .objectName = "Memo2",
     .editor = Editor::Memo,
     .at = {7, 1, 2},
     .flags = Approval},
    {.column = "物料编号", .objectName = "Edit10", .flags = HiddenField | NotWritten},
    NOTE_SLOTS,
};

#undef NOTE_NUMBER
#undef NOTE_SLOTS

// Entry materials: only 数量 and 备注 are typed in, and 金额 is computed as 数量 times 单价, rounded to 2
// decimals, and totalled.
const LineColumn kEntryMaterials[] = {
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料描述"},
    {.column = "规格型号"},
    {.column = "单位"},
    {.column = "数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "单价", .kind = LineKind::Money},
    {.column = "金额", .kind = LineKind::Money, .flags = Total, .formula = {"数量", "单价", 2}},
    {.column = "库别"},
    {.column = "库号", .flags = Hidden},
    {.column = "备注", .flags = Editable},
};

// Edit materials add the editable cutting columns. Price and amount stay in the model, hidden, so
// that writeMaterialRows still finds them.
const LineColumn kEditMaterials[] = {
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料描述"},
    {.column = "规格型号"},
    {.column = "单位"},
    {.column = "数量", .title = "出库数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "下料长度", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "下料宽度", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "下料单位", .flags = Editable},
    {.column = "下料数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "库别"},
    {.column = "备注", .flags = Editable},
    {.column = "单价", .kind = LineKind::Money, .flags = Hidden},
    {.column = "金额", .kind = LineKind::Money, .flags = Hidden | Total, .formula = {"数量", "单价", 2}},
    {.column = "库号", .flags = Hidden},
};

// Approval and display materials: no column is editable, and price and amount are shown.
const LineColumn kApprovalMaterials[] = {
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料描述"},
    {.column = "规格型号"},
    {.column = "单位"},
    {.column = "数量", .title = "出库数量", .kind = LineKind::Quantity},
    {.column = "下料长度", .kind = LineKind::Quantity},
    {.column = "下料宽度", .kind = LineKind::Quantity},
    {.column = "下料单位"},
    {.column = "下料数量", .kind = LineKind::Quantity},
    {.column = "单价", .kind = LineKind::Money},
    {.column = "金额", .kind = LineKind::Money, .flags = Total, .formula = {"数量", "单价", 2}},
    {.column = "库别"},
    {.column = "备注"},
    {.column = "库号", .flags = Hidden},
};

} // namespace

// Approval, and any value not listed, falls through to the approval header.
std::span<const Field> noteHeader(NoteWindow window)
{
    switch (window) {
    case NoteWindow::Entry:
        return kEntryHeader;
    case NoteWindow::Edit:
        return kEditHeader;
    case NoteWindow::Approval:
        break;
    }
    return kApprovalHeader;
}

std::span<const LineColumn> noteMaterials(NoteWindow window)
{
    switch (window) {
    case NoteWindow::Entry:
        return kEntryMaterials;
    case NoteWindow::Edit:
        return kEditMaterials;
    case NoteWindow::Approval:
        break;
    }
    return kApprovalMaterials;
}

// Built once as a function-local static. Notes are filtered by the note's 机构编号, searched by
// material description and ordered by number.
const PickList& productNoteList()
{
    static const PickList list{
        .component = "Pro_ListProductNoteForm",
        .caption = "生产单选择窗口",
        .select = "SELECT Pro_生产单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, "
                  "Pro_生产单主表.单据日期, Pro_生产单主表.订单数量, Pro_生产单主表.制单员, "
                  "Bas_物料信息表.物料描述 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON "
                  "Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON "
                  "Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号",
        .tables = {s("Pro_生产单主表"), s("Bas_物料信息表"), s("Bas_客户信息表")},
        .organisationColumn = "Pro_生产单主表.机构编号",
        .columns = {{"生产单号", nullptr, Format::Text, 130},
                    {"单据日期", nullptr, Format::Date, 86},
                    {"客户名称", nullptr, Format::Text, 160},
                    {"物料描述", nullptr, Format::Text, 180},
                    {"订单数量", nullptr, Format::Quantity, 70},
                    {"制单员", nullptr, Format::Text, 70}},
        .searchColumns = {s("Bas_物料信息表.物料描述")},
        .orderBy = "Pro_生产单主表.生产单号",
        .keyColumn = "Pro_生产单主表.生产单号",
        .textColumn = "物料描述",
    };
    return list;
}

// Edits a material cell as typed text (a number is not forced through a spin box that would
// round it), a text no longer than its column in table holds, and knows the editor that is open
// so that a save can take its value first.
class MaterialDelegate : public QStyledItemDelegate
{
public:
    // table is the database table whose column widths limit the typed text.
    MaterialDelegate(const QString& table, QObject* parent) : QStyledItemDelegate(parent), m_table(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        // Every column is edited in a plain line edit. A width of 0 from textCellWidth leaves the
        // length unlimited.
        auto* edit = new QLineEdit(parent);
        if (const auto* lines = qobject_cast<const LinesModel*>(index.model()))
            if (const int width = textCellWidth(m_table, lines->columns()[size_t(index.column())]))
                edit->setMaxLength(width);
        // Remembered so commitOpenEditor can reach it; the QPointer turns null if the editor is
        // deleted by another path.
        m_open = edit;
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        // A null cell opens as empty text instead of the text form of a null variant.
        static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : v.toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writes the typed text as a string.
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Forgets the editor only if it is the one tracked, because a later editor may already
        // have replaced it.
        if (m_open == editor)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Commits and closes the open editor so a save sees the typed value; it does nothing when no
    // editor is open.
    void commitOpenEditor()
    {
        if (QWidget* editor = m_open.data()) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    QString m_table;
    // Mutable because createEditor and destroyEditor are const overrides.
    mutable QPointer<QWidget> m_open;
};

// withShop adds the client's shop box. The material delegate limits text by the widths of
// Pro_生产单物料领用表.
ProductNoteForm::ProductNoteForm(const DocumentForm& form, std::span<const LineColumn> materialColumns,
                                 bool withShop, QWidget* parent)
    : DocumentEntryForm(form, parent), m_processes(new LinesModel(kProcessColumns, this)),
      m_processGrid(new QTableView(this)), m_materials(new LinesModel(materialColumns, this)),
      m_materialGrid(new QTableView(this)),
      m_delegate(new MaterialDelegate(QStringLiteral("Pro_生产单物料领用表"), this)),
      m_product(new QLineEdit), m_amount(new QLineEdit)
{
    // The document base's own line grid stays empty: the note's rows are the material grid.
    lineGrid()->hide();
    // The totals label belongs to the hidden base line grid, so it is hidden too.
    totalsLabel()->hide();

    QGridLayout* layout = headerLayout();
    m_product->setObjectName(QStringLiteral("ProductEdit"));
    m_product->setMaxLength(50);
    // Product, amount and shop go into header cells that the field tables leave free: (2,0), (4,0)
    // and (1,2).
    placeCaptioned(layout, 2, 0, QStringLiteral("制作内容："), m_product);
    m_amount->setObjectName(QStringLiteral("AmountEdit"));
    m_amount->setReadOnly(true);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeCaptioned(layout, 4, 0, QStringLiteral("金额："), m_amount);
    if (withShop) {
        // The client's shop, read with the note (the note itself does not keep it).
        m_shop = new QLineEdit;
        m_shop->setObjectName(QStringLiteral("ShopEdit"));
        m_shop->setReadOnly(true);
        placeCaptioned(layout, 1, 2, QStringLiteral("店名："), m_shop);
    }
    // Where quantity and price are line edits, each text change recomputes the amount. A box that
    // is not a QLineEdit makes edit() return null and is skipped.
    for (const char* column : {"订单数量", "单价"}) {
        if (QLineEdit* e = edit(column)) {
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            connect(e, &QLineEdit::textChanged, this, &ProductNoteForm::recomputeAmount);
        }
    }

    // Memos take a few lines: the material grid below gets the height.
    for (auto* memo : headerArea()->findChildren<QPlainTextEdit*>())
        memo->setMaximumHeight(52);
    m_processGrid->setObjectName(QStringLiteral("ProcessGrid"));
    m_processGrid->setModel(m_processes);
    // A process name is as long as the note's process slots and the process table keep it.
    m_processGrid->setItemDelegate(new MaterialDelegate(QStringLiteral("Pro_生产工艺子表"), m_processGrid));
    // Processes are not typed here; the process list is read-only in every mode.
    m_processGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_processGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_processGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_processGrid->horizontalHeader()->setStretchLastSection(true);
    m_processGrid->verticalHeader()->setDefaultSectionSize(20);
    m_processGrid->setMinimumWidth(150);
    m_processGrid->setMaximumWidth(220);
    m_processGrid->setAccessibleName(QStringLiteral("生产工艺"));
    // Double-clicks reach the viewport, while keys and focus changes reach the grid, so
    // eventFilter needs both.
    m_processGrid->viewport()->installEventFilter(this);
    m_processGrid->installEventFilter(this);
    // The process list fills column 6 across header rows 0 to 6.
    layout->addWidget(m_processGrid, 0, 6, 7, 1);

    m_materials->setConnection(db::Connection::main());
    m_materialGrid->setObjectName(QStringLiteral("MaterialGrid"));
    m_materialGrid->setModel(m_materials);
    m_materialGrid->setItemDelegate(m_delegate);
    m_materialGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_materialGrid->setAlternatingRowColors(true);
    m_materialGrid->verticalHeader()->setDefaultSectionSize(22);
    m_materialGrid->setAccessibleName(QStringLiteral("生产用料"));
    // Column Hidden flags are applied to the view here, because the model does not hide them
    // itself.
    for (size_t c = 0; c < materialColumns.size(); ++c)
        m_materialGrid->setColumnHidden(int(c), materialColumns[c].has(Hidden));
    m_materialGrid->viewport()->installEventFilter(this);
    m_materialGrid->installEventFilter(this);
    // The material grid takes the base line grid's place in the body and gets the stretch.
    body()->insertWidget(body()->indexOf(lineGrid()), m_materialGrid, 1);
    setHint(m_materialGrid,
            QStringLiteral("这是生产单的用料表，双击可以选择物料，按Delete键可以删除当前行！"));
    // 删除 removes the current material row.
    if (QAction* remove = command(QStringLiteral("ToolButton2"))) {
        // Drops every handler already on 删除 so that only the material-row delete runs.
        disconnect(remove, &QAction::triggered, nullptr, nullptr);
        connect(remove, &QAction::triggered, this, [this] { deleteInGrid(); });
    }
    followMode();
}

QGridLayout* ProductNoteForm::headerLayout() const
{
    return static_cast<QGridLayout*>(headerArea()->layout());
}

QLineEdit* ProductNoteForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

void ProductNoteForm::followMode()
{
    // Returns early while the material model is not set.
    if (!m_materials)
        return;
    // Cells are editable, and typing or clicking starts an edit, only while materialsChange()
    // holds for the current mode.
    const bool changing = materialsChange();
    m_materials->setEditable(changing);
    m_materialGrid->setEditTriggers(
        changing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                 : QAbstractItemView::NoEditTriggers);
    // Product and amount are read-only in every mode: one is read with the note and the other is
    // computed.
    m_product->setReadOnly(true);
    m_amount->setReadOnly(true);
}

EditFormBase::CommandState ProductNoteForm::commandState() const
{
    // Every change of mode refreshes the commands: the window's own boxes follow it here.
    const_cast<ProductNoteForm*>(this)->followMode();
    CommandState state = DocumentEntryForm::commandState();
    // Lets commands that need a row see the material grid's current cell.
    if (m_materialGrid)
        state.hasSelection = m_materialGrid->currentIndex().isValid();
    return state;
}

void ProductNoteForm::recomputeAmount()
{
    QLineEdit* quantity = edit("订单数量");
    QLineEdit* price = edit("单价");
    if (!quantity || !price)
        return;
    // Amount = quantity × price, rounded and shown to 2 decimals. For example, 12 × 1.25 gives
    // 15.00, and text that is not a number counts as 0.
    m_amount->setText(
        QString::number(roundTo(quantity->text().toDouble() * price->text().toDouble(), 2), 'f', 2));
}

void ProductNoteForm::commitMaterialEditor()
{
    m_delegate->commitOpenEditor();
}

void ProductNoteForm::deleteInGrid()
{
    // Delete in the material grid: its current row.
    if (!materialsChange())
        return;
    // Nothing is removed when the grid has no current cell.
    const QModelIndex current = m_materialGrid->currentIndex();
    if (current.isValid())
        m_materials->removeLine(current.row());
}

void ProductNoteForm::fillProcessSlots()
{
    // Blank names are dropped so the kept ones move up: rows A, "", B give slot 1 A, slot 2 B, and
    // slots 3 to 6 empty.
    QStringList names;
    for (int r = 0; r < m_processes->rowCount(); ++r) {
        const QString name = m_processes->value(r, QStringLiteral("工艺名称")).toString().trimmed();
        if (!name.isEmpty())
            names << name;
    }
    // A note has six process slots: a seventh process and later ones are not kept.
    for (int i = 0; i < 6; ++i)
        if (QWidget* b = box(kProcessSlots[i]))
            setBoxText(b, i < names.size() ? names[i] : QString());
}

void ProductNoteForm::appendProcesses(const db::RowSet& note)
{
    // A slot missing from the row set or left blank adds no row. Rows are appended to whatever is
    // there, so the caller clears first.
    for (const char* slot : kProcessSlots) {
        const QString name =
            note.hasColumn(s(slot)) ? note.field(0, s(slot)).asString().trimmed() : QString();
        if (name.isEmpty())
            continue;
        const int row = m_processes->appendLine();
        m_processes->setValue(row, QStringLiteral("工艺名称"), name);
    }
}

void ProductNoteForm::loadMaterialRows(db::Connection& c, const QString& number)
{
    // An outer join: a row whose material has been deleted since stays with the note (and is
    // written back by an edit) instead of silently disappearing from it.
    const db::RowSet rows =
        c.query(QStringLiteral(
                    "SELECT Pro_生产单物料领用表.*, Bas_物料信息表.物料描述, Bas_物料信息表.规格 AS 规格型号 "
                    "FROM Pro_生产单物料领用表 LEFT OUTER JOIN Bas_物料信息表 ON "
                    "Pro_生产单物料领用表.物料编号 = Bas_物料信息表.物料编号 "
                    "Where (Pro_生产单物料领用表.生产单号=?) Order By Pro_生产单物料领用表.序号"),
                {number});
    // Rows are keyed by 序号 in the model.
    m_materials->load(rows, QStringLiteral("序号"));
    // Every material table here has a 单价 column; the check keeps the loop off a model without one.
    const bool priced = m_materials->columnOf(QStringLiteral("单价")) >= 0;
    for (int r = 0; priced && r < m_materials->rowCount(); ++r) {
        // The price is shown to the cent, and the amount follows it.
        const double price = roundTo(m_materials->value(r, QStringLiteral("单价")).toDouble(), 2);
        m_materials->setValue(r, QStringLiteral("单价"), price);
        m_materials->setValue(r, QStringLiteral("金额"),
                              roundTo(m_materials->value(r, QStringLiteral("数量")).toDouble() * price, 2));
    }
}

// Inserts the qualifying rows into Pro_生产单物料领用表 under number. withCut adds the four cutting
// columns, which only the edit and approval models hold.
void ProductNoteForm::writeMaterialRows(db::Connection& c, const QString& number, bool withCut) const
{
    QStringList columns{QStringLiteral("生产单号"), QStringLiteral("物料编号"), QStringLiteral("单位"),
                        QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("金额合计"),
                        QStringLiteral("库别"),     QStringLiteral("库号"),     QStringLiteral("备注")};
    const QStringList cut{QStringLiteral("下料长度"), QStringLiteral("下料宽度"), QStringLiteral("下料数量"),
                          QStringLiteral("下料单位")};
    if (withCut)
        columns << cut;
    // The inserter is created only at the first qualifying row, so a note without one opens no
    // inserter.
    std::optional<db::RowInserter> append;
    for (int r = 0; r < m_materials->rowCount(); ++r) {
        // Only a row with a material and a quantity other than 0 is part of the note.
        if (m_materials->value(r, QStringLiteral("物料编号")).toString().trimmed().isEmpty() ||
            m_materials->value(r, QStringLiteral("数量")).toDouble() == 0)
            continue;
        if (!append)
            append.emplace(c, QStringLiteral("Pro_生产单物料领用表"), columns, QStringLiteral("序号"));
        QVariantList values{number};
        for (qsizetype i = 1; i < columns.size(); ++i) {
            // The table column 金额合计 is filled from the model's 金额 column.
            const QString column = columns[i] == u"金额合计" ? QStringLiteral("金额") : columns[i];
            const int at = m_materials->columnOf(column);
            // A column the model lacks gives a null value, handled below.
            const QVariant v = at < 0 ? QVariant() : m_materials->value(r, column);
            // A column present in the model is text by its kind; for a missing column the listed
            // names count as text.
            const bool text = at >= 0 ? m_materials->columns()[size_t(at)].kind == LineKind::Text
                                      : (column == u"库别" || column == u"库号" || column == u"备注" ||
                                         column == u"下料单位" || column == u"单位");
            // Nulls are written as an empty string for text columns and as 0.0 for all others.
            values << (v.isNull() ? (text ? QVariant(QString()) : QVariant(0.0)) : v);
        }
        append->insert(values);
    }
}

bool ProductNoteForm::openNote(const QString& number, Mode mode)
{
    // The base opens the header first. A failure there, a missing note row or a database error
    // each give false.
    if (!open(number, mode))
        return false;
    try {
        db::Connection& c = connection();
        const db::RowSet note = c.query(
            QStringLiteral(
                "SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_客户信息表.店名, "
                "Bas_物料信息表.物料描述 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON "
                "Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON "
                "Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_生产单主表.生产单号=?)"),
            {number});
        if (note.isEmpty())
            return false;
        const QString name = note.field(0, QStringLiteral("物料描述")).asString();
        // With no material description, the product box shows the material number.
        m_product->setText(name.isEmpty() ? note.field(0, QStringLiteral("物料编号")).asString() : name);
        if (m_shop)
            m_shop->setText(note.field(0, QStringLiteral("店名")).asString());
        if (QLineEdit* q = edit("订单数量"))
            q->setText(QString::number(note.field(0, QStringLiteral("订单数量")).asFloat(), 'g', 7));
        if (QLineEdit* p = edit("单价"))
            p->setText(QString::number(note.field(0, QStringLiteral("单价")).asFloat(), 'f', 4));
        recomputeAmount();
        // Cleared first because appendProcesses appends, and a reopened note would otherwise list
        // its processes twice.
        m_processes->clear();
        appendProcesses(note);
        loadMaterialRows(c, number);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return false;
    }
    // Re-applies editability for the mode the note was opened in.
    followMode();
    return true;
}

void ProductNoteForm::applyExtras(const QVariantMap& extras)
{
    QVariantMap rest = extras;
    // "open" is removed before the base sees the map, and the note is opened after the rest is
    // applied, in m_noteOpenMode.
    const QString number = rest.take(QStringLiteral("open")).toString();
    DocumentEntryForm::applyExtras(rest);
    if (!number.isEmpty())
        openNote(number, m_noteOpenMode);
}

void ProductNoteForm::pickMaterials(const char* tag)
{
    const LineSource* source = masterdata::lineSource(s(tag));
    // Does nothing without a source for the tag or when the mode does not allow material changes.
    if (!source || !materialsChange())
        return;
    // The pick window may outlive this form, so the callback checks the pointer before touching
    // members.
    QPointer<ProductNoteForm> self(this);
    PickListForm::open(
        *source->list, this, s(tag),
        [self, source](const db::RowSet& rows, int row) {
            // The mode is checked again, since it may have changed while the pick window was open.
            if (!self || !self->materialsChange())
                return false;
            try {
                // Each pick is added after the grid's current row. The new row is made current at
                // column 1, the first visible column, because 物料编号 is hidden.
                const int line = self->m_materials->appendFromSource(
                    *source, rows, row, self->m_materialGrid->currentIndex().row());
                self->m_materialGrid->setCurrentIndex(self->m_materials->index(line, 1));
                return true;
            } catch (const Refusal& refusal) {
                // A refused pick shows its message and reports no pick.
                showMessage(refusal.message());
                return false;
            }
        },
        !source->staysOpen, {}, true);
}

bool ProductNoteForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_materialGrid->viewport()) {
        if (materialsChange()) {
            const QModelIndex at =
                m_materialGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A double-click on a cell that is typed in edits it; elsewhere it picks materials.
            if (!at.isValid() || !(m_materials->flags(at) & Qt::ItemIsEditable)) {
                // The entry mode picks from the 生产单录入 source; every other changing mode picks from
                // the 生产单修改 source.
                pickMaterials(mode() == Mode::Enter ? "生产单录入_材料" : "生产单修改_材料");
                // Consumed so the double-click starts no cell edit.
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // A cell being edited takes its own keys: the grid sees Delete only between cells.
        if (watched == m_materialGrid) {
            // Consumed so the key goes no further.
            deleteInGrid();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_materialGrid) {
        // The cell's own editor taking the focus is no leaving of the grid: closing it then
        // would end every edit as it begins.
        QWidget* now = QApplication::focusWidget();
        if (!now || !m_materialGrid->isAncestorOf(now))
            commitMaterialEditor();
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyRelease) {
        // A click or a released key may move the current cell, so the commands are refreshed.
        refreshCommands();
    }
    // Every other event, including focus changes after the commit, goes on to the base filter.
    return DocumentEntryForm::eventFilter(watched, event);
}

print::ReportPreview* ProductNoteForm::printNote()
{
    // Nothing prints without the 打印 right of rightsFunction().
    if (!core::checkRight(rightsFunction(), QStringLiteral("打印")))
        return nullptr;
    const QString number = documentNumber();
    if (m_printApprovedOnly) {
        // The stored state, not the one shown: another workstation may have reversed it.
        db::RowSet stored;
        try {
            stored = connection().query(
                QStringLiteral("Select 审批标志, 通过标志 From Pro_生产单主表 Where (生产单号=?)"), {number});
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("打印生产单"));
            return nullptr;
        }
        // A missing row or a 通过标志 other than 1 refuses the print.
        if (stored.isEmpty() || stored.field(0, QStringLiteral("通过标志")).asInteger() != 1) {
            showMessage(QStringLiteral("请在审批通过后再进行打印!"));
            return nullptr;
        }
    }
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("生产单");
    job.templateName = QStringLiteral("生产单");
    job.keyColumn = QStringLiteral("生产单号");
    job.number = number;
    // The detail rows are the material rows as the window shows them.
    QStringList columns;
    // Every model column, hidden ones too, goes into the print rows under its name.
    for (const LineColumn& c : m_materials->columns())
        columns << c.name();
    db::RowSet lines(columns);
    for (int r = 0; r < m_materials->rowCount(); ++r) {
        QVariantList values;
        for (qsizetype c = 0; c < columns.size(); ++c)
            values << m_materials->valueAt(r, int(c));
        lines.appendRow(values);
    }
    job.ownLines = lines;
    int placed = 0;
    // Up to m_printedProcesses non-blank names are printed. The k-th fills Memo(26+k) and shows
    // CheckBox k, so the first goes to Memo27 and CheckBox1.
    for (int r = 0; r < m_processes->rowCount() && placed < m_printedProcesses; ++r) {
        const QString name = m_processes->value(r, QStringLiteral("工艺名称")).toString().trimmed();
        if (name.isEmpty())
            continue;
        ++placed;
        job.fill.texts.append({QStringLiteral("Memo%1").arg(26 + placed), name});
        job.fill.visible.append({QStringLiteral("CheckBox%1").arg(placed), true});
    }
    // The preview is returned, or whatever printFormatRow gives back.
    return print::printFormatRow(connection(), job, this);
}

} // namespace production
