// 用户管理: user numbers, the rights grid filled from the catalogue, saves that keep a user
// whole, and the rights taking effect at the other user's next action.
#include "admin/Sys_EnterUserInfoForm.h"
#include "app/Sys_LoginForm.h"
#include "core/LinesModel.h"
#include "core/services/Rights.h"
#include "core/services/ScrambleText.h"
#include "db/Error.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <thread>

namespace {

using admin::FunctionRight;
using admin::Sys_EnterUserInfoForm;
using State = core::RecordEditForm::State;

class UserWindowTest : public test::WindowTest
{
protected:
    // Opens the window through the fixture and gives it its menu title before any test touches it.
    Sys_EnterUserInfoForm* openWindow()
    {
        auto* w = open<Sys_EnterUserInfoForm>();
        w->setWindowTitle(QStringLiteral("用户管理"));
        return w;
    }

    // Reads the user number that the window shows for the record being entered or edited, taken
    // from the label's text.
    static QString number(Sys_EnterUserInfoForm* w)
    {
        return w->findChild<QLabel*>(QStringLiteral("NumberLabel"))->text();
    }

    // Lists the function names of the rights grid in row order, so tests can compare what the
    // window holds before anything is saved.
    static QStringList functions(Sys_EnterUserInfoForm* w)
    {
        QStringList out;
        for (const FunctionRight& r : w->rights())
            out << r.function;
        return out;
    }

    // Reads the saved rights of one user in 序号 order. Each entry is the function name, with "+"
    // added when 打印 is nonzero; for example, 采购单录入 with 打印=1 reads "采购单录入+", so one comparison
    // checks both the order and the print flag.
    QStringList storedRights(const QString& user)
    {
        QStringList out;
        const db::RowSet rows = conn().query(
            QStringLiteral("Select 功能名称, 打印 From Sys_用户权限表 Where 用户编号=? Order By 序号"),
            {user});
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString() +
                       (rows.field(r, QStringLiteral("打印")).asInteger() ? "+" : "");
        return out;
    }

    // A user 180002 with two rights, entered through the window.
    void enterUser(Sys_EnterUserInfoForm* w, const QString& name, const QString& password,
                   const QString& node)
    {
        // This is 新建, typing, granting one catalogue node, then 保存. Under the default fixture the
        // first call yields 180002 and a second call yields 180003, which later tests rely on.
        click(w, "ToolButton1");
        type(edit(w, "Edit1"), name);
        type(w->passwordBox(), password);
        w->addFunction(node);
        click(w, "ToolButton4");
    }

    void selectUser(Sys_EnterUserInfoForm* w, const QString& user)
    {
        // Sets the current row for each list row whose 用户编号 matches; if no row matches, the
        // selection stays where it was.
        for (int r = 0; r < w->listModel()->rowCount(); ++r)
            if (w->listModel()->value(r, QStringLiteral("用户编号")).toString() == user)
                w->grid()->setCurrentIndex(w->listModel()->index(r, 0));
    }
};

TEST_P(UserWindowTest, ANewUserIsNumberedCheckedAndSavedWithItsRights)
{
    // Signing in to organisation 19 makes the numbering start fresh there, so 新建 gives 190001.
    signInOrganisation19();
    auto* w = openWindow();
    EXPECT_EQ(w->detailTabs()->tabText(w->detailTabs()->currentIndex()), QStringLiteral("用户列表"));
    click(w, "ToolButton1");
    ASSERT_EQ(w->state(), State::New);
    // The first user of the organisation.
    EXPECT_EQ(number(w), QStringLiteral("190001"));
    EXPECT_EQ(w->detailTabs()->tabText(w->detailTabs()->currentIndex()), QStringLiteral("功能选择"));
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());

