/*
 * Describes the stock-take difference note to the shared LibraryNoteForm machinery. kEntry and
 * kView name the tables, header fields and grid columns for entry and for viewing, and the
 * overrides supply what differs. On save, writeHeader inserts the header row, lineTableColumns and
 * lineValues map each grid line into Lib_盘点单子表, and stockLine hands the same quantity and price to
 * the stock writer that writer() selects. loadNote reads a saved note back. The constructor
 * reroutes the 打印 action to printNote, which prints the stored note through a format row.
 */
#include "warehouse/Lib_EnterCheckLibNoteForm.h"

#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/RowSet.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace warehouse {

using namespace core;

namespace {

// Turns the UTF-8 literals used as column names and tags into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Key under which masterdata holds the material pick list's line source.
const char* const kTag = "盘点单录入";
// The grid holds the signed difference in 入库数量 (titled 差异数量); lineValues stores it into the line
// table's 数量 column.
const char* const kQuantity = "入库数量";

// In the entry header the date box is bound to 盘点日期, the stock-take date the user sets.
// writeHeader separately stamps 日期 with today's date.
const Field kHeader[] = {
    {.column = "盘点单号", .caption = "盘点单号：", .objectName = "Label10", .editor = Editor::NumberLabel},
    {.column = "盘点日期",
     .caption = "盘点日期：",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "盘点员", .caption = "盘点员：", .objectName = "Edit1", .at = {1, 0}},
    {.column = "仓管员", .caption = "仓管员：", .objectName = "Edit2", .at = {1, 1}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit3", .at = {2, 0, 2}},
};

// The view shows the day the note was saved in its date box.
const Field kViewHeader[] = {
    {.column = "盘点单号", .caption = "盘点单号：", .objectName = "Label10", .editor = Editor::NumberLabel},
    {.column = "日期",
     .caption = "盘点日期：",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "盘点员", .caption = "盘点员：", .objectName = "Edit1", .at = {1, 0}},
    {.column = "仓管员", .caption = "仓管员：", .objectName = "Edit2", .at = {1, 1}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit3", .at = {2, 0, 2}},
};

// Only the difference, the price and the remark are editable. 金额合计 comes from its formula over
// 入库数量 and 单价, and lineValues rounds it to 4 decimals again on save.
const LineColumn kLines[] = {
    {.column = "仓库编号"},
    {.column = "物料编号"},
    {.column = "物料名称"},
    {.column = "型号规格", .flags = Hidden},
    {.column = "单位"},
    {.column = "入库数量", .title = "差异数量", .kind = LineKind::Quantity, .flags = Editable | Total},
    {.column = "单价", .kind = LineKind::Price, .flags = Editable},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total, .formula = {"入库数量", "单价", 4}},
    {.column = "备注", .flags = Editable},
};

// Saved lines carry their quantity in 数量, and loadNote's material join supplies 物料描述 and 单位.
const LineColumn kViewLines[] = {
    {.column = "仓库编号"},
    {.column = "物料编号"},
    {.column = "物料描述"},
    {.column = "单位"},
    {.column = "数量", .kind = LineKind::Quantity},
    {.column = "单价", .kind = LineKind::Price},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total},
};

// typeColumn is empty because no header field chooses a type. dateColumn names the stock-take
// date, and clerkColumn names the storekeeper box that resetHeader fills.
const NoteForm kEntry = {
    .component = "Lib_EnterCheckLibNoteForm",
    .caption = "盘点差异录入",
    .prefix = "CL",
    .headerTable = "Lib_盘点单主表",
    .numberColumn = "盘点单号",
    .lineTable = "Lib_盘点单子表",
    .header = kHeader,
    .lines = kLines,
    .kind = "盘点差异单",
    .quantityColumn = kQuantity,
    .typeColumn = "",
    .dateColumn = "盘点日期",
    .clerkColumn = "仓管员",
    .nameColumn = "物料名称",
    .unitColumn = "单位",
    .savedLog = "录入盘点差异单, 单号: ",
    .savedNotice = "您录入的盘点差异单已经保存成功! 仓库同时也作了调整!!",
};

// Shares the tables and number column with kEntry but names the date, quantity and name columns
// the view shows. It sets no clerk column and no save log or notice.
const NoteForm kView = {
    .component = "Lib_ShowCheckLibNoteForm",
    .caption = "盘点差异单查看",
    .prefix = "CL",
    .headerTable = "Lib_盘点单主表",
    .numberColumn = "盘点单号",
    .lineTable = "Lib_盘点单子表",
    .header = kViewHeader,
    .lines = kViewLines,
    .kind = "盘点差异单",
    .quantityColumn = "数量",
    .typeColumn = "",
    .dateColumn = "日期",
    .nameColumn = "物料描述",
    .unitColumn = "单位",
};

} // namespace

