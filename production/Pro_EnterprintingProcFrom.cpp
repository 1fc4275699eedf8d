/*
 * A progress-entry window where one approved production note is picked, process lines are added
 * from the data dictionary, and the save writes one progress row per line. 新建 turns on entering
 * mode, which enables the header and the grid. The note, process and team pick lists then fill the
 * header and the lines. 保存 or 重做 turns entering mode off again. The save and the note's material
 * status share the optional m_loadedStatus: the status loaded with the note is the condition for
 * writing the status back.
 */
#include "production/Pro_EnterprintingProcFrom.h"

#include "core/MessageService.h"
#include "core/PickList.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/OperationLog.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "masterdata/PickLists.h"
#include "production/ProductNoteForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace production {

namespace {

using namespace core;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The grid's columns in order. 完成数量 is the one total and editable quantity. 班组名称 is filled only by
// the team pick list, and 工序名称 only by the process pick list.
const LineColumn kLines[] = {
    {.column = "工序名称", .flags = Describes},
    {.column = "完成数量", .kind = LineKind::Quantity, .flags = Editable | Total | Describes},
    {.column = "班组名称"},
    {.column = "备注", .flags = Editable},
    {.column = "日期", .kind = LineKind::Date, .flags = Editable},
};

// A text cell takes no more than its column of the progress table holds, as a box does.
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const auto* lines = qobject_cast<const LinesModel*>(index.model());
        // Only a line-edit editor over a LinesModel is limited. A width of 0 from textCellWidth
        // leaves the length open.
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && lines) {
            if (const int width =
                    textCellWidth(s("Pro_生产进度表"), lines->columns()[size_t(index.column())]))
                edit->setMaxLength(width);
        }
        return editor;
    }
};

// The header: caption, object name, and the note's column shown.
struct HeaderBox
{
    const char* caption;
    const char* objectName;
    const char* column;
};
// A null column means loadNote fills the box itself: 订单日期 gets today's date. 送货数量 reads 已送数量,
// which loadNote then overwrites with one decimal.
const HeaderBox kHeader[] = {
    {"生产单号", "Edit1", "生产单号"},  {"订单日期", "Edit2", nullptr},    {"物品描述", "Edit3", "物料描述"},
    {"成品规格", "Edit4", "规格"},      {"订单数量", "Edit5", "订单数量"}, {"入库状态", "Edit6", "入库状态"},
    {"送货状态", "Edit7", "送货状态"},  {"入库数量", "Edit8", "入库数量"}, {"送货数量", "Edit9", "已送数量"},
    {"客户名称", "Edit10", "客户名称"},
};

} // namespace

