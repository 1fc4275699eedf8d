/*
 * Turns the lines of an approved order into production notes. The order opens in a
 * DocumentEntryForm in Modify mode with the normal commands hidden, its header disabled and only
 * some line columns editable; the order itself is never saved. generate() checks that some line
 * carries a note number, shows a progress bar and runs writeNotes in one transaction. writeNotes
 * first flags the order as generated, only if it is approved and not yet generated, then inserts
 * one Pro_生产单主表 row per numbered line. On success the window logs the operation, emits saved() and
 * closes.
 */
#include "production/Pro_BuilderOrderForm.h"

#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Refusal.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QAction>
#include <QFrame>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace production {

using namespace core;

namespace {

const char* const kGenerated = "本订货单已经生成过生产单, 或者已经不是审批通过的状态, 不能再生成!";
const char* const kNothingToGenerate = "没有可以生成的生产单的信息!";

// The order as the approval window shows it; nothing here is changed.
const Field kHeader[] = {
    {.column = "订单编号", .caption = "订单编号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "填单日期",
     .caption = "填单日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "交活日期",
     .caption = "交货日期:",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {0, 2}},
    {.column = "客户名称",
     .caption = "客户名称:",
     .objectName = "Edit2",
     .editor = Editor::ReadOnlyText,
     .at = {1, 0}},
    {.column = "店名",
     .caption = "店  名:",
     .objectName = "Edit3",
     .editor = Editor::ReadOnlyText,
     .at = {1, 1}},
    {.column = "付款方式",
     .caption = "付款方式:",
     .objectName = "Edit4",
     .editor = Editor::ReadOnlyText,
     .at = {1, 2}},
    {.column = "总货款额",
     .caption = "总货款额:",
     .objectName = "Edit5",
     .editor = Editor::ReadOnlyText,
     .at = {2, 0}},
    {.column = "收款比率",
     .caption = "预付款比率(%):",
     .objectName = "Edit6",
     .editor = Editor::ReadOnlyText,
     .at = {2, 1}},
    {.column = "预收款额",
     .caption = "预收款额:",
     .objectName = "Edit7",
     .editor = Editor::ReadOnlyText,
     .at = {2, 2}},
    {.column = "制单人",
     .caption = "制单人:",
     .objectName = "Edit8",
     .editor = Editor::ReadOnlyText,
     .at = {3, 0}},
    {.column = "收款帐号",
     .caption = "收款帐号:",
     .objectName = "Edit9",
     .editor = Editor::ReadOnlyText,
     .at = {3, 1}},
    {.column = "备注",
     .caption = "备  注:",
     .objectName = "Edit10",
     .editor = Editor::ReadOnlyText,
     .at = {3, 2}},
    {.column = "客户编号", .objectName = "Edit11", .flags = HiddenField},
};

// The grid title 部门 is over the 材料 column, and writeNotes copies that column into the note's 材料.
// 金额 is derived from 数量 and 单价 by its formula.
const LineColumn kLines[] = {
    {.column = "生产单号"},
    {.column = "制作内容", .title = "物品描述", .flags = Editable},
    {.column = "规格尺寸", .flags = Hidden},
    {.column = "材料", .title = "部门", .flags = Editable},
    {.column = "单位", .flags = Editable},
    {.column = "数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "单价", .kind = LineKind::Money, .flags = Editable},
    {.column = "金额", .kind = LineKind::Money, .flags = Total, .formula = {"数量", "单价", 2}},
    {.column = "工艺1", .flags = Editable},
    {.column = "工艺2", .flags = Editable},
    {.column = "工艺3"},
    {.column = "备注", .flags = Editable},
    {.column = "物料编号", .flags = Hidden},
};

// New order numbers would start with "PA" and be counted per organisation; this window only opens
// existing orders.
const DocumentForm kBuilder = {
    .component = "Pro_BuilderOrderForm",
    .caption = "订货单生成",
    .prefix = "PA",
    .headerTable = "Pro_订货单主表",
    .numberColumn = "订单编号",
    .header = kHeader,
    .lineTable = "Pro_订货单子表",
    .lineKey = "序号",
    .lines = kLines,
    .numbersPerOrganisation = true,
};

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

const DocumentForm& Pro_BuilderOrderForm::description()
{
    return kBuilder;
}

Pro_BuilderOrderForm::Pro_BuilderOrderForm(QWidget* parent)
    : DocumentEntryForm(kBuilder, parent), m_progress(new QProgressBar(this))
{
    // The order's lines are changed here for the notes only: the window opens them as in a
    // modification, and never saves the order.
    setOpenMode(Mode::Modify);
    // The base's first four commands are hidden; 生成 is the only action left on the order.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(s(name));
    // 生成 also answers Ctrl+S, so the usual save key generates the notes.
    addCommand(
        QStringLiteral("ToolButton5"), s("生成"), s("按下本钮将会按订货单的明细生成生产单！"),
        QStyle::SP_DialogApplyButton, [this] { generate(); }, Needs::Nothing,
        QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("ToolButton7"));
    lineGrid()->setColumnWidth(0, 140);
    lineGrid()->setColumnWidth(1, 160);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setMaximumWidth(240);
    toolBar()->addWidget(m_progress);
    // A widget on a QToolBar is shown and hidden through the action the toolbar made for it, not
    // through the widget, so the bar starts hidden that way.
    for (QAction* item : toolBar()->actions())
        if (toolBar()->widgetForAction(item) == m_progress)
            item->setVisible(false);
}

// Every header box is disabled each time the command state is worked out, before the base computes
// the state it returns.
EditFormBase::CommandState Pro_BuilderOrderForm::commandState() const
{
    // The header is shown, never changed.
    for (const Bound& b : fields())
        b.box->setEnabled(false);
    return DocumentEntryForm::commandState();
}

void Pro_BuilderOrderForm::writeNotes(db::Connection& c, const QString& order, const LinesModel& lines,
                                      const std::function<void(int)>& progress)
{
    const QString organisation = Session::current().organisation;
    // The order's flag first: a second workstation generating the same order waits here for
    // the first and then finds nothing to change.
    const int changed = c.update(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("生成标志"), 1}},
                                 {{QStringLiteral("订单编号"), order},
                                  {QStringLiteral("机构编号"), organisation},
                                  {QStringLiteral("审批标志"), 1},
                                  {QStringLiteral("生成标志"), 0}});
    if (changed == 0)
        throw Refusal(s(kGenerated));
    // An order none of whose lines carries a note number has nothing to generate: it is not
    // marked generated, or it would leave the task list without a single note.
    if (notesToGenerate(lines) == 0)
        throw Refusal(s(kNothingToGenerate));
    // The header as stored: its dates, client, clerk and remark go into every note.
    const db::RowSet header = c.query(
        QStringLiteral(
            "Select 填单日期, 交活日期, 客户编号, 制单人, 备注 From Pro_订货单主表 Where (订单编号=?) "
            "AND (机构编号=?)"),
        {order, organisation});
    const QVariant day = header.field(0, QStringLiteral("填单日期")).value();
    const QVariant due = header.field(0, QStringLiteral("交活日期")).value();
    const QString client = header.field(0, QStringLiteral("客户编号")).asString();
    const QString clerk = header.field(0, QStringLiteral("制单人")).asString();
    const QString remark = header.field(0, QStringLiteral("备注")).asString();
    // The values given to insert below must follow this column list one for one, 26 in all.
    db::RowInserter append(
        c, QStringLiteral("Pro_生产单主表"),
        {QStringLiteral("生产单号"), QStringLiteral("单据日期"), QStringLiteral("交货日期"),
         QStringLiteral("订单编号"), QStringLiteral("客户编号"), QStringLiteral("物料编号"),
         QStringLiteral("成品规格"), QStringLiteral("订单数量"), QStringLiteral("单价"),
         QStringLiteral("制单员"),   QStringLiteral("机构编号"), QStringLiteral("版类"),
         QStringLiteral("色相确认"), QStringLiteral("成品形状"), QStringLiteral("材料"),
         QStringLiteral("单位"),     QStringLiteral("完成标志"), QStringLiteral("审批标志"),
         QStringLiteral("通过标志"), QStringLiteral("领料标志"), QStringLiteral("入库标志"),
         QStringLiteral("送货标志"), QStringLiteral("入库状态"), QStringLiteral("送货状态"),
         QStringLiteral("备注"),     QStringLiteral("特别要求")});
    // The line columns are looked up once, not for every cell.
    enum
    {
        Note,
        Material,
        Size,
        Quantity,
        Price,
        Process1,
        Process2,
        Process3,
        Department,
        Unit,
        Remark,
        Count
    };
    // The order of these names has to match the enum above, because at[] is indexed by that enum.
    static const char* const names[Count] = {"生产单号", "物料编号", "规格尺寸", "数量", "单价", "工艺1",
                                             "工艺2",    "工艺3",    "材料",     "单位", "备注"};
    int at[Count];
    for (int i = 0; i < Count; ++i)
        at[i] = lines.columnOf(s(names[i]));
    // number() turns a cell into a double, so a blank quantity or price is written as 0.
    auto cell = [&lines, &at](int r, int column) { return lines.valueAt(r, at[column]); };
    auto number = [&](int r, int column) { return cell(r, column).toDouble(); };
    // "没有" fills both 入库状态 and 送货状态 of a new note.
    const QString none = s("没有");
    // 工艺1 to 工艺3 go into 版类, 色相确认 and 成品形状; the six flags, 完成标志 to 送货标志, start at 0.
    for (int r = 0; r < lines.rowCount(); ++r) {
        // A line whose trimmed note number is empty produces no note, but it still advances the
        // progress.
        const QString note = cell(r, Note).toString().trimmed();
        if (!note.isEmpty())
            // A generated note has nothing in the warehouse and nothing delivered yet: its
            // states say so, so that the send-to-warehouse and delivery lists offer it.
            append.insert({note,
                           day,
                           due,
                           order,
                           client,
                           cell(r, Material),
                           cell(r, Size),
                           number(r, Quantity),
                           number(r, Price),
                           clerk,
                           organisation,
                           cell(r, Process1),
                           cell(r, Process2),
                           cell(r, Process3),
                           cell(r, Department),
                           cell(r, Unit),
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           none,
                           none,
                           cell(r, Remark),
                           remark});
        // Reports rows done, from 1 to rowCount, matching the range generate() gives the bar.
        if (progress)
            progress(r + 1);
    }
}

