#pragma once

#include "db/ConnectionSettings.h"

#include <QString>
#include <stdexcept>

namespace db {
class Connection;
}

namespace admin {

// A database that already holds tables: setup never touches it.
class SetupRefused : public std::runtime_error
{
public:
    explicit SetupRefused(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Makes a new database ready for its first login: the schema, the installation data, the
// first organisation (18, which can never be deleted) with its business-process control row
// and starting dictionary, and the first administrator (180001) holding every right of every
// function.
class DatabaseSetup
{
public:
    struct Options
    {
        QString organisationName = QStringLiteral("总部");
        QString administratorName = QStringLiteral("系统管理员");
        // The README names this first password and asks to change it at once.
        QString password = QStringLiteral("180001");
    };

    static constexpr const char* kOrganisation = "18";
    static constexpr const char* kAdministrator = "180001";

    // Everything in one transaction. Throws SetupRefused, before writing anything, when the
    // database holds tables; db::Error when a statement fails (nothing stays written).
    static void setUp(db::Connection& connection, const Options& options);

    // Opens (creating if needed) the database of the settings and sets it up.
    static void create(db::ConnectionSettings settings, const Options& options);

    // The blank database that a fresh installation restores (Data/Data.BAK): an embedded
    // database file set up with these options. An existing file is not replaced; returns
    // false then.
    static bool writeBlankBackup(const QString& path, const Options& options);

    // The embedded database on the first start of the program: created with the default
    // options when its file does not exist. Returns true when it was created.
    static bool createEmbeddedIfMissing(const db::ConnectionSettings& settings);

    // Where the blank backup lives: Data/Data.BAK beside the executable.
    static QString defaultBackupPath();
};

} // namespace admin
