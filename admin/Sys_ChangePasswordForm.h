#pragma once

#include "core/EditFormBase.h"

class QLabel;
class QLineEdit;

namespace admin {

// 修改密码: the signed-in user changes their own password. The old password is compared with
// the stored scrambled bytes, the new one must be at least five bytes in the GBK code page the
// passwords are counted in, and the new scrambled bytes are stored as bytes.
class Sys_ChangePasswordForm : public core::EditFormBase
{
    Q_OBJECT
public:
    static constexpr int kMinimumBytes = 5;
    static constexpr int kMaximumLength = 24;

    explicit Sys_ChangePasswordForm(QWidget* parent = nullptr);

    void save(); // 保存, Ctrl+S

    QLineEdit* oldBox() const { return m_old; }
    QLineEdit* newBox() const { return m_new; }
    QLineEdit* repeatBox() const { return m_repeat; }

    // The password's length in GBK bytes; -1 when GBK cannot hold one of its characters (it
    // would be stored as a different password than the one typed).
    static int gbkLength(const QString& password);

protected:
    CommandState commandState() const override { return {}; }
    void deleteInGrid() override {}
    void boxLeft(QWidget* box) override;
    void showEvent(QShowEvent* event) override;

private:
    // The checks of leaving a box, repeated by 保存; false after the message.
    bool oldPasswordMatches();
    bool newPasswordAcceptable();

    QLabel* m_user;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    bool m_placed = false;
};

} // namespace admin
