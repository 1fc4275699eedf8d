/*
 * The 生产领料录入 window: a plan of materials to draw for an approved production note. loadNote fills
 * it from the note's material rows, either from an "open" extra or from a pick in the list; the
 * grid then edits quantities, adds materials on double-click and deletes lines. A plan is saved
 * once: validateHeader and validateLines check it, then bookEffects marks the note 领料标志 while it
 * is still approved. With 同时出库 ticked, bookEffects also writes an outgoing warehouse note and
 * marks the plan done with that note's number. Unticked, it first holds each material's total
 * against the stored stock. m_saved, set in afterSave, blocks a second save and allows printing
 * through printPlan.
 */
#include "production/Pro_EnterMaterialPlanForm.h"

#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/Clock.h"
#include "core/services/Lookups.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"
#include "warehouse/LibraryNoteWriting.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QTableView>

namespace production {

using namespace core;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// 需要数量 is the one quantity the clerk types; 库存数量 is the stock read when the line was loaded.
const char* const kQuantity = "需要数量";
const char* const kStock = "库存数量";
const char* const kShortOfStock = "所需要的物料最少有一种是库存不足的, 不能领料出库!";

// 创建人 and 创建日期 are hidden but still part of the header; headerReset fills 创建人 with the signed-in
// user.
const Field kHeader[] = {
    {.column = "计划编号",
     .caption = "计划编号：",
     .objectName = "Label_PlanNumber",
     .editor = Editor::NumberLabel,
     .at = {0, 0}},
    {.column = "日期",
     .caption = "单据日期：",
     .objectName = "DateTimePicker1",
     .editor = Editor::Date,
     .at = {0, 1},
     .initial = "0"},
    {.column = "生产单号",
     .caption = "生产单号：",
     .objectName = "Label_NoteNumber",
     .editor = Editor::NumberLabel,
     .at = {1, 0}},
    {.column = "领料人",
     .caption = "领料人：",
     .objectName = "Edit2",
     .editor = Editor::ReadOnlyText,
     .at = {2, 0}},
    {.column = "备注", .caption = "备注：", .objectName = "Edit3", .at = {3, 0, 2}},
    {.column = "创建人",
     .caption = "创建人：",
     .objectName = "Edit4",
     .editor = Editor::ReadOnlyText,
     .flags = HiddenField},
    {.column = "创建日期",
     .caption = "创建日期：",
     .objectName = "DateTimePicker2",
     .editor = Editor::Date,
     .flags = HiddenField,
     .initial = "0"},
};

// A line taking more than the stock shown when it was loaded is drawn red; the save holds it
// against the stock as stored then.
const LineRule kRules[] = {{.column = kQuantity, .exceeds = kStock}};

// 物料编号 and 需要数量 describe a line, and validateLines tests exactly these two. 金额合计 is derived from
// 需要数量 and 单价 through its formula entry and is totalled.
const LineColumn kLines[] = {
    {.column = "物料编号", .flags = Hidden | Describes},
    {.column = "物料名称", .flags = Unstored},
    {.column = "规格", .flags = Unstored},
    {.column = "单位"},
    {.column = kQuantity, .kind = LineKind::Quantity, .flags = Editable | Describes},
    {.column = "备注", .flags = Editable | Unstored},
    {.column = kStock, .kind = LineKind::Quantity, .flags = Unstored},
    {.column = "单价", .kind = LineKind::Price},
    {.column = "金额合计",
     .title = "金额",
     .kind = LineKind::Money,
     .flags = Total,
     .formula = {kQuantity, "单价", 2}},
    {.column = "仓库编号", .flags = Unstored},
};

} // namespace

const DocumentForm& Pro_EnterMaterialPlanForm::description()
{
    // The description is built once, on first use, and the same object serves every window.
    static const DocumentForm form = {
        .component = "Pro_EnterMaterialPlanForm",
        .caption = "生产领料录入",
        .prefix = "PD",
        .headerTable = "Pro_领料计划主表",
        .numberColumn = "计划编号",
        .header = kHeader,
        .lineTable = "Pro_领料计划子表",
        .lineKey = "序号",
        .lines = kLines,
        .dateColumn = "日期",
        .clerkColumn = "领料人",
        .lineRules = kRules,
        // The plan begins when a note is chosen in the list: the menu's check is all it asks.
        .newChecksRight = false,
    };
    return form;
}

