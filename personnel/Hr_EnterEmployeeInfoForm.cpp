/*
 * Provides the employee entry window on top of RecordEditForm. The base handles new, modify and
 * save of the employee record with a drawn key. This class writes detail-grid rows to the database
 * as soon as the user leaves a row or a grid, even before the employee is saved. For an unsaved
 * new employee, the written rows are tracked in m_posted, per grid and by 序号 key, under
 * m_postedNumber. These rows follow the number when the department changes or the save draws
 * another number. They become permanent on save and are deleted by discardUnsaved on undo, close
 * or destruction. In modify mode, rows go under m_oldNumber, and a change of department moves the
 * record and all its rows to a newly drawn number.
 */
#include "personnel/Hr_EnterEmployeeInfoForm.h"

#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "db/Error.h"
#include "personnel/EmployeeForms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace personnel {

namespace {

using core::RecordMessages;

// Each entry sets one RecordMessages member to this window's wording.
const core::MessageText kMessages[] = {
    {&RecordMessages::newWhileNew, "您已经新建了一条记录, 请先完成该记录后再进行新建!"},
    {&RecordMessages::newWhileModify, "您正在修改一条记录, 请先完成该次修改后再进行新建!"},
    {&RecordMessages::modifyWhileNew, "您正在新建一条记录, 请先完成该记录再进行修改!"},
    {&RecordMessages::nothingToModify, "没有可以修改的记录, 请先录入资料然后再进行修改!"},
    {&RecordMessages::newSaved, "新建员工信息保存成功!"},
    {&RecordMessages::modifySaved, "修改员工信息保存成功!"},
};

const core::ToolItem kTools[] = {
    {.objectName = "ToolButton6", .caption = "撤消"},
    {.objectName = "ToolButton7", .caption = " 关 闭 "},
};

// KeyRule::Drawn makes the base ask drawKey for the number instead of the user typing it.
const core::RecordForm kForm = {
    .component = "Hr_EnterEmployeeInfoForm",
    .caption = "员工信息录入",
    .table = "HR_员工信息表",
    .key = "员工编号",
    .keyRule = core::KeyRule::Drawn,
    .fields = employeeFields(),
    .log = {.onNew = "录入员工信息, 员工编号: {员工编号} 员工姓名: {员工姓名}",
            .onModify = "修改员工信息, 员工编号: {员工编号} 员工姓名: {员工姓名}",
            .deleteName = "员工姓名"},
    .messages = kMessages,
    .tools = kTools,
    .details = employeeDetails(),
    .photo = employeePhoto(),
};

// Used only by writeModified, which gives every table the same update, so the order of this list
// does not matter.
const QString kDetailTables[] = {QStringLiteral("HR_员工受教育子表"), QStringLiteral("HR_员工家庭成员子表"),
                                 QStringLiteral("HR_员工表现子表"), QStringLiteral("HR_员工工作经历子表")};

// A row is blank when no Flag cell is true and every other cell is null or empty text. For
// example, a schooling row with empty dates and names and 毕业标志 false is blank.
bool blankRow(const core::LinesModel& lines, int row)
{
    // Stops at the first cell that holds something, so one filled cell makes the row non-blank.
    for (int c = 0; c < int(lines.columns().size()); ++c) {
        const QVariant v = lines.valueAt(row, c);
        if (lines.columns()[size_t(c)].kind == core::LineKind::Flag ? v.toBool()
                                                                    : !v.isNull() && !v.toString().isEmpty())
            return false;
    }
    return true;
}

// 7200 days is about nineteen years and eight months before today.
QDate birthDefault()
{
    return core::Clock::today().addDays(-7200);
}

} // namespace

const core::RecordForm& Hr_EnterEmployeeInfoForm::description()
{
    return kForm;
}

