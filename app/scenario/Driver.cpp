/*
 * Drives windows step by step for the scenario tests. A Step installs its own ScriptedMessages as
 * the message service for its lifetime and keeps the windows it showed in QPointers. On
 * destruction it deletes those windows and any pick lists still open, then reinstalls the previous
 * service. click and choose send real mouse events so focus leaves the edited box first. Failures
 * throw StepFailed with the step's name and every text said meanwhile. Free functions set the
 * session, the workstation clock and the organisation's process-control row.
 */
#include "app/scenario/Driver.h"

#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QThread>
#include <QToolButton>

namespace scenario {

namespace {

std::string describe(const QString& step, const QStringList& said)
{
    // For example, step "save" with said {"a", "b"} gives "save: a / b".
    QString text = step;
    if (!said.isEmpty())
        text += QStringLiteral(": ") + said.join(QStringLiteral(" / "));
    return text.toStdString();
}

} // namespace

StepFailed::StepFailed(const QString& step, const QStringList& said)
    : std::runtime_error(describe(step, said)), m_said(said)
{
}

bool waitForActive(QWidget* window, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!window->isActiveWindow()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Deferred deletes are flushed while waiting, and the short sleep keeps the loop from
        // spinning while the window is not active yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!window->isActiveWindow())
            QThread::msleep(10);
    }
    return true;
}

void clickButton(QAbstractButton* button)
{
    // A press takes the focus as the mouse gives it, so that the box being edited is left
    // before the button acts, as under the clerk's hand.
    if (button->focusPolicy() & Qt::ClickFocus)
        button->setFocus(Qt::MouseFocusReason);
    // Press and release both land on the button's centre, in local and global coordinates.
    const QPointF local = button->rect().center();
    const QPointF global = button->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

void pressTab(QWidget* box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(box, &release);
}

void signIn(const QString& userNumber, const QString& userName)
{
    // The login date is the workstation clock's current day, so setDay before signIn decides it.
    core::Session::signIn(userNumber, userName, core::Clock::today());
}

void setDay(const QDate& day, const QTime& time)
{
    core::Clock::set(QDateTime(day, time));
    core::Session& s = core::Session::current();
    // The session's login date follows the clock only when someone is signed in.
    if (s.signedIn())
        s.loginDate = day;
}

void setProcessControl(db::Connection& connection, const QString& organisation, bool manual)
{
    const int flag = manual ? 1 : 0;
    // Deleting then inserting in one transaction leaves the organisation with exactly one control
    // row, whether it had none or several.
    db::runTransaction(connection, [&] {
        connection.exec(QStringLiteral("Delete From Sys_业务流程控制表 Where 机构编号=?"), {organisation});
        connection.exec(QStringLiteral("Insert Into Sys_业务流程控制表 (机构编号, 生产单审批, 采购订单审批, "
                                       "购退单审批, 其他出库审批) Values (?, ?, ?, ?, ?)"),
                        {organisation, flag, flag, flag, flag});
    });
}

// The current service is remembered before this step's messages replace it, so the destructor can
// put it back.
Step::Step(const char* name) : m_name(QString::fromUtf8(name)), m_previous(&core::MessageService::instance())
{
    core::MessageService::install(&m_messages);
}

Step::~Step()
{
    // Windows that already deleted themselves have null pointers, which delete ignores.
    for (const QPointer<QWidget>& w : std::as_const(m_windows))
        delete w.data();
    // The pick lists the step's windows opened go with them.
    // (Guarded: deleting one may take another with it.)
    QList<QPointer<QWidget>> lists;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<core::PickListForm*>(top))
            lists << top;
    for (const QPointer<QWidget>& list : std::as_const(lists))
        delete list.data();
    // Windows scheduled with deleteLater are gone before the previous message service is
    // reinstalled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::MessageService::install(m_previous);
}

void Step::show(QWidget* window)
{
    m_windows << window;
    window->resize(900, 560);
    window->show();
    window->activateWindow();
    (void)waitForActive(window);
}

bool Step::said(const QString& text) const
{
    // Matches the text exactly, against every entry the step recorded.
    for (const ScriptedMessages::Entry& e : m_messages.entries())
        if (e.text == text)
            return true;
    return false;
}

void Step::fail(const QString& reason) const
{
    QStringList said;
    if (!reason.isEmpty())
        said << reason;
    // Empty texts are skipped so the joined message has no blank parts.
    for (const ScriptedMessages::Entry& e : m_messages.entries())
        if (!e.text.isEmpty())
            said << e.text;
    throw StepFailed(m_name, said);
}

void Step::settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void Step::click(QWidget* window, const char* button)
{
    // findChild searches every descendant, so a button nested in a toolbar is found too.
    auto* b = window->findChild<QToolButton*>(QString::fromUtf8(button));
    require(b != nullptr, QStringLiteral("no button %1").arg(QString::fromUtf8(button)));
    // A disabled button fails the step instead of doing nothing silently.
    require(b->isEnabled(), QStringLiteral("button %1 is not enabled").arg(QString::fromUtf8(button)));
    clickButton(b);
    settle();
}

void Step::choose(const char* component, const QString& column, const QStringList& values)
{
    core::PickListForm* list = nullptr;
    if (component) {
        list = core::PickListForm::find(QString::fromUtf8(component));
    } else {
        // The list kept is the last visible one in topLevelWidgets order.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<core::PickListForm*>(top); l && l->isVisible())
                list = l;
    }
    require(list != nullptr,
            QStringLiteral("%1 is not open").arg(QString::fromUtf8(component ? component : "pick list")));
    core::RowSetModel* model = list->model();
    QList<int> rows;
    for (const QString& value : values) {
        int found = -1;
        // More rows are fetched only when the scan reaches the end of those loaded; rows already
        // chosen are skipped, so values {"A", "A"} pick the first two rows holding A.
        for (int r = 0;; ++r) {
            while (r >= model->rowCount() && model->canFetchMore())
                model->fetchMore();
            if (r >= model->rowCount())
                break;
            if (model->value(r, column).toString() == value && !rows.contains(r)) {
                found = r;
                break;
            }
        }
        require(found >= 0, QStringLiteral("%1 offers no %2 %3")
                                .arg(QString::fromUtf8(list->list().component), column, value));
        rows << found;
    }
    QTableView* grid = list->grid();
    // The current index goes to the first chosen row, and each chosen row is then added to the
    // selection.
    grid->setCurrentIndex(grid->model()->index(rows.value(0), 0));
    for (int r : std::as_const(rows))
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The last window the step showed is reactivated once the list closes, so its box checks keep
    // running.
    QWidget* caller = m_windows.isEmpty() ? nullptr : m_windows.back().data();
    // Layout A lists use a different object name for their choose button.
    click(list, list->list().layout == core::PickLayout::A ? "RzToolButton2" : "ToolButton2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (caller) {
        caller->activateWindow();
        (void)waitForActive(caller);
    }
}

} // namespace scenario
