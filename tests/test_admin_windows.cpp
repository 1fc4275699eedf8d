// The user's own settings: the password, the favourite functions and the organisation's memos.
#include "admin/Sys_ChangePasswordForm.h"
#include "admin/Sys_EnterUserInfoForm.h"
#include "admin/Sys_MemoAdminForm.h"
#include "admin/Sys_SetFaverFunctionForm.h"
#include "core/services/Clock.h"
#include "core/services/ScrambleText.h"
#include "core/services/Session.h"
#include "db/FaultHook.h"
#include "tests/FailingWrites.h"
#include "tests/test_shell.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace test {
namespace {

// Shared base for the admin-window tests. It opens windows in the shell's main form, moves focus
// out of boxes to run their leave checks, and reads back the stored password, favourites and
// operation log.
class AdminWindowTest : public ShellTest
{
protected:
    // Shows and activates the main form only once, then opens the component by name and caption. A
    // window of another type gives nullptr plus a recorded failure, so callers follow with
    // ASSERT_NE.
    template <class W> W* openWindow(const char* component, const char* caption)
    {
        // Focus moves, and boxes are left, only in an active window.
        if (!form().isVisible()) {
            form().resize(1000, 700);
            form().show();
            form().activateWindow();
            (void)QTest::qWaitForWindowActive(&form());
        }
        QWidget* w = form().openWindow(QLatin1String(component), QString::fromUtf8(caption), false, {}, {});
        auto* window = qobject_cast<W*>(w);
        EXPECT_NE(window, nullptr);
        if (window)
            window->setFocus();
        return window;
    }

