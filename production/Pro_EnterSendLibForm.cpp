/*
 * Implements the production send-to-warehouse entry: a chosen production note becomes one line for
 * the quantity still to come, and the save books it. The user picks an approved, picked and not
 * fully received note; loadNote fills the client, the single line and its 送库数量. validateHeader
 * rounds the quantities, then bookEffects adds each line to the note's 入库数量 and sets its 入库状态.
 * With 同步入库 checked, bookEffects also writes a goods-in note and flags the send note as received.
 * loadNote fills m_client and m_clientNumber, and headerReset clears them.
 */
#include "production/Pro_EnterSendLibForm.h"

#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/Lookups.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "core/services/SourceRows.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "production/ProductNoteForm.h"
#include "warehouse/LibraryNoteWriting.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace production {

using namespace core;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The single editable quantity. It is totalled, added to the note's 入库数量 and carried onto the
// goods-in lines.
const char* const kQuantity = "送库数量";

// 完成标志 (同步入库) starts checked, so the automatic goods-in is on unless the user unticks it.
const Field kHeader[] = {
    {.column = "生产单号",
     .caption = "生产单号：",
     .objectName = "Edit1",
     .at = {0, 0},
     .flags = Required,
     .requiredMessage = "请输入或点击小按钮在弹出窗口选择生产单，然后输入相关信息后再进行保存！"},
    {.column = "送库编号",
     .caption = "送库单号",
     .objectName = "Label_Number",
     .editor = Editor::NumberLabel,
     .at = {0, 1}},
    {.column = "送库人",
     .caption = "送库人：",
     .objectName = "Edit3",
     .at = {2, 0},
     .flags = Required,
     .requiredMessage = "请选择送库人， 然后再进行保存！"},
    {.column = "完成标志",
     .caption = "同步入库",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {2, 1},
     .initial = "1"},
    {.column = "备注", .caption = "备注：", .objectName = "Edit4", .at = {3, 0, 2}},
    {.column = "日期",
     .caption = "日期：",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .flags = HiddenField,
     .initial = "0"},
    {.column = "创建人",
     .caption = "创建人：",
     .objectName = "Edit5",
     .editor = Editor::ReadOnlyText,
     .flags = HiddenField},
    {.column = "创建日期",
     .caption = "创建日期：",
     .objectName = "DateTimePicker2",
     .editor = Editor::Date,
     .flags = HiddenField,
     .initial = "0"},
};

// Unstored columns (names, spec, 订单数量, 已送数量) are shown for reference only. 单价 is hidden but priced
// into the goods-in lines.
const LineColumn kLines[] = {
    {.column = "物料编号", .flags = Hidden | Describes},
    {.column = "物料名称", .flags = Unstored},
    {.column = "规格", .flags = Unstored},
    {.column = "单位"},
    {.column = "订单数量", .kind = LineKind::Quantity, .flags = Unstored},
    {.column = kQuantity, .kind = LineKind::Quantity, .flags = Editable | Describes | Total},
    {.column = "已送数量", .kind = LineKind::Quantity, .flags = Unstored},
    {.column = "单价", .kind = LineKind::Money, .flags = Hidden},
    {.column = "备注", .flags = Editable},
};

} // namespace

const DocumentForm& Pro_EnterSendLibForm::description()
{
    // Built once on first call and shared by every window.
    static const DocumentForm form = {
        .component = "Pro_EnterSendLibForm",
        .caption = "生产送库录入",
        .prefix = "SL",
        .headerTable = "Pro_生产送库单主表",
        .numberColumn = "送库编号",
        .header = kHeader,
        .lineTable = "Pro_生产送库单子表",
        .lineKey = "序号",
        .lines = kLines,
        .dateColumn = "日期",
        .clerkColumn = "送库人",
        .logOnNew = "录入送库单，单号是：{送库编号}",
    };
    return form;
}