Pro_EnterMaterialPlanForm::Pro_EnterMaterialPlanForm(QWidget* parent)
    : DocumentEntryForm(description(), parent), m_issue(new QCheckBox(QStringLiteral("同时出库"))),
      m_client(new QLineEdit)
{
    m_messages.saved = QStringLiteral("新建的领料计划信息保存成功!");
    // The static_cast relies on the header area being laid out with a QGridLayout.
    auto* layout = static_cast<QGridLayout*>(headerArea()->layout());
    m_client->setObjectName(QStringLiteral("Edit1"));
    m_client->setReadOnly(true);
    // m_client shows only the client's name; the client's number is kept separately in
    // m_clientNumber.
    placeCaptioned(layout, 1, 1, QStringLiteral("客户名称："), m_client);
    // Ticked when the window is made; the window never resets it.
    m_issue->setObjectName(QStringLiteral("CheckBox1"));
    m_issue->setChecked(true);
    layout->addWidget(m_issue, 2, 3);

    // The plan window's own commands: 保存 answers even after the save, 删除一行 goes with it.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(s(name));
    // The three plan commands go in before ToolButton7. 保存 needs nothing, so it stays available
    // after the save and answers with a message there. 删除一行 needs a pending document.
    const QString before = QStringLiteral("ToolButton7");
    addCommand(
        QStringLiteral("SaveButton"), QStringLiteral("保存"), QStringLiteral("按下本钮将会保存领料计划！"),
        QStyle::SP_DialogSaveButton, [this] { save(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_S),
        before);
    addCommand(
        QStringLiteral("PrintButton"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印领料计划！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {}, before);
    addCommand(
        QStringLiteral("DeleteLineButton"), QStringLiteral("删除一行"),
        QStringLiteral("按下本钮将会删除当前的明细行！"), QStyle::SP_TrashIcon,
        [this] { deleteCurrentLine(); }, Needs::Pending, {}, before);
    // The filter on the viewport routes the grid's double-clicks through eventFilter.
    lineGrid()->viewport()->installEventFilter(this);
    setHint(lineGrid(), QStringLiteral("双击表格可以选择物料，按Delete键删除当前行！"));
    // One width for each line column, in kLines order. A 0 leaves that column untouched, which
    // here is the hidden 物料编号.
    const int widths[] = {0, 160, 100, 50, 80, 120, 80, 70, 80, 60};
    for (size_t c = 0; c < std::size(widths); ++c)
        if (widths[c] > 0)
            lineGrid()->setColumnWidth(int(c), widths[c]);
}

QString Pro_EnterMaterialPlanForm::noteNumber() const
{
    return boxText(box("生产单号"));
}

EditFormBase::CommandState Pro_EnterMaterialPlanForm::commandState() const
{
    return DocumentEntryForm::commandState();
}

void Pro_EnterMaterialPlanForm::headerReset()
{
    // Both halves of the client are cleared, so a new plan does not carry the previous note's
    // client.
    setBoxText(box("创建人"), Session::current().userName);
    m_client->clear();
    m_clientNumber.clear();
}

void Pro_EnterMaterialPlanForm::applyExtras(const QVariantMap& extras)
{
    // The "open" entry is taken out before the base sees the extras, and the note is loaded only
    // after the base has applied the rest, so the loaded lines are not overwritten.
    QVariantMap rest = extras;
    const QString number = rest.take(QStringLiteral("open")).toString();
    DocumentEntryForm::applyExtras(rest);
    if (!number.isEmpty())
        loadNote(number);
}

bool Pro_EnterMaterialPlanForm::loadNote(const QString& number)
{
    // A saved plan stays saved: the note chosen is shown, and 保存 says it was saved.
    if (!m_saved && !entering()) {
        newDocument();
        // newDocument may still leave the window not entering; then nothing is loaded and the
        // caller gets false.
        if (!entering())
            return false;
    }
    db::RowSet note;
    db::RowSet rows;
    const QString organisation = Session::current().organisation;
    try {
        db::Connection& c = connection();
        // Both reads finish before anything on screen changes, so an unknown note or a database
        // error leaves the window as it was.
        note = c.query(
            QStringLiteral("SELECT Pro_生产单主表.客户编号, Bas_客户信息表.客户名称 FROM Pro_生产单主表 "
                           "LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = "
                           "Bas_客户信息表.客户编号 Where (Pro_生产单主表.生产单号=?) AND "
                           "(Pro_生产单主表.机构编号=?)"),
            {number, organisation});
        // A note outside the signed-in organisation is not found either.
        if (note.isEmpty())
            return false;
        // The stock row of the signed-in organisation; a material without one still shows its
        // name and unit, with no stock.
        rows = c.query(
            QStringLiteral(
                "SELECT Pro_生产单物料领用表.物料编号, VIEW_库存信息视图.仓库编号, "
                "VIEW_库存信息视图.实有库存, "
                "COALESCE(VIEW_库存信息视图.物料描述, Bas_物料信息表.物料描述) AS 物料描述, "
                "COALESCE(VIEW_库存信息视图.规格, Bas_物料信息表.规格) AS 规格, "
                "COALESCE(VIEW_库存信息视图.库存单位, Bas_物料信息表.库存单位) AS 库存单位, "
                "Bas_物料信息表.仓库编号 AS 物料仓库, VIEW_库存信息视图.平均成本, Pro_生产单物料领用表.数量, "
                "Pro_生产单物料领用表.备注 FROM Pro_生产单物料领用表 LEFT OUTER JOIN VIEW_库存信息视图 ON "
                "(Pro_生产单物料领用表.物料编号 = VIEW_库存信息视图.物料编号) AND "
                "(VIEW_库存信息视图.机构编号 = ?) "
                "LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单物料领用表.物料编号 = Bas_物料信息表.物料编号 "
                "Where (Pro_生产单物料领用表.生产单号=?) Order By Pro_生产单物料领用表.序号"),
            {organisation, number});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return false;
    }
    setBoxText(box("生产单号"), number);
    m_clientNumber = note.field(0, QStringLiteral("客户编号")).asString();
    m_client->setText(note.field(0, QStringLiteral("客户名称")).asString());
    LinesModel* m = lines();
    // The note's rows replace any lines already in the grid.
    m->clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int line = m->appendLine();
        auto text = [&](const char* column) { return rows.field(r, s(column)).asString(); };
        const QString warehouse = text("仓库编号");
        m->setValue(line, QStringLiteral("物料编号"), text("物料编号"));
        m->setValue(line, QStringLiteral("物料名称"), text("物料描述"));
        m->setValue(line, QStringLiteral("规格"), text("规格"));
        m->setValue(line, QStringLiteral("备注"), text("备注"));
        m->setValue(line, QStringLiteral("单位"), text("库存单位"));
        // The stock row's warehouse is used when there is one; otherwise the material's own 仓库编号
        // is used.
        m->setValue(line, QStringLiteral("仓库编号"), warehouse.isEmpty() ? text("物料仓库") : warehouse);
        m->setValue(line, s(kStock), rows.field(r, QStringLiteral("实有库存")).asFloat());
        // The average cost is rounded to 3 places by roundTo before it becomes the price.
        m->setValue(line, QStringLiteral("单价"),
                    roundTo(rows.field(r, QStringLiteral("平均成本")).asFloat(), 3));
        m->setValue(line, s(kQuantity), rows.field(r, QStringLiteral("数量")).asFloat());
    }
    if (m->rowCount() > 0)
        lineGrid()->setCurrentIndex(m->index(0, m->columnOf(s(kQuantity))));
    return true;
}

void Pro_EnterMaterialPlanForm::pickMaterials()
{
    // Without a list source for 领料单录入, the double-click does nothing.
    if (const LineSource* source = masterdata::lineSource(QStringLiteral("领料单录入")))
        pickLines(*source);
}

bool Pro_EnterMaterialPlanForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineGrid()->viewport() && event->type() == QEvent::MouseButtonDblClick && entering()) {
        const QModelIndex at = lineGrid()->indexAt(static_cast<QMouseEvent*>(event)->pos());
        const LinesModel* m = lines();
        // A typed column is edited; elsewhere the double-click picks materials.
        if (!at.isValid() || !(m->flags(at) & Qt::ItemIsEditable)) {
            pickMaterials();
            return true;
        }
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

void Pro_EnterMaterialPlanForm::deleteCurrentLine()
{
    if (!entering())
        return;
    // With no current cell there is nothing to delete.
    const QModelIndex current = lineGrid()->currentIndex();
    if (current.isValid())
        lines()->removeLine(current.row());
}

void Pro_EnterMaterialPlanForm::save()
{
    // This check comes before the entering check, so a saved plan answers with a message instead
    // of staying silent.
    if (m_saved) {
        showMessage(QStringLiteral("本单据已经保存过!"));
        return;
    }
    if (!entering())
        return;
    // The notice tells of the issue made at once; a plan that waits for the warehouse has
    // only its message.
    m_messages.saved = m_issue->isChecked() ? QStringLiteral("新建的领料计划信息保存成功!") : QString();
    saveDocument();
}

bool Pro_EnterMaterialPlanForm::validateHeader()
{
    // A date left empty is the day of saving.
    if (boxText(box("日期")).isEmpty())
        setBoxText(box("日期"), Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    if (noteNumber().isEmpty()) {
        showMessage(QStringLiteral("请先在生产领料录入中选择生产单, 再进行保存!"));
        return false;
    }
    return DocumentEntryForm::validateHeader();
}

bool Pro_EnterMaterialPlanForm::validateLines()
{
    const LinesModel* m = lines();
    int current = lineGrid()->currentIndex().row();
    if (current < 0 || current >= m->rowCount())
        current = m->rowCount() - 1;
    if (m->rowCount() == 0 || m->value(current, QStringLiteral("物料编号")).toString().isEmpty() ||
        m->value(current, s(kQuantity)).toDouble() == 0.0) {
        showMessage(QStringLiteral("请输入物料信息和需要数量再进行保存!"));
        return false;
    }
    return true;
}

void Pro_EnterMaterialPlanForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const LinesModel* m = lines();
    const Session& session = Session::current();
    const QString note = noteNumber();
    const bool issuing = m_issue->isChecked();

    if (!issuing) {
        // The stock as stored now, under the lock of its row until the commit: the stock shown
        // was read when the line was loaded and another workstation may have issued it since.
        // Several lines of one material take from the same stock.
        QMap<QString, double> taken;
        // For example, two lines of one material asking 5 and 4 against a stock of 8: the first
        // line wants 5 and passes; the second wants 9 and is refused on its own row. A material
        // with no stock row counts as 0.
        for (const SavedLine& l : document.lines) {
            const QString material = m->value(l.row, QStringLiteral("物料编号")).toString();
            const double wanted = (taken[material] += m->value(l.row, s(kQuantity)).toDouble());
            const db::RowSet stock = c.queryLocking(
                QStringLiteral("SELECT 实有库存 FROM Lib_库存信息表 WHERE (机构编号 = ?) AND (物料编号 = ?) "
                               "ORDER BY 序号"),
                {session.organisation, material});
            const double onHand =
                stock.isEmpty() ? 0.0 : stock.field(0, QStringLiteral("实有库存")).asFloat();
            // Both sides are compared as float.
            if (float(wanted) > float(onHand))
                throw Refusal(s(kShortOfStock), l.row);
        }
    }

    // The note is picked only while it is still approved: a note reversed since it was chosen
    // takes no plan.
    if (c.exec(QStringLiteral("Update Pro_生产单主表 Set 领料标志=1 Where (生产单号=?) AND (机构编号=?) AND "
                              "(通过标志=1)"),
               {note, session.organisation}) == 0)
        throw Refusal(QStringLiteral("生产单%1已经不是审批通过的生产单(可能已被其他工作站反审或删除), "
                                     "不能领料!")
                          .arg(note));
    // Without 同时出库 the plan stops here and waits for the warehouse.
    if (!issuing)
        return;

    warehouse::OwnNote issue;
    issue.writer = stock::Writer::PickPlanIssue;
    // The note is dated today, while movedOn carries the plan's own date.
    issue.date = Clock::today();
    issue.movedOn = QDate::fromString(boxText(box("日期")), QStringLiteral("yyyy-MM-dd"));
    issue.source = document.number;
    issue.party = organisationName(c, session.organisation);
    issue.partyKey = session.organisation;
    issue.keeper = session.userName;
    issue.receiver = boxText(box("领料人"));
    issue.remark = boxText(box("备注"));
    // Each saved line becomes one issue line, in document.lines order, with its price and amount
    // as shown.
    for (const SavedLine& l : document.lines) {
        const double quantity = m->value(l.row, s(kQuantity)).toDouble();
        issue.lines.push_back({m->value(l.row, QStringLiteral("物料编号")).toString(),
                               m->value(l.row, QStringLiteral("单位")).toString(),
                               m->value(l.row, QStringLiteral("仓库编号")).toString(), quantity,
                               m->value(l.row, QStringLiteral("单价")).toDouble(),
                               m->value(l.row, QStringLiteral("金额合计")).toDouble(), QString(),
                               // held against the stock the booking finds, not the one shown
                               quantity});
    }
    warehouse::WrittenNote written;
    try {
        written = warehouse::writeOutLibraryNote(c, issue);
    } catch (const Refusal& refusal) {
        const int line = refusal.line();
        throw Refusal(refusal.message(),
                      line >= 0 && line < document.lines.size() ? document.lines[line].row : -1);
    }
    // The plan is marked done with the outgoing note's number only after the note has been
    // written.
    c.exec(QStringLiteral("Update Pro_领料计划主表 Set 完成标志=1, 出库单号=? Where (计划编号=?)"),
           {written.number, document.number});
}

void Pro_EnterMaterialPlanForm::afterSave(const QString&)
{
    m_saved = true;
    // The commands are refreshed so they follow the saved state.
    refreshCommands();
    showMessage(QStringLiteral("领料计划保存成功! "));
}

print::ReportPreview* Pro_EnterMaterialPlanForm::print()
{
    // Printing needs a saved plan, the 打印 right and a plan number, checked in that order.
    if (!m_saved) {
        showMessage(QStringLiteral("请先保存本单据再按打印!"));
        return nullptr;
    }
    if (!checkRight(QStringLiteral("打印")))
        return nullptr;
    const QString number = documentNumber();
    if (number.isEmpty())
        return nullptr;
    return printPlan(connection(), number, this);
}

print::ReportPreview* printPlan(db::Connection& c, const QString& number, QWidget* parent)
{
    std::optional<print::FormatRow> format;
    try {
        // The layout comes from the 领料计划 format row. A database error or a missing row ends the
        // print with a message.
        format = print::readFormatRow(c, QStringLiteral("领料计划"));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取打印格式"));
        return nullptr;
    }
    if (!format) {
        showMessage(print::formatRowMissingShortMessage());
        return nullptr;
    }
    print::FormatRowPrint job;
    job.reportName = QStringLiteral("领料计划");
    job.templateName = QStringLiteral("领料计划");
    job.keyColumn = QStringLiteral("计划编号");
    job.number = number;
    job.missingMessage = print::formatRowMissingShortMessage();
    try {
        // The plan's lines are read with the format's own sub statement, narrowed to this plan and
        // ordered by 序号.
        job.ownLines = c.query(format->subStatement + print::keyCondition(job.keyColumn, number) +
                               QStringLiteral(" Order By 序号"));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打印领料计划"));
        return nullptr;
    }
    return print::printFormatRow(c, job, parent);
}

} // namespace production