Hr_EnterEmployeeInfoForm::Hr_EnterEmployeeInfoForm(QWidget* parent) : core::RecordEditForm(kForm, parent)
{
    resize(1000, 720);
    // The number box is a label; it is styled red and bold and shows the drawn number.
    auto* number = qobject_cast<QLabel*>(box("员工编号"));
    number->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    // The hire date starts 30 days before today until the user changes it.
    setBoxText(box("入职日期"), core::Clock::today().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    connect(qobject_cast<core::LookupBox*>(box("部门编号")), &core::LookupBox::picked, this,
            &Hr_EnterEmployeeInfoForm::departmentChanged);
    // The direct superior is stored by name: the picked employee's name stands as the value.
    auto* superior = qobject_cast<core::LookupBox*>(box("直接主管"));
    // The picked row's 员工姓名 becomes both the stored value and the shown text, replacing whatever
    // the lookup itself would store.
    connect(superior, &core::LookupBox::pickedRow, this, [superior](const db::RowSet& rows, int row) {
        const QString name = rows.field(row, QStringLiteral("员工姓名")).asString();
        superior->setValue(name, name);
    });
    // Leaving the birth date box calls checkBox, which corrects the date.
    checkOnLeaving(box("出生日期"));
    // 新建 and 修改 run in the base; what follows them here is the window's own.
    connect(command(QStringLiteral("ToolButton1")), &QAction::triggered, this, [this] { started(); });
    connect(command(QStringLiteral("ToolButton2")), &QAction::triggered, this, [this] { started(); });
    connect(command(QStringLiteral("ToolButton6")), &QAction::triggered, this, [this] { discardUnsaved(); });
    // After a save the rows belong to the stored employee, so nothing is left for discardUnsaved
    // to delete.
    connect(this, &core::FunctionWindow::saved, this, [this] {
        // The rows written for the new employee are its own now.
        m_posted.clear();
        m_postedNumber.clear();
        m_oldNumber.clear();
    });
    // Moving to another row posts the grid. The call is deferred to the event loop because
    // postDetails reloads the model, and that must not happen inside the selection-change signal.
    for (int g = 0; g < int(employeeDetails().size()); ++g) {
        QTableView* view = detailGrid(g);
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, g](const QModelIndex& now, const QModelIndex& before) {
                    // The first selection (with no previous index) and column moves within one row
                    // do not post.
                    if (before.isValid() && now.row() != before.row())
                        QTimer::singleShot(0, this, [this, g] { postDetails(g); });
                });
    }
}

// Closing the window and destroying it both remove rows that were written for a new employee who
// was never saved.
Hr_EnterEmployeeInfoForm::~Hr_EnterEmployeeInfoForm()
{
    discardUnsaved();
}

void Hr_EnterEmployeeInfoForm::closeEvent(QCloseEvent* event)
{
    discardUnsaved();
    core::RecordEditForm::closeEvent(event);
}

QString Hr_EnterEmployeeInfoForm::department() const
{
    return boxText(box("部门编号")).trimmed();
}

// Gives the number under which detail rows are written. In modify mode this is the number captured
// at the start. In new mode it is the number the rows were first posted under, otherwise the
// number shown. While browsing it is empty, so nothing posts.
QString Hr_EnterEmployeeInfoForm::detailNumber() const
{
    if (state() == State::Modify)
        return m_oldNumber;
    if (state() == State::New)
        return m_postedNumber.isEmpty() ? boxText(box("员工编号")) : m_postedNumber;
    return QString();
}