    // The first save has no name, the next has no rights; each is refused with its own message,
    // and the count at the end proves that nothing reached the table.
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入用户的姓名, 然后再进行保存!"));
    type(edit(w, "Edit1"), QStringLiteral("O'Neil"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择该用户可以使用的功能, 然后再进行保存!"));
    EXPECT_EQ(w->state(), State::New);
    EXPECT_EQ(count(QStringLiteral("Sys_用户信息表 Where 机构编号='19'")), 0);

    // A module gives its leaves, never itself; a function already granted is not added again.
    w->addFunction(QStringLiteral("1"));
    const QStringList purchasing = functions(w);
    EXPECT_FALSE(purchasing.contains(QStringLiteral("采购管理模块")));
    EXPECT_TRUE(purchasing.contains(QStringLiteral("采购单录入")));
    w->addFunction(QStringLiteral("101"));
    EXPECT_EQ(functions(w), purchasing);

    // The password holds both quote characters, and the sign-in below proves it was stored and
    // checked exactly as typed.
    type(w->passwordBox(), QStringLiteral("p'w\"1"));
    // Clearing first lets contains() see only the messages of this save.
    messages().clear();
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_TRUE(messages().contains(
        QStringLiteral("新的用户已经保存成功，请告知其初始密码，并请其修改，以保证自有利益！")));
    EXPECT_EQ(w->detailTabs()->tabText(w->detailTabs()->currentIndex()), QStringLiteral("用户列表"));
    EXPECT_EQ(value(QStringLiteral("Select 用户姓名 From Sys_用户信息表 Where 用户编号='190001'")),
              QStringLiteral("O'Neil"));
    // Only the rights granted here: the rows the fixture left under 190001 are not inherited.
    EXPECT_EQ(storedRights(QStringLiteral("190001")).size(), purchasing.size());
    // The log line carries the number and the name exactly as typed, apostrophe included.
    EXPECT_EQ(logTexts().last(), QStringLiteral("新建用户，用户编号：190001 用户姓名：O'Neil"));

    // The user signs in with the password as typed.
    auto* login = new app::Sys_LoginForm;
    QString signedIn;
    QObject::connect(login, &app::Sys_LoginForm::signedIn, login,
                     [&](const QString& user, const QString&) { signedIn = user; });
    edit(login, "Edit1")->setText(QStringLiteral("190001"));
    edit(login, "Edit3")->setText(QStringLiteral("p'w\"1"));
    QTest::mouseClick(login->findChild<QToolButton*>(QStringLiteral("ToolButton4")), Qt::LeftButton);
    EXPECT_EQ(signedIn, QStringLiteral("190001"));
    delete login;
}

TEST_P(UserWindowTest, TheRightsGridKeepsOneRowAndItsTitlesInvertAColumn)
{
    auto* w = openWindow();
    click(w, "ToolButton1");
    w->addFunction(QStringLiteral("101"));
    w->addFunction(QStringLiteral("102"));
    // Detail grid 0 is the rights grid. Delete on row 1 removes 采购单修改, and a second Delete on the
    // only remaining row removes nothing.
    QTableView* grid = w->detailGrid(0);
    grid->setFocus();
    grid->setCurrentIndex(w->detailLines(0)->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(functions(w), QStringList{QStringLiteral("采购单录入")});
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(functions(w), QStringList{QStringLiteral("采购单录入")});

    w->addFunction(QStringLiteral("102"));
    // With 打印 on only in row 0, invertFlag flips the column in every row: row 0 goes true→false
    // and row 1 goes false→true, and a second call restores them. The asserts tie flags[3] to 打印.
    w->detailLines(0)->setValue(0, QStringLiteral("打印"), true);
    w->invertFlag(QStringLiteral("打印"));
    EXPECT_FALSE(w->rights()[0].flags[3]);
    EXPECT_TRUE(w->rights()[1].flags[3]);
    w->invertFlag(QStringLiteral("打印"));
    EXPECT_TRUE(w->rights()[0].flags[3]);
    EXPECT_FALSE(w->rights()[1].flags[3]);

    // The count is compared with the distinct names of catalogue leaves. A leaf is a row that is
    // not its own parent and has no child other than a self-parented row, so a function listed on
    // two menus counts once.
    w->addAllFunctions();
    const int all = w->rights().size();
    // Every leaf of the catalogue, each function once (生产单查询 is on two menus).
    EXPECT_EQ(
        QString::number(all),
        value(QStringLiteral("Select Count(Distinct 功能名称) From Sys_系统功能表 f Where 功能编号<>父功能号 "
                             "And Not Exists (Select 1 From Sys_系统功能表 c Where c.父功能号=f.功能编号 "
                             "And c.功能编号<>c.父功能号)")));
    w->clearFunctions();
    EXPECT_TRUE(w->rights().isEmpty());
}

TEST_P(UserWindowTest, AModificationKeepsThePasswordAndAFailedOneKeepsTheOldUser)
{
    auto* w = openWindow();
    enterUser(w, QStringLiteral("张三"), QStringLiteral("secret"), QStringLiteral("1"));
    ASSERT_EQ(w->state(), State::Browsing);
    const QString user = QStringLiteral("180002");
    const QStringList before = storedRights(user);
    // Node 1 gave at least three rights, so the third-row failure below has a row to hit.
    ASSERT_GE(before.size(), 3);

    // 修改 while a user is being entered asks first; No keeps the entry.
    click(w, "ToolButton1");
    // Answering No to the modify prompt leaves the new entry in progress; only after answering Yes
    // does 修改 load the selected user.
    messages().answer(false);
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(), QStringLiteral("你正在新增记录,是否取消新增进行修改？"));
    EXPECT_EQ(w->state(), State::New);
    selectUser(w, user);
    messages().answer(true);
    click(w, "ToolButton2");
    ASSERT_EQ(w->state(), State::Modify);
    EXPECT_EQ(functions(w).size(), before.size());

    // The third rights row fails: the old name and every old right stay.
    edit(w, "Edit1")->setText(QStringLiteral("李四"));
    // Inverting 打印 here means the failed save also carries a flag change, which must not reach the
    // table.
    w->invertFlag(QStringLiteral("打印"));
    const QString third = functions(w)[2];
    {
        // While this object is in scope, inserting the rights row for the third function fails;
        // leaving the block lets the retry at 205 go through.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Sys_用户权限表"),
                                    QStringLiteral("功能名称"), third);
        click(w, "ToolButton4");
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    // After the failure the window stays in Modify, and both the old name and the full old rights
    // list remain, so the save changed nothing.
    EXPECT_EQ(w->state(), State::Modify);
    EXPECT_EQ(value(QStringLiteral("Select 用户姓名 From Sys_用户信息表 Where 用户编号='180002'")),
              QStringLiteral("张三"));
    EXPECT_EQ(storedRights(user), before);

    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(value(QStringLiteral("Select 用户姓名 From Sys_用户信息表 Where 用户编号='180002'")),
              QStringLiteral("李四"));
    // The retry writes the inverted print flag and the same number of rights.
    EXPECT_TRUE(storedRights(user)[0].endsWith(QLatin1Char('+')));
    EXPECT_EQ(storedRights(user).size(), before.size());
    // No password was typed during the modification, yet the stored bytes still equal the
    // scrambled "secret".
    const db::RowSet stored =
        conn().query(QStringLiteral("Select 用户密码 From Sys_用户信息表 Where 用户编号='180002'"));
    EXPECT_EQ(stored.field(0, QStringLiteral("用户密码")).asBytes(),
              core::scramblePassword(QStringLiteral("secret")));
    EXPECT_EQ(logTexts().last(), QStringLiteral("修改用户，用户编号：180002 用户姓名：李四"));
}

TEST_P(UserWindowTest, TheSignedInUserIsNeverDeletedAnotherGoesWithItsRights)
{
    auto* w = openWindow();
    enterUser(w, QStringLiteral("张三"), QStringLiteral("x"), QStringLiteral("101"));
    // 180001 is the signed-in administrator. Deleting it gives exactly one refusal message, and
    // its row stays.
    selectUser(w, QStringLiteral("180001"));
    messages().clear();
    click(w, "ToolButton3");
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral(
                                      "不能删除正在使用系统的用户(您自己), 请用其他管理员的帐号进行删除!")});
    EXPECT_EQ(count(QStringLiteral("Sys_用户信息表 Where 用户编号='180001'")), 1);

