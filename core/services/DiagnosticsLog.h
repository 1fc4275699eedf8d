#pragma once

#include <QString>

namespace db {
class Error;
}

namespace core {

// The file where a database error leaves what the user must not see in a box: the time,
// the signed-in user, what was being done, the server's whole text, the statement and its
// values. It lies in the program's data folder (Data beside the program), readable by its
// owner and the workstation group only, and it is rotated by size: diagnostics.log, then
// diagnostics.1.log ... the oldest kept, so that a workstation running for years keeps a
// bounded few megabytes.
class DiagnosticsLog
{
public:
    // The folder the log is written to; set at start-up. Until then the Data folder beside
    // the program.
    static void setFolder(const QString& folder);
    static QString folder();
    // The file the next entry goes to.
    static QString path();
    // How large the file may grow before it is rotated, and how many older files are kept.
    static void setLimits(qint64 maxBytes, int olderFiles);
    static void resetLimits();

    // Appends one entry; false when the file could not be written (the caller then says so
    // instead of naming a log that does not hold the entry).
    static bool write(const QString& doing, const db::Error& error);
};

// A database error in the words a box shows it: what was being done ("保存入库单") and the
// server's message, never the statement or its values. Those are written to the diagnostics
// log here, and the text names the file. Every box, and every text handed on to a box, about
// a database error is made by this one function.
QString databaseErrorMessage(const db::Error& error, const QString& doing = QString());

} // namespace core
