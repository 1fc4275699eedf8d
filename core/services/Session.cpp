/*
 * Holds one process-wide session, created on first use; signing in overwrites its fields and
 * signing out replaces it with an empty one.
 */
#include "core/services/Session.h"

namespace core {

Session& Session::current()
{
    static Session session;
    return session;
}

void Session::signIn(const QString& userNumber, const QString& userName, const QDate& loginDate)
{
    Session& s = current();
    s.userNumber = userNumber;
    s.userName = userName;
    // A user number shorter than two characters is taken whole.
    s.organisation = userNumber.left(2);
    s.loginDate = loginDate;
}

void Session::signOut()
{
    current() = Session();
}

} // namespace core