    selectUser(w, QStringLiteral("180002"));
    // After the confirmation, the user row and all its rights rows are gone, and the log names
    // both the number and the name.
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("真的要删除选中的用户信息吗？"));
    EXPECT_EQ(count(QStringLiteral("Sys_用户信息表 Where 用户编号='180002'")), 0);
    EXPECT_EQ(count(QStringLiteral("Sys_用户权限表 Where 用户编号='180002'")), 0);
    EXPECT_EQ(logTexts().last(), QStringLiteral("删除用户管理 信息 编号: 180002 名称: 张三"));
}

TEST_P(UserWindowTest, NumbersTakenMeanwhileOrUsedUp)
{
    auto* w = openWindow();
    click(w, "ToolButton1");
    EXPECT_EQ(number(w), QStringLiteral("180002"));
    type(edit(w, "Edit1"), QStringLiteral("甲"));
    w->addFunction(QStringLiteral("101"));
    // Another administrator saves 180002 between this one's 新建 and its save.
    auto other = secondConnection();
    other->insert(QStringLiteral("Sys_用户信息表"), {{QStringLiteral("用户编号"), QStringLiteral("180002")},
                                                     {QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("用户姓名"), QStringLiteral("乙")}});
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(value(QStringLiteral("Select 用户姓名 From Sys_用户信息表 Where 用户编号='180003'")),
              QStringLiteral("甲"));
    EXPECT_EQ(storedRights(QStringLiteral("180003")), QStringList{QStringLiteral("采购单录入")});

    // Once 189999 exists, 新建 shows a single message saying no more users can be created, and the
    // window stays in Browsing.
    conn().insert(QStringLiteral("Sys_用户信息表"), {{QStringLiteral("用户编号"), QStringLiteral("189999")},
                                                     {QStringLiteral("机构编号"), QStringLiteral("18")}});
    messages().clear();
    click(w, "ToolButton1");
    EXPECT_EQ(w->state(), State::Browsing);
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().lastText().contains(QStringLiteral("不能再新建")));
}

