/*
 * Builds the sign-in window in code: a tool bar with the sign-in and close buttons, a grid with
 * the user number, the read-only user name, the password and a hint label, and a status bar.
 * Leaving the number box looks the user up and fills in the name, while the sign-in button matches
 * number and scrambled password, emits signedIn() and closes the window. Two flags coordinate the
 * focus-out lookup: m_checkingNumber stops it from running again while its own message box has the
 * focus, and m_closing stops it from running while the window is closing.
 */
#include "app/Sys_LoginForm.h"

#include "core/MessageService.h"
#include "core/services/ScrambleText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

Sys_LoginForm::Sys_LoginForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Sys_LoginForm"));
    setWindowTitle(QStringLiteral("登录系统"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Captures the tool bar and the form by reference, so it is only good inside this constructor.
    // It returns the button so the caller can keep it.
    auto addButton = [&](const QString& name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar->addWidget(b);
        return b;
    };
    m_toolButton4 =
        addButton(QStringLiteral("ToolButton4"), QStringLiteral("登录"), QStyle::SP_DialogApplyButton);
    m_toolButton11 =
        addButton(QStringLiteral("ToolButton11"), QStringLiteral(" 关闭 "), QStyle::SP_DialogCloseButton);

    auto* grid = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, const QString& name) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_edit1 = addRow(0, QStringLiteral("用户编号"), QStringLiteral("Edit1"));
    // At most six characters can be typed.
    m_edit1->setMaxLength(6);
    m_edit2 = addRow(1, QStringLiteral("用户姓名"), QStringLiteral("Edit2"));
    // Only Edit1Exit fills this box, from the row it finds.
    m_edit2->setReadOnly(true);
    m_edit3 = addRow(2, QStringLiteral("用户密码"), QStringLiteral("Edit3"));
    m_edit3->setEchoMode(QLineEdit::Password);
    m_edit3->setMaxLength(24);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The hint spans both columns of row 3. ToolButton4Click writes to it and hint() reads it
    // back.
    grid->addWidget(m_label1, 3, 0, 1, 2);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel(QStringLiteral("操作提示"), statusBar));
    statusBar->addWidget(new QLabel(QStringLiteral("单击登录按钮直接进入系统"), statusBar), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 16);
    body->addLayout(grid);
    layout->addLayout(body);
    layout->addStretch();
    layout->addWidget(statusBar);

    // The user number is always upper case, as stored.
    connect(m_edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, so the position is saved and put back. For
            // example, typing "a" between "A" and "B" leaves the cursor after the new "A".
            // textEdited is not emitted by setText, so this handler does not call itself again.
            const int position = m_edit1->cursorPosition();
            m_edit1->setText(upper);
            m_edit1->setCursorPosition(position);
        }
    });
    // Enter in the number box jumps past the read-only name to the password. The focus loss then
    // triggers the lookup through the event filter.
    connect(m_edit1, &QLineEdit::returnPressed, m_edit3, [this] { m_edit3->setFocus(); });
    connect(m_edit2, &QLineEdit::returnPressed, m_edit3, [this] { m_edit3->setFocus(); });
    // Enter in the password box signs in, just as the button does.
    connect(m_edit3, &QLineEdit::returnPressed, this, &Sys_LoginForm::ToolButton4Click);
    connect(m_toolButton4, &QToolButton::clicked, this, &Sys_LoginForm::ToolButton4Click);
    connect(m_toolButton11, &QToolButton::clicked, this, &Sys_LoginForm::ToolButton11Click);
    // Leaving the number box is detected as a FocusOut event in eventFilter.
    m_edit1->installEventFilter(this);
    // Giving the form the focus puts it in the user-number box.
    setFocusProxy(m_edit1);
    resize(360, 240);
}

QString Sys_LoginForm::hint() const
{
    return m_label1->text();
}

bool Sys_LoginForm::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window takes the focus away too; that is no leaving of the box.
    if (watched == m_edit1 && event->type() == QEvent::FocusOut && !m_closing && isVisible())
        Edit1Exit();
    // The event is always passed on, so the box still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void Sys_LoginForm::closeEvent(QCloseEvent* event)
{
    // The flag is set before the base handler, because the focus loss that closing causes reaches
    // eventFilter afterwards.
    m_closing = true;
    QWidget::closeEvent(event);
}

void Sys_LoginForm::Edit1Exit()
{
    // The message box below takes the focus from the box once more.
    if (m_checkingNumber)
        return;
    // A number that is blank after trimming, or a missing main connection, returns silently and
    // leaves the name box as it is.
    const QString number = m_edit1->text().trimmed();
    db::Connection* connection = db::Connection::main();
    if (number.isEmpty() || !connection)
        return;
    // The flag is set before the query and the message box and cleared at the end. A caught
    // database error also reaches the reset line.
    m_checkingNumber = true;
    try {
        const db::RowSet rows =
            connection->query(QStringLiteral("Select 用户编号,用户姓名 From Sys_用户信息表 Where 用户编号=") +
                              db::quote(number));
        // If the number is found, the name from the first row is shown. Otherwise the number is
        // cleared and the focus is put back in the box before the warning appears.
        if (!rows.isEmpty()) {
            m_edit2->setText(rows.field(0, QStringLiteral("用户姓名")).asString());
        } else {
            m_edit1->setFocus();
            m_edit1->clear();
            core::showWarning(QStringLiteral("提示信息"), QStringLiteral("用户编号不正确!,请重新输入!"));
        }
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("查找用户"));
    }
    m_checkingNumber = false;
}

void Sys_LoginForm::ToolButton4Click()
{
    // A blank number gets a hint in the label instead of a message box, and nothing is queried.
    if (m_edit1->text().trimmed().isEmpty()) {
        m_edit1->setFocus();
        m_label1->setText(QStringLiteral("请输入登录服务系统的用户编号!"));
        return;
    }
    // The number is matched as typed; the password scrambled as typed, blanks and all.
    const QString number = m_edit1->text();
    // Scrambling gives bytes, which are compared directly with the stored 用户密码 column below.
    const QByteArray scrambled = core::scramblePassword(m_edit3->text());
    db::Connection* connection = db::Connection::main();
    if (!connection)
        return;
    db::RowSet rows;
    try {
        // Number and scrambled password go in as parameters, in the order of the two placeholders.
        rows = connection->query(
            QStringLiteral("Select TOP 1 * From Sys_用户信息表 where (用户编号=?) And (用户密码=?)"),
            {number, scrambled});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("登录"));
        return;
    }
    // Compared once more here, byte for byte: a database may compare text loosely (case,
    // trailing blanks), a password must not be.
    if (rows.rowCount() != 1 || rows.field(0, QStringLiteral("用户密码")).asBytes() != scrambled) {
        // No row and a byte mismatch get the same message. The password is cleared and the number
        // is kept.
        m_edit3->setFocus();
        m_edit3->clear();
        core::showMessage(QStringLiteral("您所输入的登录密码错误!请重新输入!!"));
        return;
    }
    // The values come from the matched row rather than from the boxes, so the stored spelling is
    // what gets emitted. With the default connection, receivers in the same thread run before the
    // window closes.
    emit signedIn(rows.field(0, QStringLiteral("用户编号")).asString(),
                  rows.field(0, QStringLiteral("用户姓名")).asString());
    ToolButton11Click();
}

void Sys_LoginForm::ToolButton11Click()
{
    // Set before closing so that the focus loss from the close does not start a lookup.
    m_closing = true;
    // Inside an MDI area the sub-window frame is closed, so no empty frame is left behind. A form
    // without such a parent closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

} // namespace app
