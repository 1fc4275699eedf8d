#include "app/StartUp.h"

#include "admin/BackupProgressDialog.h"
#include "admin/DatabaseBackup.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/DiagnosticsLog.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace app {

namespace {

StartUp::ConnectDialogHook& connectDialogHook()
{
    static StartUp::ConnectDialogHook hook;
    return hook;
}

// The server's own database that a restore runs in (MC1).
db::ConnectionSettings maintenanceSettings(db::Backend backend, const ConnectAnswer& login)
{
    db::ConnectionSettings s;
    s.backend = backend;
    s.server = login.server;
    s.login = login.user;
    s.password = login.password;
    s.database = backend == db::Backend::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("master");
    return s;
}

// Functions a window checks that were added to the catalogue after databases were already in
// use: number, parent, name, as the installation data holds them.
struct CatalogueRow
{
    const char* number;
    const char* parent;
    const char* name;
};
constexpr CatalogueRow kAddedFunctions[] = {
    {"808", "8", "备忘录信息管理"}, // the memo window's 删除
};

} // namespace

StartUp::StartUp(QString programDirectory)
    : m_directory(std::move(programDirectory)),
      m_config(QDir(m_directory).filePath(QStringLiteral("Database.bin")))
{
}

void StartUp::setConnectDialog(ConnectDialogHook hook)
{
    connectDialogHook() = std::move(hook);
}

QString StartUp::picturePath() const
{
    return QDir(m_directory)
        .filePath(QStringLiteral("Images/") + m_config.imageFolder + QStringLiteral("/23.jpg"));
}

StartUp::Result StartUp::run(db::Connection& connection)
{
    // The data folder is the one place beside the program that the workstation group may
    // write (the embedded database lives there): the diagnostics log goes there too.
    core::DiagnosticsLog::setFolder(QDir(m_directory).filePath(QStringLiteral("Data")));
    m_config.load();
    try {
        connection.open(m_config.connectionSettings());
    } catch (const db::Error& e) {
        m_connectionError = e.serverText();
        return fallback();
    }

    // The server's date is read through the organisation table: without an organisation there
    // is no date, and the start ends as if the dates differed.
    const QString dateMessage = QStringLiteral("您计算机的日期与服务不相同，请设置好你电脑的日期");
    db::RowSet rows;
    try {
        rows = connection.query(QStringLiteral("Select GetDate() AS 服务器日期 From Bas_机构信息表"));
    } catch (const db::Error& e) {
        connection.close();
        core::showDatabaseError(e, QStringLiteral("读取服务器日期"));
        return Result::ServerDateFailed;
    }
    // Only the days are compared; the times of the two clocks may differ.
    if (rows.isEmpty() || rows.field(0, QStringLiteral("服务器日期")).asDate() != core::Clock::today()) {
        connection.close();
        core::showMessage(dateMessage);
        return Result::DateDiffers;
    }
    completeCatalogue(connection);
    return Result::Ready;
}

void StartUp::completeCatalogue(db::Connection& connection)
{
    for (const CatalogueRow& row : kAddedFunctions) {
        const QString name = QString::fromUtf8(row.name);
        try {
            if (!connection
                     .query(QStringLiteral("Select 功能编号 From Sys_系统功能表 Where (功能名称=?)"), {name})
                     .isEmpty())
                continue;
            connection.insert(QStringLiteral("Sys_系统功能表"),
                              {{QStringLiteral("功能编号"), QString::fromUtf8(row.number)},
                               {QStringLiteral("父功能号"), QString::fromUtf8(row.parent)},
                               {QStringLiteral("功能名称"), name}});
        } catch (const db::Error& e) {
            // A login that may not write the catalogue, a number the site gave a row of its own,
            // or another workstation adding it at the same moment: the start goes on, and the
            // function is granted once a workstation has added it.
            qWarning("function catalogue not completed (%s): %s", row.name, qPrintable(e.text()));
        }
    }
}