void Hr_EnterEmployeeInfoForm::started()
{
    // Defaults are set only on a fresh new record; if rows were already posted, the record is
    // still in progress and its boxes are kept.
    if (state() == State::New && m_postedNumber.isEmpty() && m_posted.isEmpty()) {
        setBoxText(box("出生日期"), birthDefault().toString(QStringLiteral("yyyy-MM-dd")));
        setBoxText(box("入职日期"), core::Clock::today().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        box("员工姓名")->setFocus();
    } else if (state() == State::Modify) {
        // Captured when modify starts, because the box may later show a newly drawn number while
        // the stored rows are still under this one.
        m_oldNumber = boxText(box("员工编号"));
        box("性别")->setFocus();
    }
}

QString Hr_EnterEmployeeInfoForm::drawKey(db::Connection& connection) const
{
    const QString dept = department();
    // Without a department no number can be drawn, and an empty key is returned.
    return dept.isEmpty() ? QString() : nextEmployeeNumber(connection, organisation(), dept);
}

void Hr_EnterEmployeeInfoForm::departmentChanged()
{
    // In new mode the number is drawn again for the new department. Rows already posted under the
    // previous number are moved to it in one transaction. If the move fails, m_postedNumber keeps
    // the old number, which is where the rows still are.
    if (state() == State::New) {
        if (!regenerateKey())
            return;
        const QString number = boxText(box("员工编号"));
        // Rows already written for this employee follow it to the new number at once.
        if (!m_postedNumber.isEmpty() && number != m_postedNumber && !number.isEmpty()) {
            try {
                db::runTransaction(connection(),
                                   [&] { moveDetailRows(connection(), m_postedNumber, number, true); });
                m_postedNumber = number;
            } catch (const db::Error& e) {
                core::showDatabaseError(e, QStringLiteral("改换员工的部门"));
            }
        }
    } else if (state() == State::Modify) {
        // Only a move to another department gives a new number; the save draws it again.
        if (department() == m_oldNumber.left(4) || department().isEmpty())
            setBoxText(box("员工编号"), m_oldNumber);
        else
            regenerateKey();
    }
}

// Only the birth date box is handled here; every other box goes to the base check.
bool Hr_EnterEmployeeInfoForm::checkBox(QWidget* b, Moment moment)
{
    if (b == box("出生日期")) {
        // Nobody younger than sixteen (5760 days) is employed; an empty or too late date
        // takes the usual default.
        const QString text = boxText(b);
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // A birth date later than 5760 days before today counts as too young. The box always
        // passes (true), because a bad date is replaced rather than refused.
        const bool late = date.isValid() && date > core::Clock::today().addDays(-5760);
        if (!date.isValid() || late)
            setBoxText(b, birthDefault().toString(QStringLiteral("yyyy-MM-dd")));
        if (late)
            core::showMessage(QStringLiteral("您输入的出生日期有误, 请重新输入!"));
        return true;
    }
    return core::RecordEditForm::checkBox(b, moment);
}

// Detail rows need a number to be stored under, so entry into the grids waits for a department.
// Focus returns to the department box after the message, deferred to the event loop.
bool Hr_EnterEmployeeInfoForm::mayEnterDetails(int)
{
    if (!department().isEmpty() && !detailNumber().isEmpty())
        return true;
    QWidget* dept = box("部门编号");
    QTimer::singleShot(0, dept, [dept] { dept->setFocus(); });
    core::showMessage(QStringLiteral("请先选择员工所属的部门, 生成员工编号后现填写员工的附加信息!"));
    return false;
}

bool Hr_EnterEmployeeInfoForm::mayRemoveDetailRow(int grid, int row)
{
    // A null key means the row was never stored, so removing it from the model is enough.
    const QVariant key = detailLines(grid)->key(row);
    if (key.isNull())
        return true;
    // A stored row goes at once, as the rows are written at once.
    try {
        connection().remove(QString::fromUtf8(employeeDetails()[size_t(grid)].table),
                            {{QStringLiteral("序号"), key}, {QStringLiteral("员工编号"), detailNumber()}});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("删除员工的明细"));
        return false;
    }
    // Keys are kept as long long values, so the key is converted the same way before it is
    // searched for in m_posted.
    m_posted[grid].removeAll(QVariant(key.toLongLong()));
    return true;
}

bool Hr_EnterEmployeeInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a grid for another control writes its rows.
    if (event->type() == QEvent::FocusOut && state() != State::Browsing) {
        for (int g = 0; g < int(employeeDetails().size()); ++g) {
            QTableView* view = detailGrid(g);
            if (watched != view)
                continue;
            // The check is deferred so focus has already moved. Focus going to the grid's own cell
            // editor, which is a child of the view, does not count as leaving.
            QTimer::singleShot(0, this, [this, g, view] {
                QWidget* focus = QApplication::focusWidget();
                if (!focus || (focus != view && !view->isAncestorOf(focus)))
                    postDetails(g);
            });
        }
    }
    return core::RecordEditForm::eventFilter(watched, event);
}