TEST_P(UserWindowTest, TwoAdministratorsSavingOneUserLeaveOneWholeSet)
{
    // The user row exists beforehand, so both threads only rewrite it.
    conn().insert(QStringLiteral("Sys_用户信息表"), {{QStringLiteral("用户编号"), QStringLiteral("180002")},
                                                     {QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("用户姓名"), QStringLiteral("甲")}});
    const QList<QStringList> sets = {
        {QStringLiteral("采购单录入"), QStringLiteral("采购单修改"), QStringLiteral("采购单查询")},
        {QStringLiteral("入库单录入"), QStringLiteral("出库单录入")}};
    // Each workstation has its own connection and rewrites 180002 five times with its set, each
    // rewrite in one transaction. Default-constructed flags leave every right with no extra
    // permission.
    auto workstation = [&](int which) {
        auto c = secondConnection();
        QList<FunctionRight> rights;
        for (const QString& f : sets[which])
            rights.append({f, {}});
        for (int round = 0; round < 5; ++round)
            db::runTransaction(*c, [&] {
                admin::rewriteUser(*c, QStringLiteral("180002"), QStringLiteral("甲"), true, rights);
            });
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    QStringList stored = storedRights(QStringLiteral("180002"));
    // The result must equal one set exactly; a mix of rows from both workstations fails, and the
    // message prints what was stored.
    EXPECT_TRUE(stored == sets[0] || stored == sets[1]) << stored.join(QLatin1Char(',')).toStdString();
}

TEST_P(UserWindowTest, ARightGrantedNowWorksAtTheOtherUsersNextAction)
{
    auto* w = openWindow();
    enterUser(w, QStringLiteral("张三"), QStringLiteral("x"), QStringLiteral("101"));
    auto other = secondConnection();
    // The second connection sees the new right at once, but not the 新建 permission on it.
    EXPECT_TRUE(core::holdsRight(*other, QStringLiteral("180002"), QStringLiteral("采购单录入")));
    EXPECT_FALSE(core::holdsRight(*other, QStringLiteral("180002"), QStringLiteral("采购单录入"),
                                  QStringLiteral("新建")));
    selectUser(w, QStringLiteral("180002"));
    click(w, "ToolButton2");
    // After the modification is saved, the same connection sees 新建 without signing in again.
    w->invertFlag(QStringLiteral("新建"));
    click(w, "ToolButton4");
    EXPECT_TRUE(core::holdsRight(*other, QStringLiteral("180002"), QStringLiteral("采购单录入"),
                                 QStringLiteral("新建")));
}

// While a user is entered or modified, a double-click on another user in the list keeps the
// input: the save writes the user being edited with its own rights and logs it, never the
// other user's name and rights over it.
TEST_P(UserWindowTest, ADoubleClickOnAnotherUserWhileEditingKeepsTheInput)
{
    auto* w = openWindow();
    enterUser(w, QStringLiteral("张三"), QStringLiteral("a"), QStringLiteral("101"));
    enterUser(w, QStringLiteral("李四"), QStringLiteral("b"), QStringLiteral("102"));
    const QString other = QStringLiteral("180003");
    // 180003 must hold only 采购单修改 (node 102) so that any overwrite from the edited user shows up.
    ASSERT_EQ(storedRights(other), QStringList{QStringLiteral("采购单修改")});
    struct Case
    {
        const char* button;
        const char* user;
        const char* name;
        QStringList rights;
        const char* log;
    } const cases[] = {
        {"ToolButton2",
         "180002",
         "张三丰",
         {QStringLiteral("采购单录入"), QStringLiteral("采购单查询")},
         "修改用户，用户编号：180002 用户姓名：张三丰"},
        {"ToolButton1",
         "180004",
         "王五",
         {QStringLiteral("采购单查询")},
         "新建用户，用户编号：180004 用户姓名：王五"},
    };
    for (const Case& c : cases) {
        // Each case starts from 180002 selected. 修改 preloads its name and rights, which is why the
        // name box is cleared before typing.
        selectUser(w, QStringLiteral("180002"));
        click(w, c.button);
        QLineEdit* name = edit(w, "Edit1");
        name->clear();
        type(name, QString::fromUtf8(c.name));
        w->addFunction(QStringLiteral("103"));
        // The list is on the other page: the administrator goes there and double-clicks 李四.
        w->detailTabs()->setCurrentIndex(0);
        settle();
        // A double-click is a press and release, then the second press that the view takes
        // as the double-click.
        for (int r = 0; r < w->listModel()->rowCount(); ++r) {
            if (w->listModel()->value(r, QStringLiteral("用户编号")).toString() != other)
                continue;
            const QPoint at = w->grid()->visualRect(w->listModel()->index(r, 1)).center();
            QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        }
        settle();
        // The double-click moved the list selection to 180003, yet the number, the rights and the
        // page stay those of the entry being edited.
        ASSERT_EQ(w->selectedKey(), other) << c.button;
        EXPECT_EQ(number(w), QString::fromUtf8(c.user)) << c.button;
        EXPECT_EQ(functions(w).size(), c.rights.size()) << c.button;
        EXPECT_EQ(w->detailTabs()->currentIndex(), 0) << c.button;
        click(w, "ToolButton4");
        // On failure, the window's messages are joined into the report.
        ASSERT_EQ(w->state(), State::Browsing) << c.button << messages().texts().join(u'|').toStdString();
        EXPECT_EQ(value(QStringLiteral("Select 用户姓名 From Sys_用户信息表 Where 用户编号='%1'")
                            .arg(QString::fromUtf8(c.user))),
                  QString::fromUtf8(c.name))
            << c.button;
        EXPECT_EQ(storedRights(QString::fromUtf8(c.user)), c.rights) << c.button;
        // 180003 keeps its name and its single right in both cases.
        EXPECT_EQ(value(QStringLiteral("Select 用户姓名 From Sys_用户信息表 Where 用户编号='180003'")),
                  QStringLiteral("李四"))
            << c.button;
        EXPECT_EQ(storedRights(other), QStringList{QStringLiteral("采购单修改")}) << c.button;
        EXPECT_EQ(logTexts().last(), QString::fromUtf8(c.log)) << c.button;
    }
}

// TEST_P tests run only through an instantiation, and this macro provides the one for this suite.
ERP_ON_EVERY_BACKEND(UserWindowTest);

} // namespace