Pro_EnterprintingProcFrom::Pro_EnterprintingProcFrom(QWidget* parent)
    : EditFormBase(parent), m_header(new QWidget(this)), m_status(new QComboBox(m_header)),
      m_grid(new QTableView(this)), m_lines(new LinesModel(kLines, this))
{
    setObjectName(QStringLiteral("Pro_EnterprintingProcFrom"));
    setWindowTitle(s("生产进度录入"));
    addCommand(
        QStringLiteral("ToolButton1"), s("新建"), s("按下本按钮将会新增一条记录！"), QStyle::SP_FileIcon,
        [this] { newProgress(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(
        QStringLiteral("ToolButton2"), s("删除"), s("按下本钮将会删除当前行！"), QStyle::SP_TrashIcon,
        [this] { deleteLine(); }, Needs::Pending);
    addCommand(
        QStringLiteral("ToolButton3"), s("保存"), s("按下本钮将会保存记录，按CTRL+S也可以保存！"),
        QStyle::SP_DialogSaveButton, [this] { saveProgress(); }, Needs::Nothing,
        QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton4"), s("重做"), s("按下本钮将会放弃当前的录入！"),
               QStyle::SP_DialogResetButton, [this] { undo(); });
    addCommand(QStringLiteral("ToolButton5"), s(" 退出 "), s("按下本钮将会关闭本窗口！"),
               QStyle::SP_DialogCloseButton, [this] { closeWindow(); });

    auto* layout = new QGridLayout(m_header);
    m_header->setObjectName(QStringLiteral("GroupBox1"));
    int i = 0;
    // The boxes go three to a row in list order: i=4 (订单数量) lands at row 1, column 1, and i=9
    // (客户名称) starts row 3.
    for (const HeaderBox& h : kHeader) {
        auto* edit = new QLineEdit(m_header);
        edit->setObjectName(s(h.objectName));
        edit->setReadOnly(true);
        QWidget* placed = edit;
        if (i == 0) {
            // The note number with its button, which opens the note list.
            placed = new QWidget(m_header);
            auto* row = new QHBoxLayout(placed);
            row->setContentsMargins(0, 0, 0, 0);
            edit->setParent(placed);
            row->addWidget(edit, 1);
            auto* button = new QToolButton(placed);
            button->setText(QStringLiteral("..."));
            connect(button, &QToolButton::clicked, this, &Pro_EnterprintingProcFrom::pickNote);
            row->addWidget(button);
        }
        placeCaptioned(layout, i / 3, i % 3, s(h.caption) + u':', placed);
        ++i;
    }
    // The event filter on the number box and on the grid's viewport is what makes a double-click
    // open the note, process and team lists.
    field("生产单号")->installEventFilter(this);
    // 材料状态: hidden; loading a note is all that sets it, and the save writes it back.
    m_status->setObjectName(QStringLiteral("ComboBox1"));
    m_status->setEditable(true);
    m_status->addItems({s("没有"), s("部分"), s("全部")});
    m_status->setVisible(false);
    body()->addWidget(m_header);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_lines);
    m_grid->setItemDelegate(new ProgressDelegate(m_grid));
    m_grid->viewport()->installEventFilter(this);
    body()->addWidget(m_grid, 1);
    setGrid(m_grid, s("这是数据记录表，在表中可用CTRL+F对表中记录进行查询！"));
    setEntering(false);
    resize(780, 480);
}

// A linear search of kHeader by caption, then a lookup of the box by its object name. An unknown
// caption gives nullptr, so callers must pass one of kHeader's captions.
QLineEdit* Pro_EnterprintingProcFrom::field(const char* caption) const
{
    for (const HeaderBox& h : kHeader)
        if (qstrcmp(h.caption, caption) == 0)
            return m_header->findChild<QLineEdit*>(s(h.objectName));
    return nullptr;
}

EditFormBase::CommandState Pro_EnterprintingProcFrom::commandState() const
{
    // The first value tells whether a new entry is open, and the second whether a grid row is
    // current, which 删除 (Needs::Pending) depends on.
    return {m_entering, m_grid->currentIndex().isValid()};
}

void Pro_EnterprintingProcFrom::setEntering(bool on)
{
    m_entering = on;
    m_header->setEnabled(on);
    m_lines->setEditable(on);
    refreshCommands();
}

// Resets the remembered status too. A later save without a loaded note then takes the IS NULL
// branch.
void Pro_EnterprintingProcFrom::clearNote()
{
    for (const HeaderBox& h : kHeader)
        field(h.caption)->clear();
    m_status->setCurrentText(s("没有"));
    m_loadedStatus.reset();
    m_lines->clear();
}

// A second 新建 while entering is refused, so an unsaved entry is never cleared by accident.
void Pro_EnterprintingProcFrom::newProgress()
{
    // The menu's check of the function is all: 新建 asks for no right of its own.
    if (m_entering) {
        showMessage(s("您已经新建一项新的单据，但还没有保存，若不想保存请按“重做”后再按新建！"));
        return;
    }
    clearNote();
    setEntering(true);
    field("生产单号")->setFocus();
}

void Pro_EnterprintingProcFrom::undo()
{
    clearNote();
    setEntering(false);
}

void Pro_EnterprintingProcFrom::deleteLine()
{
    if (m_entering && m_grid->currentIndex().isValid())
        m_lines->removeLine(m_grid->currentIndex().row());
}

// Reads the note with its client name and product description through outer joins, so a note
// without a client or product still loads, with empty boxes for them.
void Pro_EnterprintingProcFrom::loadNote(const QString& number)
{
    db::RowSet rows;
    try {
        rows = mainConnection().query(
            s("SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_物料信息表.物料描述, "
              "Bas_物料信息表.规格 "
              "FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = "
              "Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = "
              "Bas_客户信息表.客户编号 Where (Pro_生产单主表.机构编号=?) AND (Pro_生产单主表.生产单号=?)"),
            {Session::current().organisation, number});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return;
    }
    // An unknown number changes nothing: the boxes keep whatever was loaded before.
    if (rows.isEmpty())
        return;
    for (const HeaderBox& h : kHeader)
        if (h.column)
            field(h.caption)->setText(rows.field(0, s(h.column)).asString());
    // Overwrites the text the loop put in: 已送数量 12.35 shows as "12.3" or "12.4" after rounding to
    // one decimal.
    field("送货数量")->setText(QString::number(rows.field(0, s("已送数量")).asFloat(), 'f', 1));
    field("订单日期")->setText(Clock::today().toString(Qt::ISODate));
    const db::Field status = rows.field(0, s("制版状态"));
    // A NULL status is kept as no value rather than an empty string, so the save can tell NULL
    // apart from "".
    m_loadedStatus = status.isNull() ? std::nullopt : std::optional<QString>(status.asString());
    m_status->setCurrentText(m_loadedStatus.value_or(QString()));
}

void Pro_EnterprintingProcFrom::pickNote()
{
    if (!m_entering)
        return;
    // The pick list may call back after this window is gone. The QPointer lets the callback notice
    // that and return false.
    QPointer<Pro_EnterprintingProcFrom> self(this);
    PickListForm::open(productNoteList(), this, s("生产进度录入_印刷"),
                       [self](const db::RowSet& rows, int row) {
                           if (!self)
                               return false;
                           self->loadNote(rows.field(row, s("生产单号")).asString());
                           return true;
                       },
                       true,
                       {Condition::belowColumn(s("Pro_生产单主表.已送数量"), s("Pro_生产单主表.订单数量")),
                        Condition::equals(s("Pro_生产单主表.通过标志"), 1)});
}

void Pro_EnterprintingProcFrom::pickProcess()
{
    if (!m_entering)
        return;
    QPointer<Pro_EnterprintingProcFrom> self(this);
    PickListForm::open(
        masterdata::dataDictList(), this, s("生产单进度录入_工序"),
        [self](const db::RowSet& rows, int row) {
            // Entering mode is checked again inside the callback, since 重做 may have ended it while
            // the list was open.
            if (!self || !self->m_entering)
                return false;
            const int line = self->m_lines->appendLine();
            self->m_lines->setValue(line, s("工序名称"), rows.field(row, s("名称")).asString());
            self->m_lines->setValue(line, s("日期"), Clock::today());
            return true;
        },
        true, parameterConditions(masterdata::dataDictList(), s("生产工序设置")));
}

void Pro_EnterprintingProcFrom::pickTeam()
{
    if (!m_entering || !m_grid->currentIndex().isValid())
        return;
    const int line = m_grid->currentIndex().row();
    QPointer<Pro_EnterprintingProcFrom> self(this);
    PickListForm::open(
        masterdata::dataDictList(), this, s("生产单进度录入_印刷"),
        [self, line](const db::RowSet& rows, int row) {
            if (!self || !self->m_entering || line >= self->m_lines->rowCount())
                return false;
            self->m_lines->setValue(line, s("班组名称"), rows.field(row, s("名称")).asString());
            return true;
        },
        true, parameterConditions(masterdata::dataDictList(), s("员工班别设置")));
}

bool Pro_EnterprintingProcFrom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_entering) {
        if (watched == field("生产单号")) {
            pickNote();
            return true;
        }
        if (watched == m_grid->viewport()) {
            const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A double-click on empty grid space or on the process column adds a process line. On
            // the team column it first makes that cell current, because pickTeam writes into the
            // current row. Any other column falls through to the base filter.
            if (!at.isValid() || at.column() == m_lines->columnOf(s("工序名称"))) {
                pickProcess();
                return true;
            }
            if (at.column() == m_lines->columnOf(s("班组名称"))) {
                m_grid->setCurrentIndex(at);
                pickTeam();
                return true;
            }
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

void Pro_EnterprintingProcFrom::saveProgress()
{
    if (!m_entering) {
        showMessage(s("您没有新建生产进度, 无需进行保存!"));
        return;
    }
    const QString number = field("生产单号")->text();
    if (number.isEmpty()) {
        showMessage(s("请先选择对应的工单编号, 然后再进行保存!"));
        return;
    }
    const Session& session = Session::current();
    try {
        db::Connection& c = mainConnection();
        // The status update and every progress insert run in one transaction, so a failure leaves
        // neither behind.
        db::runTransaction(c, [&] {
            // The material status goes back as loaded, and only where the note still holds
            // it: a status set meanwhile in the note's edit window is kept.
            const QString status = m_status->currentText();
            // SQL's = never matches NULL, so a note loaded with NULL status needs IS NULL. If the
            // stored status differs from the loaded one, the update matches no row and the lines
            // are still saved.
            if (m_loadedStatus)
                c.exec(s("UpDate Pro_生产单主表 Set 制版状态=? Where (生产单号=?) AND (制版状态=?)"),
                       {status, number, *m_loadedStatus});
            else
                c.exec(s("UpDate Pro_生产单主表 Set 制版状态=? Where (生产单号=?) AND (制版状态 IS NULL)"),
                       {status, number});
            // A line without a process or without a finished quantity above 0 is no progress.
            for (int r = 0; r < m_lines->rowCount(); ++r) {
                const QString process = m_lines->value(r, s("工序名称")).toString();
                const double done = m_lines->value(r, s("完成数量")).toDouble();
                // !(done > 0) also skips a NaN. Lines with quantity 0, a negative quantity or an
                // empty process are dropped silently.
                if (process.isEmpty() || !(done > 0))
                    continue;
                c.insert(s("Pro_生产进度表"), {{s("生产单号"), number},
                                               {s("日期"), m_lines->value(r, s("日期")).toDate()},
                                               {s("工序名称"), process},
                                               {s("班组名称"), m_lines->value(r, s("班组名称")).toString()},
                                               {s("完成数量"), done},
                                               {s("录入员"), session.userName},
                                               {s("备注"), m_lines->value(r, s("备注")).toString()}});
            }
        });
    } catch (const db::Error&) {
        showMessage(s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return;
    }
    // The log is written after the commit. A failure there is ignored, so the saved progress still
    // reports success.
    try {
        appendOperationLog(mainConnection(), s("录入") + windowTitle() + s(" 信息, 生产单号: ") + number);
    } catch (const db::Error&) {
    }
    showNotice(s("提示信息"), s("新建的生产进度信息保存成功!"));
    setEntering(false);
}

} // namespace production
