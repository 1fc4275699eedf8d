#pragma once

#include <QSqlError>
#include <QString>

#include <functional>

namespace db {

// A way for tests to make one statement of an action go wrong, as a line to the server that
// drops at the worst moment would: every statement sent, BEGIN and COMMIT included (a
// rollback is not counted, it is what undoes the damage), is counted while the hook is armed,
// and statement k of the action fails with a database error or kills the process before it
// is sent. Unarmed it costs the connection one test of a flag per statement.
class FaultHook
{
public:
    enum class Strike
    {
        Count, // only count the statements
        Fail,  // statement k fails as a server error would
        Kill,  // the process is killed (SIGKILL) before statement k is sent
        Call   // the action set by onStrike runs before statement k is sent, which then goes
               // out as usual (a server that restarts or a line that drops at that moment)
    };

    // Starts counting from 0; at = 0 never strikes.
    static void arm(Strike strike, int at = 0);
    static void disarm();
    // What Strike::Call does; kept until replaced.
    static void onStrike(std::function<void()> action);
    static bool armed() { return s_armed; }
    // Statements counted since arm().
    static int counted();
    // The statements counted, as sent, in order (for a message telling where a run failed).
    static QStringList statements();
    // Whether the statement about to be sent is the one to fail; kills the process when the
    // strike is Kill. Called by the connection only while armed.
    static bool strikes(const QString& statement);
    // The error the connection reports for a struck statement.
    static QSqlError error();
    static QString errorText();

private:
    static inline bool s_armed = false;
};

} // namespace db