std::optional<ConnectAnswer> StartUp::askConnection()
{
    ConnectAnswer current{m_config.server, m_config.user, m_config.password};
    for (;;) {
        const ConnectDialogHook& hook = connectDialogHook();
        std::optional<ConnectAnswer> answer = hook ? hook(current) : ConnectDialog::ask(current);
        if (!answer)
            return std::nullopt;
        // The embedded database has no server to log in to.
        if (m_config.backend == db::Backend::SQLite)
            return answer;
        try {
            db::Connection master;
            master.open(maintenanceSettings(m_config.backend, *answer));
            return answer;
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("连接数据库服务器"));
            current = *answer;
        }
    }
}

StartUp::Result StartUp::fallback()
{
    core::showMessage(QStringLiteral("数据库连接出错,请输入你的的服务器名称和密码!"));
    const std::optional<ConnectAnswer> login = askConnection();
    if (!login)
        return Result::ConnectCancelled;
    if (!m_config.writeConnection(login->server, login->user, login->password)) {
        core::showError(QString(), QStringLiteral("配置文件 %1 无法写入, 数据库连接设置没有保存!")
                                       .arg(QDir::toNativeSeparators(m_config.path())));
        return Result::SettingsNotSaved;
    }
    core::showMessage(QStringLiteral("请选择导入新空白数据库文件或备份数据库文件!"));
    const QString file = core::MessageService::instance().openFile(
        QStringLiteral("打开"), QDir(m_directory).filePath(QStringLiteral("Data")),
        QStringLiteral("数据库备份文件 (*.BAK *.bak)"), QStringLiteral("Data.BAK"));
    if (file.isEmpty())
        return Result::NoBackupChosen;
    return restore(file, *login);
}

StartUp::Result StartUp::restore(const QString& backupFile, const ConnectAnswer& login)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(backupFile).absoluteFilePath());
    try {
        // A backup of the other kind of database would be placed as a database that no program
        // can open, or handed to a server that cannot read it.
        admin::DatabaseBackup::checkRestorable(path, m_config.backend);
        if (m_config.backend == db::Backend::PostgreSQL) {
            // Into a new database of the configured name; an existing one is refused, as on
            // SQLite. The server cannot read a file of the workstation: the client programs
            // restore it.
            admin::BackupProgressDialog dialog(QStringLiteral("正在恢复数据库, 请稍候..."));
            dialog.show();
            db::ConnectionSettings server = maintenanceSettings(m_config.backend, login);
            admin::DatabaseBackup::restorePostgres(server, m_config.databaseName.trimmed(), path,
                                                   dialog.progress());
        } else if (m_config.backend == db::Backend::SQLite) {
            // Like a server restoring without REPLACE: a database that exists stays as it is.
            db::Connection::restoreSqliteFile(path, m_config.connectionSettings().sqliteFile());
        } else {
            // The name enters the statement as an identifier; anything but a plain name (an empty
            // one included) would restore somewhere else or break the statement.
            const QString name = m_config.databaseName.trimmed();
            static const QRegularExpression plainName(QStringLiteral("^\\w+$"),
                                                      QRegularExpression::UseUnicodePropertiesOption);
            if (!plainName.match(name).hasMatch()) {
                core::showError(QString(),
                                QStringLiteral("Database.bin 中的数据库名称 \"%1\" 不能用来恢复数据库, "
                                               "请在 [DBName] DBName 中写好数据库名称!")
                                    .arg(name));
                return Result::RestoreFailed;
            }
            db::Connection master;
            master.open(maintenanceSettings(m_config.backend, login));
            master.exec(QStringLiteral("RESTORE DATABASE ") + name + QStringLiteral("  FROM DISK = ") +
                        db::quote(path));
            master.close();
        }
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("恢复数据库"));
        return Result::RestoreFailed;
    } catch (const admin::BackupError& e) {
        core::showError(QString(), e.message());
        return Result::RestoreFailed;
    }
    core::showMessage(QStringLiteral("新数据库连接完成,请重新运行程序!"));
    return Result::Restored;
}

} // namespace app