    // Tabbing away makes the box lose focus, which runs its leave check. The events are then
    // processed a few times so that queued focus changes, and any message they raise, arrive
    // before the test looks.
    static void leave(QWidget* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Returns the stored password bytes for the user, 180001 unless another is given, for
    // comparison with core::scramblePassword output.
    QByteArray storedPassword(const QString& user = QStringLiteral("180001"))
    {
        return conn()
            .query(QStringLiteral("Select 用户密码 From Sys_用户信息表 Where 用户编号=?"), {user})
            .field(0, QStringLiteral("用户密码"))
            .asBytes();
    }

    // Names come in 序号 order, so tests can check which favourite was stored first and which last.
    QStringList favourites()
    {
        QStringList out;
        const db::RowSet rows = conn().query(
            QStringLiteral("Select 功能名称 From Sys_喜爱功能表 Where 用户编号='180001' Order By 序号"));
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString();
        return out;
    }

    // Operation log texts in 序号 order, used to look for entries a save should or should not have
    // written.
    QStringList logTexts()
    {
        QStringList out;
        const db::RowSet rows =
            conn().query(QStringLiteral("Select 操作内容 From Sys_操作流水表 Order By 序号"));
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString();
        return out;
    }
};

// ---- password ----------------------------------------------------------------------------

using PasswordTest = AdminWindowTest;

// The minimum is counted in GBK bytes, not characters. An ASCII letter is one byte and a Chinese
// character two, so "abcd" and "中文" are refused and "abcde" and "中文字" pass.
TEST_P(PasswordTest, NewPasswordNeedsFiveGbkBytes)
{
    auto* w = openWindow<admin::Sys_ChangePasswordForm>("Sys_ChangePasswordForm", "修改密码");
    ASSERT_NE(w, nullptr);
    // The new box hides what is typed and has input methods switched off.
    EXPECT_EQ(w->newBox()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(w->newBox()->testAttribute(Qt::WA_InputMethodEnabled));
    const QString tooShort = QStringLiteral("请输入超过5位的密码，以保证安全，谢谢合作！");
    struct Case
    {
        QString password;
        bool refused;
    } cases[] = {
        {QStringLiteral("abcd"), true},
        {QStringLiteral("abcde"), false},
        {QStringLiteral("中文"), true},    // four bytes
        {QStringLiteral("中文字"), false}, // six bytes
    };
    // Messages are cleared before each case, so contains() sees only what leaving the box raised
    // for that password.
    for (const Case& c : cases) {
        messages().clear();
        w->newBox()->setText(c.password);
        leave(w->newBox());
        EXPECT_EQ(messages().contains(tooShort), c.refused) << c.password.toStdString();
    }
    // A character GBK cannot hold would be stored as '?': refused, whatever the length.
    messages().clear();
    // Six ASCII bytes already pass the length rule, so the message here comes from the character
    // check alone.
    w->newBox()->setText(QStringLiteral("abcdef\U0001F600"));
    leave(w->newBox());
    EXPECT_EQ(messages().lastText(), QStringLiteral("密码中含有系统不能保存的字符, 请改用其他字符！"));
}

// Walks 保存 through each refusal in turn, then checks that none of them changed the stored password
// or logged a change.
TEST_P(PasswordTest, SaveChecksInOrderAndRepeatsTheFieldChecks)
{
    auto* w = openWindow<admin::Sys_ChangePasswordForm>("Sys_ChangePasswordForm", "修改密码");
    ASSERT_NE(w, nullptr);
    const QByteArray before = storedPassword();

    // A wrong old password is cleared on leaving, so 保存 stops at the empty old password.
    w->oldBox()->setText(QStringLiteral("wrong1"));
    leave(w->oldBox());
    EXPECT_EQ(messages().lastText(), QStringLiteral("您所输入的旧不密码不正确，请重新输入！"));
    EXPECT_TRUE(w->oldBox()->text().isEmpty());
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入旧密码，然后输入新的密码再进行保存！"));

    w->oldBox()->setText(QStringLiteral("180001"));
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入新密码，登录不能为空，因为这样太不安全了！"));

    // Letter case counts.
    w->newBox()->setText(QStringLiteral("Secret"));
    w->repeatBox()->setText(QStringLiteral("secret"));
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您所输入两次的密码不一致，请重新输入！"));
    // A mismatch clears both new boxes, so the user must retype both.
    EXPECT_TRUE(w->newBox()->text().isEmpty() && w->repeatBox()->text().isEmpty());

    // Typed without leaving the boxes: the old password and the length are checked again.
    w->oldBox()->setText(QStringLiteral("180002"));
    w->newBox()->setText(QStringLiteral("Secret"));
    w->repeatBox()->setText(QStringLiteral("Secret"));
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您所输入的旧不密码不正确，请重新输入！"));
    w->oldBox()->setText(QStringLiteral("180001"));
    w->newBox()->setText(QStringLiteral("abc"));
    w->repeatBox()->setText(QStringLiteral("abc"));
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入超过5位的密码，以保证安全，谢谢合作！"));
    // None of the refusals above changed the stored password or wrote the change to the log.
    EXPECT_EQ(storedPassword(), before);
    EXPECT_TRUE(logTexts().filter(QStringLiteral("修改登录密码")).isEmpty());
}

// The scrambled form holds a single quote. The test shows it is stored byte for byte and that the
// sign-in query, with it bound as a parameter, still finds the user.
TEST_P(PasswordTest, ScrambleHoldingAQuoteIsStoredAndSignsIn)
{
    // Five bytes: '"' (0x22) XOR 5 is the quote.
    const QString password = QStringLiteral("ab\"cd");
    // Guards the premise: without a quote in the scrambled form, the rest would prove nothing
    // about quoting.
    ASSERT_TRUE(core::scramblePassword(password).contains('\''));
    auto* w = openWindow<admin::Sys_ChangePasswordForm>("Sys_ChangePasswordForm", "修改密码");
    ASSERT_NE(w, nullptr);
    w->oldBox()->setText(QStringLiteral("180001"));
    w->newBox()->setText(password);
    w->repeatBox()->setText(password);
    w->save();
    // Success is shown as a Notice.
    EXPECT_EQ(messages().entries().back().kind, core::MessageService::Kind::Notice);
    EXPECT_EQ(messages().lastText(), QStringLiteral("用户密码修改成功, 下次登录时请使用新的密码!"));
    EXPECT_EQ(storedPassword(), core::scramblePassword(password));
    // The sign-in's own statement finds the row.
    const db::RowSet rows =
        conn().query(QStringLiteral("Select TOP 1 * From Sys_用户信息表 where (用户编号=?) And (用户密码=?)"),
                     {QStringLiteral("180001"), core::scramblePassword(password)});
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("修改登录密码, 用户编号: 180001")));
    // The old password no longer matches; the new one does.
    w->oldBox()->setText(QStringLiteral("180001"));
    leave(w->oldBox());
    // Leaving the old box with the previous password now clears it, just as a wrong password does.
    EXPECT_TRUE(w->oldBox()->text().isEmpty());
    messages().clear();
    w->oldBox()->setText(password);
    leave(w->oldBox());
    EXPECT_EQ(w->oldBox()->text(), password);
    // The new password passes the old-password check and raises no message.
    EXPECT_TRUE(messages().entries().isEmpty());
}

ERP_ON_EVERY_BACKEND(PasswordTest);

// ---- favourites --------------------------------------------------------------------------

class FavouritesTest : public AdminWindowTest
{
protected:
    // Two image folders give the picture box exactly two entries, with Alpha expected first
    // although Zeta is made first. The catalogue gains module T0, which is its own parent, plus
    // T001, T002 and eleven functions T100 to T110 under it.
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        QDir(programDirectory()).mkpath(QStringLiteral("Images/Zeta"));
        QDir(programDirectory()).mkpath(QStringLiteral("Images/Alpha"));
        // A module of its own with a group, a function and eleven more functions.
        auto add = [&](const QString& number, const QString& parent, const QString& name) {
            conn().insert(QStringLiteral("Sys_系统功能表"), {{QStringLiteral("功能编号"), number},
                                                             {QStringLiteral("父功能号"), parent},
                                                             {QStringLiteral("功能名称"), name}});
        };
        add(QStringLiteral("T0"), QStringLiteral("T0"), QStringLiteral("测试模块"));
        add(QStringLiteral("T001"), QStringLiteral("T0"), QStringLiteral("测试单录入"));
        add(QStringLiteral("T002"), QStringLiteral("T0"), QStringLiteral("测试单"));
        const QString names = QStringLiteral("甲乙丙丁戊己庚辛壬癸子");
        // The number is padded to two digits, e.g. i = 3 gives T103, named 丁功能.
        for (int i = 0; i < names.size(); ++i)
            add(QStringLiteral("T1%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("T0"),
                names.mid(i, 1) + QStringLiteral("功能"));
    }