Pro_EnterSendLibForm::Pro_EnterSendLibForm(QWidget* parent)
    : DocumentEntryForm(description(), parent), m_client(new QLineEdit)
{
    m_messages.newWhileEntering =
        QStringLiteral("您已经新建了一份送货单,还没有保存, 请先进行保存再进行新建!");
    m_messages.noLines = QStringLiteral("没有可以送库在物料, 不能这样保存!");
    m_messages.saved = QStringLiteral("生产送库单录入保存成功，现在可以录入新送库单！");
    auto* layout = static_cast<QGridLayout*>(headerArea()->layout());
    m_client->setObjectName(QStringLiteral("Edit2"));
    m_client->setReadOnly(true);
    // The client name, read-only, goes at row 1, column 0 of the header grid; loadNote fills it.
    placeCaptioned(layout, 1, 0, QStringLiteral("客户名称："), m_client);
    // Both the trailing button and a double-click on the note box open pickNote.
    if (QWidget* note = box("生产单号")) {
        note->installEventFilter(this);
        if (auto* edit = qobject_cast<QLineEdit*>(note)) {
            // As long as the column: a note generated from an order line carries the order's
            // number, "-" and the line's (16 characters and more), and a shorter box would cut
            // it to the order's number, which is no note.
            edit->setMaxLength(20);
            QAction* button = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                              QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("NoteButton"));
            button->setToolTip(QStringLiteral("选择生产单"));
            connect(button, &QAction::triggered, this, [this] { pickNote(); });
        }
    }
    // 保存 says so outside the new state; 删除 has no place here; 重做 is 取消.
    for (const char* name : {"ToolButton2", "ToolButton3"})
        hideCommand(s(name));
    addCommand(
        QStringLiteral("SaveButton"), QStringLiteral("保存"), QStringLiteral("按下本钮将会保存送库单！"),
        QStyle::SP_DialogSaveButton, [this] { save(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_S),
        QStringLiteral("ToolButton4"));
    renameCommand(QStringLiteral("ToolButton4"), QStringLiteral("取消"));
    // Widths follow the kLines column order; a 0 leaves that column (the hidden 物料编号 and 单价)
    // untouched.
    const int widths[] = {0, 180, 100, 50, 80, 80, 80, 0, 160};
    for (size_t c = 0; c < std::size(widths); ++c)
        if (widths[c] > 0)
            lineGrid()->setColumnWidth(int(c), widths[c]);
}

void Pro_EnterSendLibForm::headerReset()
{
    // Creator and sender default to the session user on each new note.
    setBoxText(box("创建人"), Session::current().userName);
    setBoxText(box("送库人"), Session::current().userName);
    m_client->clear();
    m_clientNumber.clear();
}

