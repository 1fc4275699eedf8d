#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace admin {

// A database this program cannot upgrade: one made by a newer program.
class UpgradeRefused : public std::runtime_error
{
public:
    explicit UpgradeRefused(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The versions of the schema a database may hold, and the steps from each to the next.
//
// A database records its version in Sys_数据库版本表. One without that table was made by the
// old client or by an early build of this program: its version is told from what it holds,
// step by step, the first step whose objects are missing naming it. Every step makes its
// tables, columns, indexes and installation rows only where they are missing (or an index
// where it is defined otherwise), from the schema compiled into the program, so a step run
// twice changes nothing, and the whole upgrade runs in one transaction: a failure leaves the
// database as it was.
class SchemaUpgrade
{
public:
    struct Step
    {
        int version = 0;     // the database's version once the step has run
        QString description; // what it brings, as erp-admin lists it
    };

    // The version this program's schema is at: the last step's.
    static int programVersion();
    static QList<Step> steps();

    // The start's one read: the version the database records, nothing when it records none
    // (no version table, or an empty one). Throws db::Error when the read fails otherwise.
    static std::optional<int> recordedVersion(db::Connection& connection);
    // The version told from what the database holds (several catalogue reads).
    static int detectedVersion(db::Connection& connection);
    // The recorded version, or else the detected one.
    static int version(db::Connection& connection);

    // The steps an upgrade of this database would run, in order.
    static QList<Step> pending(db::Connection& connection);

    // Brings the database to the program's version in one transaction and records it;
    // returns the version it was at. Throws UpgradeRefused for a newer database, db::Error
    // when a statement fails (nothing stays written then).
    static int upgrade(db::Connection& connection);

    // Records the program's version: the setup of a new database calls it in its transaction.
    static void recordVersion(db::Connection& connection);

    // Whether the user number and password sign in as the login checks them and the user
    // holds the administrator's right to upgrade: the right of 数据库备份, since an upgrade
    // starts with the backup that window makes. Throws db::Error.
    static bool mayUpgrade(db::Connection& connection, const QString& user, const QString& password);

    // The function whose right lets a user upgrade.
    static QString administratorFunction() { return QStringLiteral("数据库备份"); }
};

} // namespace admin
