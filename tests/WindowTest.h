/*
 * Fixture for window tests on an installed database. open creates a window, shows it at a fixed
 * size and waits until it is active so focus moves as at a workstation; TearDown deletes it before
 * the database fixture tears down. The helpers drive boxes and buttons as a user does, let queued
 * events run, read rows through the test connection, and set up a second organisation or take a
 * right away.
 */
#pragma once

#include "core/EditFormBase.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "tests/TestFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace test {

// A window on an installed database, shown and active so that focus moves as it does at a
// workstation, and deleted before the database goes.
class WindowTest : public InstalledDatabaseTest
{
protected:
    template <class W> W* open()
    {
        auto* w = new W;
        w->resize(820, 560);
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        // Only the last opened window is kept; being a QPointer it turns null if the window
        // deletes itself, and deleting null then does nothing.
        m_window = w;
        return w;
    }

    void TearDown() override
    {
        // The window goes first, while its connection and database still exist.
        delete m_window.data();
        InstalledDatabaseTest::TearDown();
    }

    static QLineEdit* edit(QWidget* w, const char* name)
    {
        return w->findChild<QLineEdit*>(QLatin1String(name));
    }

    void addWarehouse(const QString& number, const QString& name,
                      const QString& organisation = QStringLiteral("18"))
    {
        // organisation defaults to "18", the signed-in administrator's.
        conn().insert(QStringLiteral("Bas_仓库信息表"), {{QStringLiteral("机构编号"), organisation},
                                                         {QStringLiteral("仓库编号"), number},
                                                         {QStringLiteral("仓库名称"), name}});
    }

    static void click(core::EditFormBase* w, const char* button)
    {
        QToolButton* b = w->toolButton(QLatin1String(button));
        // A missing button fails the test and returns from this helper, with the button's name in
        // the message.
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Types into a box as the user does (the box's length limit applies).
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // insert rather than setText, so the box's length limit applies as it does to typing.
        box->insert(text);
    }

    // Leaves a box with Tab and lets the checks that leaving starts run.
    static void leave(QWidget* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }

    static void settle()
    {
        // Three rounds also run events posted while handling earlier ones.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    int count(const QString& fromWhere)
    {
        // fromWhere follows "From " as written, so it may carry a Where clause.
        return conn()
            .query(QStringLiteral("Select Count(*) As n From ") + fromWhere)
            .field(0, QStringLiteral("n"))
            .asInteger();
    }

    QString value(const QString& sql)
    {
        const db::RowSet rows = conn().query(sql);
        // The first column of the first row; an empty string when no row matches.
        return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
    }

    QStringList logTexts()
    {
        QStringList out;
        const db::RowSet rows =
            conn().query(QStringLiteral("Select 操作内容 From Sys_操作流水表 Order By 序号"));
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString();
        return out;
    }

    // Organisation 19 with a user 190001 holding the administrator's rights, signed in.
    void signInOrganisation19()
    {
        // Copies every right row of user 180001 to 190001, then signs in as 190001 in place of the
        // administrator.
        conn().insert(
            QStringLiteral("Bas_机构信息表"),
            {{QStringLiteral("机构编号"), "19"}, {QStringLiteral("机构名称"), QStringLiteral("分部")}});
        conn().exec(QStringLiteral(
            "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查) "
            "Select '190001', 功能名称, 新建, 修改, 删除, 打印, 导出, 全查 From Sys_用户权限表 "
            "Where 用户编号='180001'"));
        core::Session::signIn(QStringLiteral("190001"), QStringLiteral("分部管理员"), core::Clock::today());
    }

    void withdrawRight(const QString& function, const QString& column)
    {
        // column goes into the SQL text while function is bound; the right is cleared for every
        // user holding that function.
        conn().exec(QStringLiteral("Update Sys_用户权限表 Set %1=0 Where 功能名称=?").arg(column),
                    {function});
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace test
