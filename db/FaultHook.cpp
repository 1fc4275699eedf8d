/*
 * Holds the armed strike, its target and the statements seen in file-level state shared by every
 * call. arm resets the count and the list, and strikes counts each statement before it decides.
 * disarm only clears the flag, so counted() and statements() stay readable after a run.
 */
#include "db/FaultHook.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace db {

namespace {

FaultHook::Strike g_strike = FaultHook::Strike::Count;
int g_at = 0;
int g_count = 0;
QStringList g_statements;
std::function<void()> g_action;

} // namespace

void FaultHook::arm(Strike strike, int at)
{
    g_strike = strike;
    g_at = at;
    g_count = 0;
    g_statements.clear();
    s_armed = true;
}

void FaultHook::disarm()
{
    s_armed = false;
}

void FaultHook::onStrike(std::function<void()> action)
{
    g_action = std::move(action);
}

int FaultHook::counted()
{
    return g_count;
}

QStringList FaultHook::statements()
{
    return g_statements;
}

bool FaultHook::strikes(const QString& statement)
{
    ++g_count;
    g_statements << statement;
    // The count starts at 1 with the first statement, so at = 0 never matches and only statement
    // number at is struck.
    if (g_strike == Strike::Count || g_count != g_at)
        return false;
    if (g_strike == Strike::Call) {
        if (g_action)
            g_action();
        return false;
    }
    if (g_strike == Strike::Kill) {
        // Whatever the process wrote itself is out before it goes; the database sees only a
        // connection that ends.
        std::fflush(nullptr);
        ::kill(::getpid(), SIGKILL);
    }
    // Only Fail gets here, since a killed process never returns; the caller then reports error().
    return true;
}

QString FaultHook::errorText()
{
    return QStringLiteral("通讯中断 (测试)");
}

QSqlError FaultHook::error()
{
    return QSqlError(errorText(), errorText(), QSqlError::StatementError);
}

} // namespace db