    // Reads the program directory's settings file as UTF-8, or returns empty text if it can't be
    // opened.
    QString configText()
    {
        QFile file(QDir(programDirectory()).filePath(QStringLiteral("Database.bin")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// The list refuses a group, a function whose name starts like one already chosen, and anything
// beyond ten entries.
TEST_P(FavouritesTest, AddRefusesGroupsPrefixesAndAnEleventh)
{
    auto* w = openWindow<admin::Sys_SetFaverFunctionForm>("Sys_SetFaverFunctionForm", "喜欢功能设置");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pictureBox()->count(), 2);
    EXPECT_EQ(w->pictureBox()->itemText(0), QStringLiteral("Alpha"));

    // T0 is the module's group node and cannot be picked.
    w->addFunction(w->node(QStringLiteral("T0")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("该功能为功能组, 不能被选择!"));
    EXPECT_TRUE(w->entries().isEmpty());

    w->addFunction(w->node(QStringLiteral("T001")));
    ASSERT_EQ(w->entries().size(), 1);
    EXPECT_EQ(w->entries()[0].code, QStringLiteral("T001"));
    // 测试单录入 begins with 测试单: counted as added.
    w->addFunction(w->node(QStringLiteral("T002")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("您所选择的功能已经加入过, 无需重复加入!"));
    EXPECT_EQ(w->entries().size(), 1);

    // T100 to T108 bring the list to ten entries.
    for (int i = 0; i < 9; ++i)
        w->addFunction(w->node(QStringLiteral("T1%1").arg(i, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(w->entries().size(), 10);
    messages().clear();
    // T109 would be the eleventh entry.
    w->addFunction(w->node(QStringLiteral("T109")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("您设置的常功能数量已经满了, 不能再增加了!"));
    EXPECT_EQ(w->entries().size(), 10);

    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您设置的常用功能信息已经保存成功!"));
    const QStringList stored = favourites();
    ASSERT_EQ(stored.size(), 10);
    // The first stored name is the first added. The last, 壬功能, is T108, the ninth of the eleven
    // functions.
    EXPECT_EQ(stored.first(), QStringLiteral("测试单录入"));
    EXPECT_EQ(stored.last(), QStringLiteral("壬功能"));
    // Nine buttons: the tenth is stored but not shown.
    EXPECT_EQ(form().favouriteButton(1)->text(), QStringLiteral("测试单录入"));
    // Button 9 holds the ninth entry, T107 named 辛功能.
    EXPECT_EQ(form().favouriteButton(9)->text(), QStringLiteral("辛功能"));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("设置常用功能信息!")));
    // The chosen picture folder, index 0 Alpha, is written to the settings file on save.
    EXPECT_TRUE(configText().contains(QStringLiteral("PathName=Alpha")));

    // A second window starts from what is stored; removing and saving replaces the rows.
    w->removeSelected();
    w->save();
    // The stored rows are replaced, not appended to: ten minus the removed one leaves nine.
    EXPECT_EQ(favourites().size(), 9);
}

// A favourite stored by name alone loads with an empty code. Answering no to clearing everything
// keeps the stored favourites, but the input-method and picture settings are still written.
// Answering yes empties the table, logs it and resets the first button.
TEST_P(FavouritesTest, EmptyListAnsweredNoStillWritesTheSettings)
{
    conn().insert(QStringLiteral("Sys_喜爱功能表"), {{QStringLiteral("用户编号"), QStringLiteral("180001")},
                                                     {QStringLiteral("功能名称"), QStringLiteral("甲功能")}});
    auto* w = openWindow<admin::Sys_SetFaverFunctionForm>("Sys_SetFaverFunctionForm", "喜欢功能设置");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->entries().size(), 1);
    EXPECT_TRUE(w->entries()[0].code.isEmpty());
    w->clearList();
    // Picks Zeta, index 1, so the settings file shows a choice made before the question was asked.
    w->pictureBox()->setCurrentIndex(1);
    messages().answer(false);
    w->save();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您真要取消所有的常用功能吗？"));
    const QString config = configText();
    EXPECT_TRUE(config.contains(QStringLiteral("[DefaultIME]")));
    EXPECT_TRUE(config.contains(QStringLiteral("IMEName=")));
    EXPECT_TRUE(config.contains(QStringLiteral("PathName=Zeta")));
    EXPECT_EQ(favourites(), QStringList{QStringLiteral("甲功能")});

    messages().answer(true);
    w->save();
    EXPECT_TRUE(favourites().isEmpty());
    EXPECT_TRUE(logTexts().contains(QStringLiteral("清空常用功能信息!")));
    EXPECT_EQ(form().favouriteButton(1)->text(), QStringLiteral("未设置"));
}

// With the insert of 丙功能 made to fail, the previously stored 甲功能 stays the only favourite. The
// window keeps its three entries, so the user can save again.
TEST_P(FavouritesTest, FailedSaveKeepsThePreviousFavourites)
{
    conn().insert(QStringLiteral("Sys_喜爱功能表"), {{QStringLiteral("用户编号"), QStringLiteral("180001")},
                                                     {QStringLiteral("功能名称"), QStringLiteral("甲功能")}});
    auto* w = openWindow<admin::Sys_SetFaverFunctionForm>("Sys_SetFaverFunctionForm", "喜欢功能设置");
    ASSERT_NE(w, nullptr);
    w->addFunction(w->node(QStringLiteral("T101")));
    w->addFunction(w->node(QStringLiteral("T102")));
    {
        // fail lives only for this block, so the reads below run after it has been destroyed.
        FailingWrites fail(conn(), QStringLiteral("INSERT"), QStringLiteral("Sys_喜爱功能表"),
                           QStringLiteral("功能名称"), QStringLiteral("丙功能"));
        w->save();
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(favourites(), QStringList{QStringLiteral("甲功能")});
    EXPECT_EQ(w->entries().size(), 3);
}

// With no desktop input-method variables, the stored name comes back as it is. QT_IM_MODULE and
// GTK_IM_MODULE each add their method, IBus before Fcitx, and the stored name is then unused.
TEST(FavouriteSettings, InputMethodsComeFromTheDesktopElseTheStoredName)
{
    QProcessEnvironment env;
    EXPECT_EQ(admin::Sys_SetFaverFunctionForm::inputMethods(env, QStringLiteral("极品五笔输入法5.0")),
              QStringList{QStringLiteral("极品五笔输入法5.0")});
    env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    env.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=ibus"));
    EXPECT_EQ(admin::Sys_SetFaverFunctionForm::inputMethods(env, QStringLiteral("x")),
              QStringList{QStringLiteral("IBus")});
    env.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("fcitx"));
    EXPECT_EQ(admin::Sys_SetFaverFunctionForm::inputMethods(env, QStringLiteral("x")),
              (QStringList{QStringLiteral("IBus"), QStringLiteral("Fcitx")}));
}

ERP_ON_EVERY_BACKEND(FavouritesTest);

// ---- memos -------------------------------------------------------------------------------

using MemoTest = AdminWindowTest;

// A memo created from the main window's memo list. Subject and content are checked in turn, stored
// as typed with their quotes and line break, dated by the day only, and shown in both lists.
TEST_P(MemoTest, NewMemoIsStoredAsTypedAndListedInTheMainWindow)
{
    core::Clock::set(QDateTime(QDate(2026, 3, 15), QTime(14, 25, 10)));
    // The main window's memo list offers the window in its own menu.
    auto* fromList = form().memoList()->findChild<QAction*>(QStringLiteral("MemoWindowAction"));
    ASSERT_NE(fromList, nullptr);
    fromList->trigger();
    auto* w = qobject_cast<admin::Sys_MemoAdminForm*>(form().findWindow(QStringLiteral("Sys_MemoAdminForm")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("备忘录信息管理"));
    // Until 新建 is used, the boxes stay disabled and 保存 raises nothing.
    EXPECT_FALSE(w->subjectBox()->isEnabled());
    w->saveMemo(); // nothing outside the new state
    EXPECT_TRUE(messages().entries().isEmpty());

    w->newMemo();
    EXPECT_TRUE(w->subjectBox()->isEnabled());
    w->newMemo();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您已经新建一条记录，请先保存后新建！"));
    w->saveMemo();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入主题以便阅读！"));
    w->subjectBox()->setText(QStringLiteral("O'Brien 的订单"));
    w->saveMemo();
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入备忘录的内容！"));
    w->textBox()->setPlainText(QStringLiteral("给 'O'Brien' 回电话\n第二行"));
    w->saveMemo();
    EXPECT_EQ(messages().lastText(), QStringLiteral("保存成功！"));
    EXPECT_FALSE(w->isNew());
    EXPECT_FALSE(w->subjectBox()->isEnabled());

    const db::RowSet rows = conn().query(QStringLiteral("Select * From Sys_备忘录表"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.field(0, QStringLiteral("主题")).asString(), QStringLiteral("O'Brien 的订单"));
    EXPECT_EQ(rows.field(0, QStringLiteral("内容")).asString(),
              QStringLiteral("给 'O'Brien' 回电话\n第二行"));
    // The clock's 14:25:10 is dropped, so only the day is stored.
    EXPECT_EQ(rows.field(0, QStringLiteral("日期")).asDateTime(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    EXPECT_FALSE(rows.field(0, QStringLiteral("完成标志")).asBoolean());
    // Stored under organisation 18, with the signed-in user's name as creator.
    EXPECT_EQ(rows.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(rows.field(0, QStringLiteral("创建人")).asString(), core::Session::current().userName);
    EXPECT_EQ(form().memos().rowCount(), 1);
    EXPECT_EQ(w->listModel()->rowCount(), 1);
    // Restores the real clock for later tests.
    core::Clock::reset();
}

// Marking a memo done hides it from the main window's list but not from the window's own list.
// Deleting needs the user's right to the function; once granted, the memo leaves both lists and
// the delete is logged.
TEST_P(MemoTest, DoneMemosLeaveTheMainListAndDeleteNeedsTheRight)
{
    auto addMemo = [&](const QString& subject, const QString& organisation) {
        conn().insert(QStringLiteral("Sys_备忘录表"),
                      {{QStringLiteral("主题"), subject},
                       {QStringLiteral("内容"), subject + QStringLiteral("的内容")},
                       {QStringLiteral("完成标志"), false},
                       {QStringLiteral("机构编号"), organisation}});
        // Returns the new memo's id, so the test can open and select it.
        return int(conn().lastInsertId());
    };
    const int first = addMemo(QStringLiteral("第一条"), QStringLiteral("18"));
    const int second = addMemo(QStringLiteral("第二条"), QStringLiteral("18"));
    // A memo of organisation 19, which neither list should show.
    addMemo(QStringLiteral("别的机构"), QStringLiteral("19"));
    form().RefreshMemoList();
    // The main list shows only organisation 18's two open memos.
    ASSERT_EQ(form().memos().rowCount(), 2);

    // Opened on a memo from the main window's list: that memo is shown.
    QWidget* opened = form().openWindow(QStringLiteral("Sys_MemoAdminForm"), QStringLiteral("备忘录信息管理"),
                                        false, {}, {{QStringLiteral("memo"), first}});
    auto* w = qobject_cast<admin::Sys_MemoAdminForm*>(opened);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->subjectBox()->text(), QStringLiteral("第一条"));
    EXPECT_EQ(w->selectedMemo(), first);
    EXPECT_EQ(w->listModel()->rowCount(), 2); // newest first, own organisation only
    EXPECT_EQ(w->listModel()->item(0, 0)->text(), QStringLiteral("第二条"));

    // The first question is answered no, so the memo stays in the main list; the second markDone
    // hides it.
    messages().answer(false);
    w->markDone();
    EXPECT_EQ(messages().lastText(), QStringLiteral("该项备忘录信息真的可以隐藏了吗？"));
    EXPECT_EQ(form().memos().rowCount(), 2);
    w->markDone();
    EXPECT_EQ(messages().lastText(), QStringLiteral("备忘录信息隐藏成功！"));
    EXPECT_EQ(form().memos().rowCount(), 1);
    EXPECT_EQ(w->listModel()->rowCount(), 2);
    w->selectMemo(first);
    // 第一条 is older, so it sits in row 1; its done flag in column 2 is now checked.
    EXPECT_EQ(w->listModel()->item(1, 2)->checkState(), Qt::Checked);
    // F5 on a done memo asks again and leaves it done.
    messages().clear();
    w->markDone();
    EXPECT_EQ(messages().texts().first(), QStringLiteral("该项备忘录信息真的可以隐藏了吗？"));

    // 删除 is the one action that needs a right: without the function's row it is refused.
    conn().exec(QStringLiteral(
        "Delete From Sys_用户权限表 Where (用户编号='180001') AND (功能名称='备忘录信息管理')"));
    messages().clear();
    w->selectMemo(second);
    w->deleteMemo();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    EXPECT_EQ(w->listModel()->rowCount(), 2);
    // After the right is granted again, the delete goes through once the question is answered yes.
    grant(QStringLiteral("180001"), QStringLiteral("备忘录信息管理"), true);
    messages().answer(true);
    w->deleteMemo();
    EXPECT_EQ(w->listModel()->rowCount(), 1);
    EXPECT_TRUE(
        logTexts().contains(QStringLiteral("删除备忘录信息管理 信息 编号: %1 名称: 第二条").arg(second)));
    // With 第一条 done and 第二条 deleted, the main list is empty.
    EXPECT_EQ(form().memos().rowCount(), 0);
}

ERP_ON_EVERY_BACKEND(MemoTest);

// ---- the function catalogue --------------------------------------------------------------

using CatalogueTest = AdminWindowTest;

// A right asked for under a name the catalogue lacks can be given to nobody. The names asked
// for: every menu item that checks its function, and what the main window and the windows it
// opens by itself (the reminder, the memos) ask for, read from the statements they send.
TEST_P(CatalogueTest, EveryFunctionAWindowChecksIsInTheCatalogue)
{
    // Names come from two sources: menu entries that check a right before opening a window, and
    // function names put into queries on Sys_用户权限表.
    QSet<QString> checked;
    for (const app::MenuEntry& e : app::mainMenu())
        if (e.checksRight && e.action == app::MenuEntry::Action::OpenWindow)
            checked.insert(e.caption);
    // Count mode records every statement sent while the main window signs in, runs its timer once,
    // opens the memo window and tries a delete.
    db::FaultHook::arm(db::FaultHook::Strike::Count);
    form().signIn(QStringLiteral("180001"), core::Session::current().userName);
    form().Timer1Timer();
    form().memoList()->findChild<QAction*>(QStringLiteral("MemoWindowAction"))->trigger();
    auto* memos =
        qobject_cast<admin::Sys_MemoAdminForm*>(form().findWindow(QStringLiteral("Sys_MemoAdminForm")));
    if (memos)
        memos->deleteMemo();
    const QStringList sent = db::FaultHook::statements();
    // Disarmed before the ASSERT below, so a missing memo window does not leave the hook armed
    // when the test stops.
    db::FaultHook::disarm();
    ASSERT_NE(memos, nullptr);
    // Captures the quoted name in any statement on the rights table, whatever the case of the
    // keywords. For example, "功能名称 = '交货提醒'" gives 交货提醒.
    static const QRegularExpression asked(QStringLiteral("Sys_用户权限表.*功能名称\\s*=\\s*'([^']*)'"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : sent)
        if (const QRegularExpressionMatch m = asked.match(statement); m.hasMatch())
            checked.insert(m.captured(1));
    // Checking three known names first shows the capture worked, before the catalogue comparison
    // relies on it.
    for (const char* name : {"交货提醒", "生产交货提醒", "备忘录信息管理"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(name))) << name << " was not asked for";

    QSet<QString> catalogue;
    const db::RowSet rows = conn().query(QStringLiteral("Select 功能名称 From Sys_系统功能表"));
    for (int r = 0; r < rows.rowCount(); ++r)
        catalogue.insert(rows.value(r, 0).toString());
    // Every gathered name must exist in the catalogue.
    for (const QString& function : std::as_const(checked))
        EXPECT_TRUE(catalogue.contains(function)) << function.toStdString() << " is not in the catalogue";
}

// The memo window's 删除 is granted in 用户管理 like any function's: a user given the function
// without the flag is refused, with it the memo goes.
TEST_P(CatalogueTest, MemoDeleteRightIsGrantedInTheUserWindow)
{
    conn().insert(QStringLiteral("Sys_备忘录表"), {{QStringLiteral("主题"), QStringLiteral("旧事")},
                                                   {QStringLiteral("内容"), QStringLiteral("可以删了")},
                                                   {QStringLiteral("完成标志"), false},
                                                   {QStringLiteral("机构编号"), QStringLiteral("18")}});
    const int memo = int(conn().lastInsertId());
    // The function's catalogue number, needed to add the function to the new user.
    const QString node =
        conn()
            .query(QStringLiteral("Select 功能编号 From Sys_系统功能表 Where (功能名称='备忘录信息管理')"))
            .value(0, 0)
            .toString();
    ASSERT_FALSE(node.isEmpty());

    auto* users = openWindow<admin::Sys_EnterUserInfoForm>("Sys_EnterUserInfoForm", "用户管理");
    ASSERT_NE(users, nullptr);
    // Creates a user named 王丽, who the test expects to be saved as 180002.
    users->newRecord();
    users->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("王丽"));
    users->passwordBox()->setText(QStringLiteral("kefu2026"));
    // The function is added with its delete flag still off.
    users->addFunction(node);
    ASSERT_EQ(users->rights().size(), 1);
    users->saveRecord();
    // The new right row must exist; if it doesn't, the window's last message is printed.
    ASSERT_EQ(conn()
                  .query(QStringLiteral("Select 删除 From Sys_用户权限表 Where (用户编号='180002') "
                                        "AND (功能名称='备忘录信息管理')"))
                  .rowCount(),
              1)
        << messages().lastText().toStdString();

    // Signs in as the new user, tries the delete with the question answered yes, then signs back
    // in as 180001 under the administrator's saved name.
    auto deleteAs180002 = [&] {
        const QString administrator = core::Session::current().userName;
        signInAs(QStringLiteral("180002"), QStringLiteral("王丽"));
        auto* w = openWindow<admin::Sys_MemoAdminForm>("Sys_MemoAdminForm", "备忘录信息管理");
        if (w) {
            w->selectMemo(memo);
            messages().answer(true);
            w->deleteMemo();
        }
        signInAs(QStringLiteral("180001"), administrator);
    };
    messages().clear();
    deleteAs180002();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    // The memo is still there.
    EXPECT_EQ(conn().query(QStringLiteral("Select 序号 From Sys_备忘录表")).rowCount(), 1);

    users = openWindow<admin::Sys_EnterUserInfoForm>("Sys_EnterUserInfoForm", "用户管理");
    // Selects the 180002 row in the user list before 修改.
    for (int r = 0; r < users->listModel()->rowCount(); ++r)
        if (users->listModel()->value(r, QStringLiteral("用户编号")).toString() == u"180002")
            users->grid()->setCurrentIndex(users->listModel()->index(r, 0));
    users->modifyRecord();
    // Turns on the delete flag for the selected right, which was off.
    users->invertFlag(QStringLiteral("删除"));
    users->saveRecord();
    deleteAs180002();
    // With the flag set, the same delete removes the memo.
    EXPECT_EQ(conn().query(QStringLiteral("Select 序号 From Sys_备忘录表")).rowCount(), 0)
        << messages().lastText().toStdString();
}

ERP_ON_EVERY_BACKEND(CatalogueTest);

} // namespace
} // namespace test