bool Pro_EnterSendLibForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the note box opens the note list and is consumed.
    if (watched == box("生产单号") && event->type() == QEvent::MouseButtonDblClick) {
        pickNote();
        return true;
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

void Pro_EnterSendLibForm::pickNote()
{
    if (!entering())
        return;
    QPointer<Pro_EnterSendLibForm> self(this);
    // Lists only notes not yet fully received (入库状态 没有 or 部分) that are approved (通过标志=1) and
    // picked (领料标志=1).
    const QList<Condition> conditions{
        Condition::either(
            {Condition::equals(QStringLiteral("Pro_生产单主表.入库状态"), QStringLiteral("没有")),
             Condition::equals(QStringLiteral("Pro_生产单主表.入库状态"), QStringLiteral("部分"))}),
        Condition::equals(QStringLiteral("Pro_生产单主表.通过标志"), 1),
        Condition::equals(QStringLiteral("Pro_生产单主表.领料标志"), 1)};
    PickListForm::open(
        productNoteList(), this, QStringLiteral("生产送库录入"),
        [self](const db::RowSet& rows, int row) {
            return self && self->loadNote(rows.field(row, QStringLiteral("生产单号")).asString());
        },
        true, conditions);
}

bool Pro_EnterSendLibForm::loadNote(const QString& number)
{
    if (!entering())
        return false;
    db::RowSet note;
    try {
        // Restricted to the session's organisation, so another organisation's number loads nothing
        // and returns false.
        note = connection().query(
            QStringLiteral(
                "SELECT Bas_客户信息表.客户名称, Pro_生产单主表.*, Bas_物料信息表.单位 AS 物料单位, "
                "Bas_物料信息表.物料描述 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON "
                "Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON "
                "Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 Where (Pro_生产单主表.生产单号=?) "
                "AND (Pro_生产单主表.机构编号=?)"),
            {number, Session::current().organisation});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return false;
    }
    if (note.isEmpty())
        return false;
    auto text = [&](const char* column) { return note.field(0, s(column)).asString(); };
    setBoxText(box("生产单号"), number);
    m_client->setText(text("客户名称"));
    m_clientNumber = text("客户编号");
    // The grid is emptied and holds exactly one line, the note's product.
    LinesModel* m = lines();
    m->clear();
    const int line = m->appendLine();
    const double ordered = note.field(0, QStringLiteral("订单数量")).asFloat();
    const double sent = note.field(0, QStringLiteral("入库数量")).asFloat();
    m->setValue(line, QStringLiteral("物料编号"), text("物料编号"));
    m->setValue(line, QStringLiteral("物料名称"), text("物料描述"));
    m->setValue(line, QStringLiteral("规格"), text("成品规格"));
    m->setValue(line, QStringLiteral("单位"), text("物料单位"));
    m->setValue(line, QStringLiteral("订单数量"), ordered);
    m->setValue(line, QStringLiteral("已送数量"), sent);
    m->setValue(line, QStringLiteral("单价"), roundTo(note.field(0, QStringLiteral("单价")).asFloat(), 2));
    // What is still to come.
    m->setValue(line, s(kQuantity), roundTo(ordered - sent, 3));
    // Focus goes to the quantity cell so the user can adjust it at once.
    lineGrid()->setCurrentIndex(m->index(line, m->columnOf(s(kQuantity))));
    return true;
}

void Pro_EnterSendLibForm::save()
{
    if (!entering()) {
        showMessage(QStringLiteral("您没有新建送库单, 无需进行保存操作!"));
        return;
    }
    saveDocument();
}

bool Pro_EnterSendLibForm::validateHeader()
{
    if (!DocumentEntryForm::validateHeader())
        return false;
    LinesModel* m = lines();
    for (int r = 0; r < m->rowCount(); ++r)
        m->setValue(r, s(kQuantity), roundTo(m->value(r, s(kQuantity)).toDouble(), 3));
    return true;
}

void Pro_EnterSendLibForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const LinesModel* m = lines();
    const Session& session = Session::current();
    const QString note = boxText(box("生产单号"));
    for (const SavedLine& l : document.lines) {
        // Added in the database, so that two notes saved at once both count; only while the
        // note is still approved.
        updateSource(
            c,
            QStringLiteral("UpDate Pro_生产单主表 Set 入库数量 = 入库数量+? Where (物料编号=?) AND "
                           "(生产单号=?) AND (机构编号=?) AND (通过标志=1)"),
            {m->value(l.row, s(kQuantity)).toDouble(), m->value(l.row, QStringLiteral("物料编号")).toString(),
             note, session.organisation},
            l.row,
            QStringLiteral("生产单%1已经不是审批通过的生产单(可能已被其他工作站反审或删除), 不能送库!")
                .arg(note));
        // These run after the addition, so the status reflects the new total: 全部 when received
        // reaches the order, otherwise 部分. Exactly one of the two matches.
        c.exec(QStringLiteral(
                   "UpDate Pro_生产单主表 Set 入库状态='全部' Where (生产单号=?) AND (机构编号=?) AND "
                   "(入库数量>=订单数量)"),
               {note, session.organisation});
        c.exec(QStringLiteral(
                   "UpDate Pro_生产单主表 Set 入库状态='部分' Where (生产单号=?) AND (机构编号=?) AND "
                   "(入库数量<订单数量)"),
               {note, session.organisation});
    }
    // The goods-in is written only with 同步入库 checked and at least one saved line.
    if (boxText(box("完成标志")) != u"1" || document.lines.isEmpty())
        return;

    warehouse::OwnNote in;
    in.writer = stock::Writer::SendToWarehouseNote;
    in.date = Clock::today();
    in.movedOn = Clock::today();
    in.source = document.number;
    in.party = organisationName(c, session.organisation);
    in.partyKey = session.organisation;
    in.keeper = session.userName;
    in.remark = QStringLiteral("生产送库自动入库");
    // A line's remark goes on to the goods-in line as far as that line's narrower column holds
    // it, rather than the server refusing the whole save.
    const db::SchemaColumn* remarkColumn =
        db::Schema::standard().column(QStringLiteral("Lib_入库单子表"), QStringLiteral("备注"));
    // The width comes from the schema; 36 is used when it is unknown. A 50-character remark
    // therefore keeps its first 36.
    const int remarkWidth = remarkColumn && remarkColumn->width > 0 ? remarkColumn->width : 36;
    for (const SavedLine& l : document.lines) {
        const double quantity = m->value(l.row, s(kQuantity)).toDouble();
        const double price = m->value(l.row, QStringLiteral("单价")).toDouble();
        // The amount is rounded to cents; price 3.25 × 12 gives 39.00.
        in.lines.push_back({m->value(l.row, QStringLiteral("物料编号")).toString(),
                            m->value(l.row, QStringLiteral("单位")).toString(), QString(), quantity, price,
                            roundTo(price * quantity, 2),
                            m->value(l.row, QStringLiteral("备注")).toString().left(remarkWidth), 0});
    }
    warehouse::writeInLibraryNote(c, in);
    // Runs in the same transaction, so the send note is flagged as received only when the goods-in
    // note has been written.
    c.exec(QStringLiteral("Update Pro_生产送库单主表 Set 入库标志 = 1 Where (送库编号=?)"),
           {document.number});
}

} // namespace production
