/*
 * Builds the main-window fixture. Each test gets a fresh MainForm over the installed database,
 * rooted in a temporary program folder of its own. SetUp registers every module's windows once per
 * process before building the form. TearDown destroys the form and drains deferred deletions
 * before the database fixture is torn down. The helpers write user and rights rows directly on the
 * test connection, sign a session in and refresh the status bar, and list the MDI area's windows
 * in creation order.
 */
#include "tests/test_shell.h"

#include "app/AppModule.h"
#include "core/services/Clock.h"
#include "core/services/ScrambleText.h"
#include "core/services/Session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace test {

void ShellTest::SetUp()
{
    InstalledDatabaseTest::SetUp();
    // The static initializer runs registerModules only on the first SetUp in the process. Later
    // tests reuse the registrations.
    static const bool registered = (app::registerModules(), true);
    Q_UNUSED(registered);
    m_form = std::make_unique<app::MainForm>(m_directory.path());
}

void ShellTest::TearDown()
{
    // The form goes first, and its pending deletions are drained, so no window still refers to the
    // database when the base fixture tears it down.
    m_form.reset();
    flushDeletes();
    InstalledDatabaseTest::TearDown();
}

void ShellTest::addUser(const QString& number, const QString& name, const QString& password)
{
    // The organisation is the first two characters of the user number; for example, 190001 gives
    // 19. The password is stored scrambled, the way sign-in compares it.
    conn().insert(QStringLiteral("Sys_用户信息表"),
                  {{QStringLiteral("用户编号"), number},
                   {QStringLiteral("机构编号"), number.left(2)},
                   {QStringLiteral("用户姓名"), name},
                   {QStringLiteral("用户密码"), core::scramblePassword(password)},
                   {QStringLiteral("生效标志"), 1}});
}

void ShellTest::grant(const QString& user, const QString& function, bool allFlags)
{
    db::Values values{{QStringLiteral("用户编号"), user}, {QStringLiteral("功能名称"), function}};
    // All six flags are written explicitly, as 1 or 0, so the row's state never depends on column
    // defaults.
    for (const char* flag : {"新建", "修改", "删除", "打印", "导出", "全查"})
        values.append({QString::fromUtf8(flag), allFlags ? 1 : 0});
    conn().insert(QStringLiteral("Sys_用户权限表"), values);
}

void ShellTest::signInAs(const QString& number, const QString& name)
{
    // Only the session and the status bar are set. No login window is involved and no password is
    // checked.
    core::Session::signIn(number, name, core::Clock::today());
    form().updateStatusBar();
}

QStringList ShellTest::openWindows() const
{
    QStringList names;
    // Frames that have lost their widget are skipped, so a window being torn down is not listed.
    for (QMdiSubWindow* frame : m_form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (frame->widget())
            names << frame->widget()->objectName();
    return names;
}

void ShellTest::flushDeletes()
{
    // A window's deletion can post its frame's.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace test
