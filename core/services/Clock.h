#pragma once

#include <QDateTime>

namespace core {

// The workstation's date and time. Document dates and number prefixes come from here, so
// tests can set the day.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Fixes the clock at a moment (tests); an invalid value lets it run again.
    static void set(const QDateTime& moment);
    static void reset() { set(QDateTime()); }
};

} // namespace core
