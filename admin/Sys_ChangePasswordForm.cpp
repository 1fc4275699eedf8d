/*
 * Builds the 修改密码 window and checks and stores a new password for the signed-in user, with every
 * password counted and compared as GBK bytes. gbkLength converts a password to bytes and rejects
 * any that does not survive the round trip. oldPasswordMatches compares the scrambled typed text
 * with the stored 用户密码 bytes, and newPasswordAcceptable requires kMinimumBytes. Leaving the old or
 * new box runs its check through boxLeft. save first checks for empty boxes and a mismatched
 * repeat, runs both checks again, then updates the user's row and writes the operation log only
 * after that update succeeds.
 */
#include "admin/Sys_ChangePasswordForm.h"

#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Gbk.h"
#include "core/services/ScrambleText.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>

namespace admin {

namespace {

// UTF-8 texts, converted with QString::fromUtf8 only when they are shown.
const char* const kWrongOld = "您所输入的旧不密码不正确，请重新输入！";
const char* const kTooShort = "请输入超过5位的密码，以保证安全，谢谢合作！";
const char* const kNotGbk = "密码中含有系统不能保存的字符, 请改用其他字符！";

QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // The limit counts typed characters, not GBK bytes, so 24 Chinese characters are accepted and
    // come to 48 bytes.
    box->setMaxLength(Sys_ChangePasswordForm::kMaximumLength);
    box->setEchoMode(QLineEdit::Password);
    // A password is typed letter by letter: no input method, no suggestions, nothing kept.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                             Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    return box;
}

} // namespace

// Example: "abc12" gives 5 and passes; "密码1" gives 5, because each Chinese character takes two GBK
// bytes. Any character that does not come back unchanged gives -1.
int Sys_ChangePasswordForm::gbkLength(const QString& password)
{
    const QByteArray bytes = core::toGbk(password);
    // toGbk puts '?' for what GBK cannot hold; only the way back tells it from a typed '?'.
    if (core::fromGbk(bytes) != password)
        return -1;
    return int(bytes.size());
}

