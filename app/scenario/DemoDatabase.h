#pragma once

#include "db/ConnectionSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace scenario {

// The demo database: a small sign-and-print company with three months of work, made by the
// windows' own saves, day by day on the workstation clock, the same from the same seed.
class DemoDatabase
{
public:
    struct Options
    {
        quint32 seed = 20261213;
        QDate today;                                  // the last day of the period (default: the real today)
        int days = 91;                                // the period's length in days, ending on today
        std::function<void(const QString&)> progress; // a line per finished stage, if wanted
    };

    struct Summary
    {
        int documents = 0;
        QStringList skipped; // document kinds the run could not make, with the window's words
    };

    // Fills a database that DatabaseSetup::create has just made. Throws demo::StepFailed when a
    // window refuses what the demo enters, db::Error when the database fails. Needs a
    // QApplication (the windows are shown offscreen).
    static Summary fill(const db::ConnectionSettings& settings, const Options& options);
};

} // namespace scenario
