#pragma once

#include "db/ConnectionSettings.h"

#include <QString>

namespace app {

// Database.bin beside the executable: a Windows INI file with one key per section. It is read
// the way the Windows profile functions read it (section and key names in any case, the first
// occurrence wins, the value as written, with no escape characters, so "HOST\INSTANCE" stays
// as it is), and written back by changing only the lines concerned. Files written by older
// workstations are in the GBK code page; a file that is not valid UTF-8 is read, and written
// back, as GBK.
class ConfigFile
{
public:
    static QString defaultImeName() { return QStringLiteral("极品五笔输入法5.0"); }

    explicit ConfigFile(QString path);

    // Reads the file. A missing file or key leaves the default of that value; returns false when
    // the file exists but cannot be read (every value then keeps its default).
    bool load();

    // Writes the connection answer of the connect dialog into [Server] Server, [User] User and
    // [Password] PWD; every other line stays as it was. Creates the file when it is missing.
    // Returns false when the file cannot be written.
    bool writeConnection(const QString& server, const QString& user, const QString& password);

    // Replaces or adds one key; the other lines stay as they were.
    bool write(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return m_path; }
    bool exists() const;

    QString imeName = defaultImeName();           // [DefaultIME] IMEName
    QString imageFolder = QStringLiteral("View"); // [Image] PathName
    QString server = QStringLiteral("(local)");   // [Server] Server
    QString user = QStringLiteral("sa");          // [User] User
    QString password;                             // [Password] PWD, plain text
    QString databaseName;                         // [DBName] DBName
    // [Backend] Backend: absent means SQL Server, what every existing site runs. A name we do
    // not know is kept in backendText and also taken as SQL Server.
    db::Backend backend = db::Backend::SqlServer;
    QString backendText;
    QString helpAddress; // [Help] WebAddress: the page that 在线帮助 opens
    // [Backup] Backup: where 数据库备份 writes; empty: Backup beside the program
    QString backupFolder;

    db::ConnectionSettings connectionSettings() const;

    // The value of a key in INI text, as the Windows profile functions return it.
    static bool lookUp(const QString& text, const QString& section, const QString& key, QString* value);
    // The INI text with the key set to the value.
    static QString withValue(const QString& text, const QString& section, const QString& key,
                             const QString& value);

private:
    QString readText(bool* ok);

    QString m_path;
    bool m_gbk = false;
    QString m_lineEnd = QStringLiteral("\r\n");
};

} // namespace app