const NoteForm& Lib_EnterCheckLibNoteForm::description()
{
    return kEntry;
}

const NoteForm& Lib_EnterCheckLibNoteForm::viewDescription()
{
    return kView;
}

// An entry window over kEntry.
Lib_EnterCheckLibNoteForm::Lib_EnterCheckLibNoteForm(QWidget* parent)
    : Lib_EnterCheckLibNoteForm(kEntry, true, parent)
{
}

// Also used by Lib_ShowCheckLibNoteForm with kView and entry false, so the rerouting below applies
// to the view as well. Actions are found by their visible text 打印, not by object name.
Lib_EnterCheckLibNoteForm::Lib_EnterCheckLibNoteForm(const NoteForm& form, bool entry, QWidget* parent)
    : LibraryNoteForm(form, entry, parent)
{
    // A difference note prints from its format row (header and lines as stored), not on the
    // short form of the in/out notes: 打印 is routed to that print.
    for (QAction* action : findChildren<QAction*>())
        if (action->text() == QStringLiteral("打印")) {
            // Drops every connection of triggered, whatever receiver the base class attached, so
            // only printNote runs.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &Lib_EnterCheckLibNoteForm::printNote);
        }
}

// Works only while entering, and only when masterdata has a line source for kTag. The callback
// holds a QPointer, so a pick made after the window is gone returns false. Each accepted pick
// appends a line and puts the cursor on its quantity cell, ready for the difference. A Refusal
// from appendFromSource is shown and the pick is rejected. The list closes after a pick unless the
// source says it stays open.
void Lib_EnterCheckLibNoteForm::pickMaterials()
{
    if (!entering())
        return;
    const LineSource* from = masterdata::lineSource(s(kTag));
    if (!from)
        return;
    QPointer<Lib_EnterCheckLibNoteForm> self(this);
    PickListForm::open(
        *from->list, this, s(kTag),
        [self, from](const db::RowSet& rows, int row) {
            if (!self || !self->entering())
                return false;
            try {
                const int line = self->lines()->appendFromSource(*from, rows, row, -1);
                self->lineGrid()->setCurrentIndex(
                    self->lines()->index(line, self->lines()->columnOf(s(kQuantity))));
                return true;
            } catch (const Refusal& refusal) {
                showMessage(refusal.message());
                return false;
            }
        },
        !from->staysOpen);
}

// Fills 仓管员 with the signed-in user's name, but only when a box exists for that column.
void Lib_EnterCheckLibNoteForm::resetHeader()
{
    if (QLineEdit* storekeeper = edit("仓管员"))
        storekeeper->setText(Session::current().userName);
}

// 日期 records today's date from Clock, and 盘点日期 takes the note's date box. Both go into the header
// row with the session organisation under the number the caller supplies. The three text boxes
// must exist in the header fields, because their edits are used directly.
void Lib_EnterCheckLibNoteForm::writeHeader(db::Connection& c, const QString& number)
{
    c.insert(QStringLiteral("Lib_盘点单主表"), {{QStringLiteral("盘点单号"), number},
                                                {QStringLiteral("日期"), Clock::today()},
                                                {QStringLiteral("盘点日期"), noteDate()},
                                                {QStringLiteral("机构编号"), Session::current().organisation},
                                                {QStringLiteral("盘点员"), edit("盘点员")->text()},
                                                {QStringLiteral("仓管员"), edit("仓管员")->text()},
                                                {QStringLiteral("备注"), edit("备注")->text()}});
}

