#pragma once

#include <QDate>
#include <QString>

namespace core {

// Who is signed in at this workstation. The main window shows these values in its status
// bar; every window reads them from here and stamps new rows with the organisation.
struct Session
{
    QString userNumber;   // 用户编号
    QString userName;     // 用户姓名
    QString organisation; // 机构编号: the first two characters of the user number
    QDate loginDate;

    bool signedIn() const { return !userNumber.isEmpty(); }

    static Session& current();
    // Signs a user in; the organisation is taken from the user number.
    static void signIn(const QString& userNumber, const QString& userName, const QDate& loginDate);
    static void signOut();
};

} // namespace core
