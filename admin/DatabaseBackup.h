#pragma once

#include "db/ConnectionSettings.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace admin {

// Why a backup or a restore did not happen, in words the user is shown.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const QString& message, bool cancelled = false);
    const QString& message() const { return m_message; }
    bool cancelled() const { return m_cancelled; }

private:
    QString m_message;
    bool m_cancelled;
};

// What a backup file holds, told by its first bytes.
enum class BackupFileKind
{
    Missing,
    SQLite,     // an SQLite database file (the embedded database's backups, Data.BAK)
    PostgreSQL, // a pg_dump archive in its custom format
    Other,
};

// Backups of the database in use, whatever its name: a consistent copy taken while other
// workstations go on working, and the restore of such a copy into a new database at start-up.
// Neither backend keeps a map of the pages changed since the last full backup, so there is
// one kind of backup file: a complete copy.
class DatabaseBackup
{
public:
    // Called now and then while the work runs: the percentage done (-1 when unknown). False
    // cancels the work.
    using Progress = std::function<bool(int percent)>;

    // "Lumra_EAP_DB" + yyyyMMdd + ".Bak": one file per day, the same name on every workstation.
    static QString fileName(const QDate& day);

    // Writes a complete copy of the connection's database to target. The copy is written
    // beside it and renamed into place only once whole, so a failure, a cancel or a killed
    // program leaves the previous file as it was. Throws BackupError.
    static void backUp(db::Connection& connection, const QString& target, const Progress& progress = {});

    // Empties the transaction log and gives free space back (SQLite: a checkpoint that
    // truncates the write-ahead log, then VACUUM; PostgreSQL: VACUUM). Throws db::Error.
    static void clearLog(db::Connection& connection);

    static BackupFileKind fileKind(const QString& path);
    // Refuses (BackupError) a file that is no backup of the backend's kind.
    static void checkRestorable(const QString& path, db::Backend backend);

    // PostgreSQL: restores a pg_dump archive into a new database of the name given, connecting
    // to the server with the login of server (any database of it). An existing database of that
    // name is refused, never overwritten; a restore that fails leaves no database behind.
    // Throws BackupError.
    static void restorePostgres(const db::ConnectionSettings& server, const QString& database,
                                const QString& path, const Progress& progress = {});

    // The client program of the name (pg_dump, pg_restore) not older than the server's major
    // version: found on the PATH or among the installed PostgreSQL versions. Throws
    // BackupError when there is none or only an older one.
    static QString postgresTool(const QString& name, int serverMajor);
};

} // namespace admin
