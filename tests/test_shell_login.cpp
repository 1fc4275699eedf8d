// The login window and the sign-in values.

#include "app/Sys_LoginForm.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "tests/test_shell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

namespace {

// At sign-in, a wrong number and a wrong password both show this same text. kWrongNumber appears
// only when the number box is left.
const QString kWrongPassword = QStringLiteral("您所输入的登录密码错误!请重新输入!!");
const QString kWrongNumber = QStringLiteral("用户编号不正确!,请重新输入!");

class LoginTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addUser(QStringLiteral("190001"), QStringLiteral("李四"), QStringLiteral("secret"));
        // This password ends in a blank, so the tests can show that trailing blanks count.
        addUser(QStringLiteral("180002"), QStringLiteral("王五"), QStringLiteral("Pa55 "));
    }

    app::Sys_LoginForm* login()
    {
        // Opens the login window, or brings back the one already open. qobject_cast gives null if
        // no window by that name exists.
        form().MenuItem1Click();
        return qobject_cast<app::Sys_LoginForm*>(form().findWindow(QStringLiteral("Sys_LoginForm")));
    }

    void signIn(const QString& number, const QString& password)
    {
        app::Sys_LoginForm* w = login();
        ASSERT_NE(w, nullptr);
        w->userNumberEdit()->setText(number);
        w->passwordEdit()->setText(password);
        // ToolButton4 is the 登录 button. flushDeletes then lets a successful sign-in's closed login
        // window go before the caller checks.
        w->ToolButton4Click();
        flushDeletes();
    }

    QString session() const
    {
        const core::Session& s = core::Session::current();
        // The session as number/name/organisation, so one string comparison checks all three.
        return s.userNumber + u'/' + s.userName + u'/' + s.organisation;
    }
};

TEST_P(LoginTest, signInSetsTheStatusBarAndTakesTheOrganisationFromTheUserNumber)
{
    // Starting from a signed-out session shows that sign-in fills every status-bar panel from
    // nothing.
    core::Session::signOut();
    form().updateStatusBar();
    signIn(QStringLiteral("190001"), QStringLiteral("secret"));
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    // The organisation 19 comes from the first two characters of 190001, not from a separate
    // column.
    EXPECT_EQ(session(), u"190001/李四/19");
    EXPECT_EQ(core::Session::current().loginDate, core::Clock::today());
    const QStringList panels = {form().panelText(0), form().panelText(1), form().panelText(2),
                                form().panelText(3), form().panelText(4), form().panelText(5)};
    EXPECT_EQ(panels, (QStringList{QStringLiteral("用户编号"), QStringLiteral("190001"),
                                   QStringLiteral("用户姓名"), QStringLiteral("李四"), QStringLiteral("日期"),
                                   QLocale().toString(core::Clock::today(), QLocale::ShortFormat)}));
    // The login window is gone once the user is in.
    EXPECT_EQ(form().findWindow(QStringLiteral("Sys_LoginForm")), nullptr);

    // 换名登录 replaces every value, favourites included.
    conn().insert(QStringLiteral("Sys_喜爱功能表"),
                  {{QStringLiteral("用户编号"), QStringLiteral("180002")},
                   {QStringLiteral("功能名称"), QStringLiteral("采购单录入")}});
    // Signing in again over 190001 replaces the whole session and reloads the favourites for
    // 180002. Its one row fills button 1, and button 2 shows 未定义 because the user has fewer than
    // nine rows.
    signIn(QStringLiteral("180002"), QStringLiteral("Pa55 "));
    EXPECT_EQ(session(), u"180002/王五/18");
    EXPECT_EQ(form().panelText(1), u"180002");
    EXPECT_EQ(form().panelText(3), u"王五");
    EXPECT_EQ(form().favouriteButton(1)->text(), u"采购单录入");
    EXPECT_EQ(form().favouriteButton(2)->text(), u"未定义");
}

