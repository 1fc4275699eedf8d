/*
 * now() returns the fixed moment while it is valid, else the current system time.
 */
#include "core/services/Clock.h"

namespace core {

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime& moment)
{
    g_fixed = moment;
}

} // namespace core
