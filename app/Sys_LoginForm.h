#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace app {

// The login window ("登录系统"): a user number and a password matched against
// Sys_用户信息表. A successful sign-in is announced with signedIn(); the main window then sets
// the sign-in values, and the login window closes.
class Sys_LoginForm : public QWidget
{
    Q_OBJECT
public:
    explicit Sys_LoginForm(QWidget* parent = nullptr);

    QLineEdit* userNumberEdit() const { return m_edit1; }
    QLineEdit* userNameEdit() const { return m_edit2; }
    QLineEdit* passwordEdit() const { return m_edit3; }
    QString hint() const;

signals:
    // The row that matched: its 用户编号 and 用户姓名.
    void signedIn(const QString& userNumber, const QString& userName);

public slots:
    // Leaving the user-number box: looks the (trimmed) number up and shows the user's name.
    void Edit1Exit();
    // 登录
    void ToolButton4Click();
    // 关闭
    void ToolButton11Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLineEdit* m_edit3;
    QLabel* m_label1;
    QToolButton* m_toolButton4;
    QToolButton* m_toolButton11;
    bool m_checkingNumber = false;
    bool m_closing = false;
};

} // namespace app