bool Hr_EnterEmployeeInfoForm::postDetails(int grid)
{
    // A negative grid posts all grids; otherwise only that grid. Browsing, or having no number
    // yet, posts nothing and reports success.
    if (state() == State::Browsing)
        return true;
    const QString number = detailNumber();
    if (number.isEmpty())
        return true;
    const bool forNew = state() == State::New;
    for (int g = 0; g < int(employeeDetails().size()); ++g) {
        if (grid >= 0 && g != grid)
            continue;
        const core::DetailGrid& d = employeeDetails()[size_t(g)];
        core::LinesModel* lines = detailLines(g);
        // A grid with no deletions and no changed rows, apart from blank new rows, skips the
        // transaction entirely.
        bool pending = !lines->deletedKeys().isEmpty();
        for (int r = 0; r < lines->rowCount() && !pending; ++r)
            pending = lines->state(r) != core::LinesModel::LineState::Stored &&
                      !(lines->state(r) == core::LinesModel::LineState::New && blankRow(*lines, r));
        if (!pending)
            continue;
        const QString table = QString::fromUtf8(d.table);
        QVariantList written;
        try {
            db::Connection& c = connection();
            db::runTransaction(c, [&] {
                // Cleared at the start of the transaction body, so written holds only this run's
                // inserts.
                written.clear();
                for (const QVariant& gone : lines->deletedKeys())
                    c.remove(table, {{QStringLiteral("序号"), gone}, {QStringLiteral("员工编号"), number}});
                for (int r = 0; r < lines->rowCount(); ++r) {
                    const auto lineState = lines->state(r);
                    if (lineState == core::LinesModel::LineState::Stored)
                        continue;
                    const bool blank = blankRow(*lines, r);
                    if (blank && lineState == core::LinesModel::LineState::New)
                        continue;
                    // A stored row that was emptied is deleted instead of saved blank.
                    if (blank) {
                        c.remove(table, {{QStringLiteral("序号"), lines->key(r)},
                                         {QStringLiteral("员工编号"), number}});
                        continue;
                    }
                    db::Values values;
                    for (size_t col = 0; col < d.columns.size(); ++col) {
                        const core::LineColumn& column = d.columns[col];
                        const QVariant v = lines->valueAt(r, int(col));
                        // Flag cells are stored as 1 or 0; all other values are stored as they
                        // are.
                        values.append({column.name(), column.kind == core::LineKind::Flag
                                                          ? QVariant(v.toBool() ? 1 : 0)
                                                          : v});
                    }
                    // New rows get the employee number. The database's generated key is recorded
                    // so the row can later be moved or discarded.
                    if (lineState == core::LinesModel::LineState::New) {
                        values.prepend({QStringLiteral("员工编号"), number});
                        c.insert(table, values);
                        written << QVariant(qlonglong(c.lastInsertId()));
                    } else {
                        c.update(
                            table, values,
                            {{QStringLiteral("序号"), lines->key(r)}, {QStringLiteral("员工编号"), number}});
                    }
                }
            });
        } catch (const db::Error&) {
            // On failure the shared save message is shown, nothing is added to m_posted, and the
            // grid is not reloaded, so the user's edits stay in the model.
            core::showError(QString(), messages().saveFailed);
            return false;
        }
        // Only new-mode inserts are tracked; rows written in modify mode belong to a stored
        // employee.
        if (forNew) {
            if (m_postedNumber.isEmpty())
                m_postedNumber = number;
            m_posted[g] += written;
        }
        // The reload replaces the edited states with stored rows and gives new rows their keys.
        reloadGrid(g);
    }
    return true;
}

void Hr_EnterEmployeeInfoForm::reloadGrid(int g)
{
    const core::DetailGrid& d = employeeDetails()[size_t(g)];
    core::LinesModel* lines = detailLines(g);
    QTableView* view = detailGrid(g);
    const QModelIndex current = view->currentIndex();
    // Records whether the cursor was on a blank appended row, so that row can be added again after
    // the reload and typing can continue there.
    const bool onBlankNew = current.isValid() && current.row() < lines->rowCount() &&
                            lines->state(current.row()) == core::LinesModel::LineState::New &&
                            blankRow(*lines, current.row());
    db::RowSet rows;
    try {
        rows = connection().query(QStringLiteral("Select * From %1 Where (员工编号=?) Order By 序号")
                                      .arg(QString::fromUtf8(d.table)),
                                  {detailNumber()});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取员工的明细"));
        return;
    }
    if (state() == State::New) {
        // A number drawn but not saved may be drawn by another workstation too: only the rows
        // written here belong to this employee.
        db::RowSet own(rows.columns());
        const int key = rows.columnIndex(QStringLiteral("序号"));
        for (int r = 0; r < rows.rowCount(); ++r)
            if (m_posted.value(g).contains(QVariant(rows.value(r, key).toLongLong())))
                own.appendRow(rows.row(r));
        rows = own;
    }
    // Blocked so the reload's selection changes do not call postDetails again.
    const QSignalBlocker block(view->selectionModel());
    lines->load(rows, QStringLiteral("序号"));
    // The cursor row is limited to the reloaded row count; an empty grid gives -1 and no current
    // cell.
    int row = current.isValid() ? std::min(current.row(), lines->rowCount() - 1) : -1;
    if (onBlankNew) {
        lines->appendLine();
        row = lines->rowCount() - 1;
    }
    if (row >= 0)
        view->setCurrentIndex(lines->index(row, std::max(0, current.column())));
}