Sys_ChangePasswordForm::Sys_ChangePasswordForm(QWidget* parent) : core::EditFormBase(parent)
{
    setObjectName(QStringLiteral("Sys_ChangePasswordForm"));
    setWindowTitle(QStringLiteral("修改密码"));
    setAttribute(Qt::WA_DeleteOnClose);

    addCommand(
        QStringLiteral("ToolButton1"), QStringLiteral("保存"),
        QStringLiteral("按下本按钮将会保存您所修改的新密码!"), QStyle::SP_DialogSaveButton,
        [this] { save(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton2"), QStringLiteral(" 关闭 "),
               QStringLiteral("按下本按钮将会关闭本窗口!"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });

    auto* grid = new QGridLayout;
    // The label shows the session's user number as it was when the window was built.
    m_user = new QLabel(core::Session::current().userNumber, this);
    m_user->setObjectName(QStringLiteral("Edit1"));
    m_old = passwordBox(this, "Edit2");
    m_new = passwordBox(this, "Edit3");
    m_repeat = passwordBox(this, "Edit4");
    placeCaptioned(grid, 0, 0, QStringLiteral("用户编号："), m_user);
    placeCaptioned(grid, 1, 0, QStringLiteral("旧密码："), m_old);
    placeCaptioned(grid, 2, 0, QStringLiteral("新密码："), m_new);
    placeCaptioned(grid, 3, 0, QStringLiteral("重复密码："), m_repeat);
    setHint(m_old, QStringLiteral("请输入您现在使用的登录密码"));
    setHint(m_new, QStringLiteral("请输入新的登录密码, 至少5位(一个汉字算两位)"));
    setHint(m_repeat, QStringLiteral("请再输入一次新的登录密码"));
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    body()->addLayout(grid);
    checkOnLeaving(m_old);
    checkOnLeaving(m_new);
    resize(360, 220);
}

void Sys_ChangePasswordForm::showEvent(QShowEvent* event)
{
    core::EditFormBase::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The frame is moved only when the form sits in an MDI subwindow, and only on the first show.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->move(23, 23);
    m_old->setFocus();
}

bool Sys_ChangePasswordForm::oldPasswordMatches()
{
    db::RowSet rows;
    try {
        rows = core::mainConnection().query(QStringLiteral("Select * From Sys_用户信息表 Where 用户编号=?"),
                                            {core::Session::current().userNumber});
    } catch (const db::Error&) {
        // Said as any broken-off action is, without the statement's text.
        core::showError(QString(),
                        QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return false;
    }
    // A match needs three things: text that GBK can hold, an existing row for the user, and equal
    // scrambled bytes. Row 0 is read only after the emptiness check, so a missing user also counts
    // as a wrong password.
    const QString typed = m_old->text();
    // Byte for byte: the database may compare text loosely (case, trailing blanks).
    if (gbkLength(typed) >= 0 && !rows.isEmpty() &&
        rows.field(0, QStringLiteral("用户密码")).asBytes() == core::scramblePassword(typed))
        return true;
    // On any failure the box is emptied and focused so the old password is typed again; the
    // message comes last.
    m_old->clear();
    m_old->setFocus();
    core::showMessage(QString::fromUtf8(kWrongOld));
    return false;
}

bool Sys_ChangePasswordForm::newPasswordAcceptable()
{
    const int length = gbkLength(m_new->text());
    // Both -1 and lengths 0 to 4 fail; -1 chooses the text about characters that cannot be saved,
    // and a length such as "abcd"'s 4 chooses the too-short text.
    if (length >= kMinimumBytes)
        return true;
    m_new->setFocus();
    core::showMessage(QString::fromUtf8(length < 0 ? kNotGbk : kTooShort));
    return false;
}

void Sys_ChangePasswordForm::boxLeft(QWidget* box)
{
    // An empty box is not checked when it is left, so tabbing through blank boxes shows no
    // message; save catches the empty case itself.
    if (box == m_old && !m_old->text().isEmpty()) {
        // Only a matching old password moves focus to the new box; a failing check has already
        // refocused the old box.
        if (oldPasswordMatches())
            m_new->setFocus();
    } else if (box == m_new && !m_new->text().isEmpty()) {
        newPasswordAcceptable();
    }
}

void Sys_ChangePasswordForm::save()
{
    if (m_old->text().isEmpty()) {
        m_old->setFocus();
        core::showMessage(QStringLiteral("请输入旧密码，然后输入新的密码再进行保存！"));
        return;
    }
    if (m_new->text().isEmpty()) {
        m_new->setFocus();
        core::showMessage(QStringLiteral("请输入新密码，登录不能为空，因为这样太不安全了！"));
        return;
    }
    // A mismatch empties both new-password boxes, so the user retypes the pair rather than one of
    // them.
    if (m_new->text() != m_repeat->text()) {
        m_new->clear();
        m_repeat->clear();
        m_new->setFocus();
        core::showMessage(QStringLiteral("您所输入两次的密码不一致，请重新输入！"));
        return;
    }
    // Leaving the boxes is not the only way to 保存 (Ctrl+S in a box): the checks run again.
    if (!oldPasswordMatches() || !newPasswordAcceptable())
        return;
    // The number is read once, so the update's key and the log line name the same user.
    const QString user = core::Session::current().userNumber;
    try {
        // The scrambled bytes are bound: a byte that is a quote stays a byte of the password.
        core::mainConnection().update(QStringLiteral("Sys_用户信息表"),
                                      {{QStringLiteral("用户密码"), core::scramblePassword(m_new->text())}},
                                      {{QStringLiteral("用户编号"), user}});
    } catch (const db::Error&) {
        core::showError(QString(),
                        QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return;
    }
    core::writeOperationLog(QStringLiteral("修改登录密码, 用户编号: ") + user);
    core::showNotice(QStringLiteral("提示信息"),
                     QStringLiteral("用户密码修改成功, 下次登录时请使用新的密码!"));
}

} // namespace admin