TEST_P(LoginTest, wrongNumberAndWrongPasswordGiveTheSameMessageAndKeepThePreviousUser)
{
    struct Case
    {
        const char* number;
        const char* password;
    } cases[] = {
        {"190002", "secret"},    // no such user
        {"190001", "Secret"},    // case counts
        {"190001", "secret "},   // and trailing blanks
        {"180002", "Pa55"},      // here too
        {"190001", ""},          //
        {"18'001", "x"},         // a quote is just a wrong number
        {"190001", "' OR ''='"}, // and a wrong password
        {"' OR 1", "' OR '1'='1"},
    };
    // Each case starts with cleared messages and reopens the same login window. A failure must
    // leave the administrator the fixture started with still signed in.
    for (const Case& c : cases) {
        messages().clear();
        app::Sys_LoginForm* w = login();
        ASSERT_NE(w, nullptr);
        w->userNumberEdit()->setText(QString::fromUtf8(c.number));
        w->passwordEdit()->setText(QString::fromUtf8(c.password));
        w->ToolButton4Click();
        EXPECT_EQ(messages().texts(), QStringList{kWrongPassword}) << c.number << " " << c.password;
        // After a failure the password box is emptied, and the login window stays open.
        EXPECT_EQ(w->passwordEdit()->text(), u"");
        EXPECT_EQ(session(), u"180001/系统管理员/18");
        EXPECT_NE(form().findWindow(QStringLiteral("Sys_LoginForm")), nullptr);
    }
}

// A scrambled password can hold a quote: '!' XOR 6 is the quote character. Spliced into the
// statement it would break it; bound, it signs in.
TEST_P(LoginTest, aPasswordWhoseScrambleHoldsQuotesSignsIn)
{
    // The plain password contains '!' characters, so its scrambled form contains quotes.
    addUser(QStringLiteral("180003"), QStringLiteral("赵六"), QStringLiteral("!!ab!!"));
    signIn(QStringLiteral("180003"), QStringLiteral("!!ab!!"));
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(session(), u"180003/赵六/18");
}

TEST_P(LoginTest, theNumberIsTrimmedWhenLeavingTheBoxButMatchedAsTypedAtSignIn)
{
    addUser(QStringLiteral("18009"), QStringLiteral("短号"), QStringLiteral("pw"));
    app::Sys_LoginForm* w = login();
    ASSERT_NE(w, nullptr);
    w->userNumberEdit()->setText(QStringLiteral(" 18009"));
    // Leaving the box looks the user up by the trimmed number and fills the name. The test then
    // expects sign-in to use the text as it stands in the box, so " 18009" fails with
    // kWrongPassword.
    w->Edit1Exit();
    EXPECT_EQ(w->userNameEdit()->text(), u"短号");
    EXPECT_TRUE(messages().texts().isEmpty());

    w->passwordEdit()->setText(QStringLiteral("pw"));
    w->ToolButton4Click();
    EXPECT_EQ(messages().texts(), QStringList{kWrongPassword});
    EXPECT_EQ(session(), u"180001/系统管理员/18");

    messages().clear();
    // The same number typed without the blank signs in.
    w->userNumberEdit()->setText(QStringLiteral("18009"));
    w->passwordEdit()->setText(QStringLiteral("pw"));
    w->ToolButton4Click();
    EXPECT_TRUE(messages().texts().isEmpty());
    EXPECT_EQ(session(), u"18009/短号/18");
}

TEST_P(LoginTest, anUnknownNumberOnLeavingTheBoxIsClearedWithAWarning)
{
    // An unknown number and one containing a quote are treated the same: one warning titled 提示信息,
    // and both boxes emptied.
    for (const QString& number : {QStringLiteral("199999"), QStringLiteral("18'0")}) {
        messages().clear();
        app::Sys_LoginForm* w = login();
        w->userNameEdit()->clear();
        w->userNumberEdit()->setText(number);
        w->Edit1Exit();
        ASSERT_EQ(messages().entries().size(), 1) << number.toStdString();
        EXPECT_EQ(messages().entries()[0].kind, core::MessageService::Kind::Warning);
        EXPECT_EQ(messages().entries()[0].title, u"提示信息");
        EXPECT_EQ(messages().entries()[0].text, kWrongNumber);
        EXPECT_EQ(w->userNumberEdit()->text(), u"");
        EXPECT_EQ(w->userNameEdit()->text(), u"");
    }
}

