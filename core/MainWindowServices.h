#pragma once

#include <QString>

namespace core {

// What the main window offers the function windows. The main window puts itself here when
// it is made; windows call through it and never reach for the main window itself.
class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;

    virtual void loadFavouriteButtons() = 0;
    virtual void refreshMemoList() = 0;
    virtual void clickMenuItemByCaption(const QString& caption) = 0;
    // The input method that Chinese text boxes ask for.
    virtual QString imeName() const = 0;
    // The folder of the executable, where Database.bin, Images and Data are.
    virtual QString programFolder() const;
    // Writes one key of Database.bin, leaving its other lines as they are; false when the
    // file cannot be written.
    virtual bool writeConfigValue(const QString& section, const QString& key, const QString& value);
    // Where the database backups go: the folder [Backup] Backup of Database.bin names
    // (relative to the program's folder), Backup beside the executable by default.
    virtual QString backupFolder() const;

    // Null while no main window exists (tests of a single window).
    static MainWindowServices* instance();
    static void install(MainWindowServices* services);
};

} // namespace core
