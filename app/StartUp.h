#pragma once

#include "app/ConfigFile.h"
#include "app/ConnectDialog.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace app {

// The main window's start-up: Database.bin, the connection, the server-date check, and when
// the database cannot be reached the connection fallback (connect dialog, settings written
// back, restore from a backup file), after which the program ends. It shows only messages,
// so it runs without a window.
class StartUp
{
public:
    enum class Result
    {
        Ready,            // connected, dates agree: go on to the login
        DateDiffers,      // the workstation's date is not the server's (or none could be read)
        ServerDateFailed, // the date statement failed (for instance a database without tables)
        ConnectCancelled, // fallback: the connect dialog was cancelled
        SettingsNotSaved, // fallback: Database.bin could not be written
        NoBackupChosen,   // fallback: settings written, no backup file chosen
        Restored,         // fallback: backup restored, start again
        RestoreFailed,    // fallback: the restore was refused or failed
        DatabaseNewer,    // the database was upgraded by a newer program: nothing is written
        UpgradeNeeded,    // the database is older and nobody upgraded it: nothing is written
        UpgradeFailed,    // the backup or the upgrade failed: the database is as it was
        ReadOnly,         // the embedded database's file or folder may only be read
    };

    // Who upgrades an older database: an administrator's user number and password.
    struct UpgradeSignIn
    {
        QString user;
        QString password;
    };
    // Shown the offer's text; nothing when the user declines.
    using UpgradeSignInHook = std::function<std::optional<UpgradeSignIn>(const QString& text)>;

    using ConnectDialogHook = std::function<std::optional<ConnectAnswer>(const ConnectAnswer& current)>;

    // programDirectory: where Database.bin, Images and Data are; the executable's folder.
    explicit StartUp(QString programDirectory);

    Result run(db::Connection& connection);

    const ConfigFile& config() const { return m_config; }
    // The background picture: Images/<PathName>/23.jpg beside the executable.
    QString picturePath() const;
    // Why the connection failed, for the program's diagnostics.
    const QString& connectionError() const { return m_connectionError; }

    // The connect dialog is a window of its own; tests put their answers in its place.
    // An empty hook restores the dialog.
    static void setConnectDialog(ConnectDialogHook hook);
    // The same for the upgrade offer's sign-in.
    static void setUpgradeSignIn(UpgradeSignInHook hook);

private:
    Result fallback();
    Result checkVersion(db::Connection& connection);
    std::optional<UpgradeSignIn> askUpgradeSignIn(const QString& text);
    Result restore(const QString& backupFile, const ConnectAnswer& login);
    std::optional<ConnectAnswer> askConnection();

    QString m_directory;
    ConfigFile m_config;
    QString m_connectionError;
};

} // namespace app
