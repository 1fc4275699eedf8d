#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

namespace app {

// What the connect dialog asks for: the server and the login that reach it.
struct ConnectAnswer
{
    QString server;
    QString user;
    QString password;
};

// The connect dialog of the start-up (MSConnectDialog1, "数据库选择"), offered when the
// configured database cannot be reached.
class ConnectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectDialog(const ConnectAnswer& current, QWidget* parent = nullptr);

    ConnectAnswer answer() const;

    // Shows the dialog; nothing when the user cancels.
    static std::optional<ConnectAnswer> ask(const ConnectAnswer& current, QWidget* parent = nullptr);

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_server;
};

} // namespace app