// The order must match lineValues value for value; the grid's 入库数量 lands in 数量.
QStringList Lib_EnterCheckLibNoteForm::lineTableColumns() const
{
    return {QStringLiteral("盘点单号"), QStringLiteral("物料编号"), QStringLiteral("仓库编号"),
            QStringLiteral("备注"),     QStringLiteral("数量"),     QStringLiteral("单价"),
            QStringLiteral("金额合计")};
}

// Quantity and price are stored as read. Only 金额合计 is rounded, to 4 decimals.
QVariantList Lib_EnterCheckLibNoteForm::lineValues(const QString& number, int row) const
{
    return {number,
            lineValue(row, "物料编号").toString(),
            lineValue(row, "仓库编号").toString(),
            lineValue(row, "备注").toString(),
            lineValue(row, kQuantity).toDouble(),
            lineValue(row, "单价").toDouble(),
            roundTo(lineValue(row, "金额合计").toDouble(), 4)};
}

// The signed difference in 入库数量 becomes this line's stock quantity, together with its material,
// warehouse and price.
stock::Line Lib_EnterCheckLibNoteForm::stockLine(int row) const
{
    return {lineValue(row, "物料编号").toString(), lineValue(row, "仓库编号").toString(),
            lineValue(row, kQuantity).toDouble(), lineValue(row, "单价").toDouble(), 0};
}

// Reads the header for this number within the session organisation and calls noteMissing when
// there is none. Each bound box whose column exists in the header row gets that column's text, so
// the view's date box shows 日期. The lines are joined left outer to the organisation's materials
// and ordered by 序号, so a line whose material has gone still loads with an empty description and
// unit.
void Lib_EnterCheckLibNoteForm::loadNote(db::Connection& c, const QString& number)
{
    const db::RowSet header =
        c.query(QStringLiteral("SELECT * FROM Lib_盘点单主表 Where (盘点单号=?) AND (机构编号=?)"),
                {number, Session::current().organisation});
    if (header.isEmpty())
        noteMissing();
    for (const Bound& b : fields())
        if (header.hasColumn(b.field->name()))
            setBoxText(b.box, header.field(0, b.field->name()).asString());
    lines()->load(
        c.query(QStringLiteral("Select Lib_盘点单子表.*, Bas_物料信息表.物料描述, Bas_物料信息表.单位 "
                               "From Lib_盘点单子表 LEFT OUTER JOIN Bas_物料信息表 ON "
                               "Lib_盘点单子表.物料编号 = Bas_物料信息表.物料编号 AND "
                               "Bas_物料信息表.机构编号 = ? "
                               "Where (Lib_盘点单子表.盘点单号=?) Order By Lib_盘点单子表.序号"),
                {Session::current().organisation, number}),
        QStringLiteral("序号"));
}

// Only a saved note prints. While entering, or with no number loaded, it shows a message and
// refuses.
bool Lib_EnterCheckLibNoteForm::printable()
{
    if (entering() || noteNumber().isEmpty()) {
        showMessage(QStringLiteral("请先新建并保存后再进行打印！"));
        return false;
    }
    return true;
}

// Builds the same format-row job as printNote but returns it prepared instead of printing. It does
// not check the 打印 right, and it returns null when printable refuses.
print::Prepared Lib_EnterCheckLibNoteForm::prepareNotePrint()
{
    if (!printable())
        return nullptr;
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("盘点单");
    job.templateName = QStringLiteral("盘点差异单");
    job.keyColumn = QStringLiteral("盘点单号");
    job.number = noteNumber();
    return print::prepareFormatRowPrint(connection(), job);
}

// The right check comes first, so a user without the 打印 right never sees the save-first message.
void Lib_EnterCheckLibNoteForm::printNote()
{
    if (!checkRight(QStringLiteral("打印")) || !printable())
        return;
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("盘点单");
    job.templateName = QStringLiteral("盘点差异单");
    job.keyColumn = QStringLiteral("盘点单号");
    job.number = noteNumber();
    print::printFormatRow(connection(), job, this);
}

} // namespace warehouse