TEST_P(LoginTest, anEmptyNumberOnlyWritesTheHint)
{
    app::Sys_LoginForm* w = login();
    // A number made only of blanks counts as empty. Sign-in only sets the hint text and shows no
    // message.
    w->userNumberEdit()->setText(QStringLiteral("  "));
    w->ToolButton4Click();
    EXPECT_EQ(w->hint(), u"请输入登录服务系统的用户编号!");
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_P(LoginTest, theDeliveryReminderOpensAfterSignInForHoldersOfItsRow)
{
    // The row's flags are all 0, which still counts: holding the row is enough for the reminder to
    // open.
    grant(QStringLiteral("190001"), QStringLiteral("交货提醒"));
    // 180002 has no row for 交货提醒, so no reminder opens after this sign-in.
    signIn(QStringLiteral("180002"), QStringLiteral("Pa55 "));
    EXPECT_EQ(form().findWindow(QStringLiteral("Pro_AlterSendGoodForm")), nullptr);

    signIn(QStringLiteral("190001"), QStringLiteral("secret"));
    QWidget* reminder = form().findWindow(QStringLiteral("Pro_AlterSendGoodForm"));
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->windowTitle(), u"交货提醒");
}

ERP_ON_EVERY_BACKEND(LoginTest);

// What does not depend on the database runs on the embedded one only.
class LoginWindowTest : public test::ShellTest
{
};

TEST_P(LoginWindowTest, controlsAreLabelledLimitedAndTheNumberIsUpperCase)
{
    form().MenuItem1Click();
    auto* w = qobject_cast<app::Sys_LoginForm*>(form().findWindow(QStringLiteral("Sys_LoginForm")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"登录系统");
    struct Case
    {
        const char* name;
        const char* label;
        int maxLength;
    } cases[] = {{"Edit1", "用户编号", 6}, {"Edit2", "用户姓名", -1}, {"Edit3", "用户密码", 24}};
    for (const Case& c : cases) {
        auto* edit = w->findChild<QLineEdit*>(QString::fromUtf8(c.name));
        ASSERT_NE(edit, nullptr) << c.name;
        bool labelled = false;
        // A label counts only if its buddy is this edit and its text is the expected caption.
        for (QLabel* label : w->findChildren<QLabel*>())
            labelled |= label->buddy() == edit && label->text() == QString::fromUtf8(c.label);
        EXPECT_TRUE(labelled) << c.name;
        if (c.maxLength > 0) {
            EXPECT_EQ(edit->maxLength(), c.maxLength) << c.name;
        }
    }
    EXPECT_TRUE(w->userNameEdit()->isReadOnly());
    EXPECT_EQ(w->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->text(), u"登录");
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("ToolButton11"))->text(), u" 关闭 ");

    for (const char* key : {"a", "b", "1"}) {
        // Lower-case letters typed as key events must come out upper-case in the number box.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(key));
        QApplication::sendEvent(w->userNumberEdit(), &press);
    }
    EXPECT_EQ(w->userNumberEdit()->text(), u"AB1");

    // The login window exists once; 关闭 frees it and leaves the user as it was.
    form().MenuItem1Click();
    EXPECT_EQ(openWindows(), QStringList{QStringLiteral("Sys_LoginForm")});
    // ToolButton11 is 关闭. After the deferred deletions are drained, the window is gone and the
    // session is still 180001.
    w->ToolButton11Click();
    flushDeletes();
    EXPECT_TRUE(openWindows().isEmpty());
    EXPECT_EQ(core::Session::current().userNumber, u"180001");
}

// Runs on SQLite only, since nothing here depends on the backend.
INSTANTIATE_TEST_SUITE_P(Db, LoginWindowTest, ::testing::Values(db::Backend::SQLite), test::backendParamName);

} // namespace
