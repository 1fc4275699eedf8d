/*
 * Builds the start-up connect dialog: three labelled line edits filled from the current answer,
 * with 连接 accepting and 取消 rejecting. ask runs it modally and returns the edited answer, or
 * nothing when the user cancels. The object names given to the dialog and its edits let other code
 * find them by name.
 */
#include "app/ConnectDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace app {

ConnectDialog::ConnectDialog(const ConnectAnswer& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MSConnectDialog1"));
    setWindowTitle(QStringLiteral("数据库选择"));

    auto* grid = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, const QString& name, const QString& text) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        edit->setMinimumWidth(220);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_user = addRow(0, QStringLiteral("用户名"), QStringLiteral("UserEdit"), current.user);
    m_password = addRow(1, QStringLiteral("密码"), QStringLiteral("PasswordEdit"), current.password);
    m_password->setEchoMode(QLineEdit::Password);
    m_server = addRow(2, QStringLiteral("服务器名称"), QStringLiteral("ServerEdit"), current.server);

    auto* connectButton = new QPushButton(QStringLiteral("连接"), this);
    connectButton->setObjectName(QStringLiteral("ConnectButton"));
    // As the default button, 连接 is pressed by Enter from any of the edits.
    connectButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(connectButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

ConnectAnswer ConnectDialog::answer() const
{
    // Server and user are trimmed; the password is taken as typed, blanks included.
    return {m_server->text().trimmed(), m_user->text().trimmed(), m_password->text()};
}

std::optional<ConnectAnswer> ConnectDialog::ask(const ConnectAnswer& current, QWidget* parent)
{
    // The dialog lives on the stack, so the answer is read before it is destroyed on return.
    ConnectDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

} // namespace app