// With onlyPosted, only the rows whose keys are in m_posted and that are still under from are
// renumbered. Otherwise every row under from in every detail table moves.
void Hr_EnterEmployeeInfoForm::moveDetailRows(db::Connection& c, const QString& from, const QString& to,
                                              bool onlyPosted)
{
    for (int g = 0; g < int(employeeDetails().size()); ++g) {
        const QString table = QString::fromUtf8(employeeDetails()[size_t(g)].table);
        if (!onlyPosted) {
            c.exec(QStringLiteral("Update %1 Set 员工编号=? Where (员工编号=?)").arg(table), {to, from});
            continue;
        }
        for (const QVariant& key : m_posted.value(g))
            c.update(table, {{QStringLiteral("员工编号"), to}},
                     {{QStringLiteral("序号"), key}, {QStringLiteral("员工编号"), from}});
    }
}

void Hr_EnterEmployeeInfoForm::clearLeavingDate()
{
    // The date of leaving is kept only for an employee who has left.
    if (boxText(box("离职标志")) != u"1")
        setBoxText(box("离职日期"), QString());
}

// The date of leaving is cleared before the base writes the record, so the cleared value is what
// gets stored.
void Hr_EnterEmployeeInfoForm::writeNew(db::Connection& c)
{
    clearLeavingDate();
    core::RecordEditForm::writeNew(c);
    // The number drawn at save may not be the one the rows were written under: another
    // workstation saved that one meanwhile. The rows follow in this transaction.
    const QString number = boxText(box("员工编号"));
    if (!m_postedNumber.isEmpty() && number != m_postedNumber)
        moveDetailRows(c, m_postedNumber, number, true);
}

// If the department is unchanged or empty, the record is updated in place under its key.
bool Hr_EnterEmployeeInfoForm::writeModified(db::Connection& c, const QString& key)
{
    clearLeavingDate();
    const QString dept = department();
    // For example, key 1801000007 with department 1801 is a plain update; department 1802 goes on
    // to the move below.
    if (dept.isEmpty() || dept == key.left(4))
        return core::RecordEditForm::writeModified(c, key);
    // A move to another department: the employee and all its detail rows take the
    // department's next number, together or not at all.
    if (c.remove(QStringLiteral("HR_员工信息表"),
                 {{QStringLiteral("员工编号"), key}, {QStringLiteral("机构编号"), organisation()}}) == 0)
        return false;
    // The draw and the write go through saveWithDrawnNumber with the same connection as the delete
    // before it, so the old record's removal and the new record's insert belong to this one save.
    core::saveWithDrawnNumber(
        c, QStringLiteral("HR_员工信息表"), QStringLiteral("员工编号"), [&] { return drawKey(c); },
        [&](const QString& number) {
            setBoxText(box("员工编号"), number);
            core::RecordEditForm::writeNew(c);
        });
    const QString number = boxText(box("员工编号"));
    // Every detail row of the old key is renumbered, not only the rows posted here, because in
    // modify mode they all belong to this employee.
    for (const QString& table : kDetailTables)
        c.exec(QStringLiteral("Update %1 Set 员工编号=? Where (员工编号=?)").arg(table), {number, key});
    return true;
}

// Does nothing unless rows were posted for an unsaved new employee.
void Hr_EnterEmployeeInfoForm::discardUnsaved()
{
    if (m_posted.isEmpty() || m_postedNumber.isEmpty())
        return;
    // The state is copied and cleared first, so a second call (for example, close followed by the
    // destructor) finds nothing to do.
    const QHash<int, QVariantList> posted = m_posted;
    const QString number = m_postedNumber;
    m_posted.clear();
    m_postedNumber.clear();
    db::Connection* c = db::Connection::main();
    // Without a main connection nothing is deleted.
    if (!c)
        return;
    try {
        db::runTransaction(*c, [&] {
            for (auto it = posted.begin(); it != posted.end(); ++it)
                for (const QVariant& key : it.value())
                    c->remove(QString::fromUtf8(employeeDetails()[size_t(it.key())].table),
                              {{QStringLiteral("序号"), key}, {QStringLiteral("员工编号"), number}});
        });
    } catch (const db::Error& e) {
        // On failure the rows stay in the database, but they are no longer tracked.
        core::showDatabaseError(e, QStringLiteral("撤销没有保存的明细"));
    }
}

} // namespace personnel