// Counts the rows whose trimmed 生产单号 is not empty; writeNotes and generate() both use it to refuse
// an order with nothing to generate.
int Pro_BuilderOrderForm::notesToGenerate(const LinesModel& lines)
{
    const int at = lines.columnOf(QStringLiteral("生产单号"));
    int notes = 0;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, at).toString().trimmed().isEmpty())
            ++notes;
    return notes;
}

bool Pro_BuilderOrderForm::generate()
{
    const QString order = documentNumber();
    // The lines that become notes, not the grid's rows: the grid gives itself an empty line
    // when it takes the focus.
    if (notesToGenerate(*lines()) == 0 || order.isEmpty()) {
        showMessage(s(kNothingToGenerate));
        return false;
    }
    // The bar's toolbar action is looked up so it can be shown during the run and hidden on every
    // exit.
    QAction* bar = nullptr;
    for (QAction* item : toolBar()->actions())
        if (toolBar()->widgetForAction(item) == m_progress)
            bar = item;
    m_progress->setRange(0, lines()->rowCount());
    m_progress->setValue(0);
    bar->setVisible(true);
    try {
        db::Connection& c = connection();
        // writeNotes runs inside runTransaction on the window's connection; the callback moves the
        // bar after each row.
        db::runTransaction(
            c, [&] { writeNotes(c, order, *lines(), [this](int done) { m_progress->setValue(done); }); });
    } catch (const Refusal& refusal) {
        bar->setVisible(false);
        showMessage(refusal.message());
        return false;
    } catch (const db::Error&) {
        bar->setVisible(false);
        showMessage(m_messages.saveFailed);
        return false;
    }
    // The log entry is written only after the transaction has succeeded.
    writeOperationLog(s("订货单生成生产单, 订货单号: ") + order);
    showMessage(s("生成生成产单完成! 按下确定后将会关闭本窗口!"));
    bar->setVisible(false);
    // The order leaves the task list that opened this window.
    emit saved();
    closeWindow();
    return true;
}

} // namespace production
