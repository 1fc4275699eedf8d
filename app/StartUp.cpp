#include "app/StartUp.h"

#include "admin/BackupProgressDialog.h"
#include "admin/DatabaseBackup.h"
#include "admin/SchemaUpgrade.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/DiagnosticsLog.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace app {

namespace {

StartUp::ConnectDialogHook& connectDialogHook()
{
    static StartUp::ConnectDialogHook hook;
    return hook;
}

StartUp::UpgradeSignInHook& upgradeSignInHook()
{
    static StartUp::UpgradeSignInHook hook;
    return hook;
}

// The upgrade offer: its text, and an administrator's number and password.
std::optional<StartUp::UpgradeSignIn> upgradeSignInDialog(const QString& text)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("UpgradeDialog"));
    dialog.setWindowTitle(QStringLiteral("数据库升级"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* form = new QFormLayout;
    auto* user = new QLineEdit(&dialog);
    user->setObjectName(QStringLiteral("Edit1"));
    auto* password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("Edit3"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户编号"), user);
    form->addRow(QStringLiteral("用户密码"), password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("升级"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return StartUp::UpgradeSignIn{user->text(), password->text()};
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

void StartUp::setUpgradeSignIn(UpgradeSignInHook hook)
{
    upgradeSignInHook() = std::move(hook);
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
    // An embedded database the workstation may only read opens all the same, and every save
    // of the day would then fail: it is named now, before anybody signs in.
    if (m_config.backend == db::Backend::SQLite) {
        try {
            // SQLite lets a read-only connection begin; its first write is refused. This one
            // deletes nothing and is rolled back.
            connection.execNative(QStringLiteral("BEGIN IMMEDIATE"));
            try {
                connection.execNative(QStringLiteral("DELETE FROM Bas_机构信息表 WHERE 1=0"));
            } catch (const db::Error&) {
                connection.execNative(QStringLiteral("ROLLBACK"));
                throw;
            }
            connection.execNative(QStringLiteral("ROLLBACK"));
        } catch (const db::Error& e) {
            // A folder that may only be read refuses the log beside the file instead.
            const QFileInfo file(m_config.connectionSettings().sqliteFile());
            const bool folder = !QFileInfo(file.absolutePath()).isWritable();
            if (e.kind() == db::Error::Kind::ReadOnly || folder) {
                connection.close();
                core::showError(
                    QString(),
                    folder ? QStringLiteral(
                                 "数据库文件夹 %1 只能读不能写, 请系统管理员给本机写入的权限后再启动程序!")
                                 .arg(QDir::toNativeSeparators(file.absolutePath()))
                           : QStringLiteral(
                                 "数据库文件 %1 只能读不能写, 请系统管理员给本机写入的权限后再启动程序!")
                                 .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
                return Result::ReadOnly;
            }
        }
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
    if (const Result version = checkVersion(connection); version != Result::Ready) {
        connection.close();
        return version;
    }
    return Result::Ready;
}

// A database of the program's version costs the start one read. An older one is upgraded
// only by a user who holds the administrator's right, after a backup; until then, and on a
// newer one, nothing is written: a workstation of another release must not write rows the
// other schema does not expect.
StartUp::Result StartUp::checkVersion(db::Connection& connection)
{
    const int program = admin::SchemaUpgrade::programVersion();
    int version = 0;
    try {
        const std::optional<int> recorded = admin::SchemaUpgrade::recordedVersion(connection);
        if (recorded && *recorded == program)
            return Result::Ready;
        version = recorded ? *recorded : admin::SchemaUpgrade::detectedVersion(connection);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取数据库版本"));
        return Result::UpgradeFailed;
    }
    if (version > program) {
        core::showMessage(QStringLiteral("数据库的版本是 %1, 本程序只能使用版本 %2 的数据库: "
                                         "请安装与数据库版本相同的新程序后再运行!")
                              .arg(version)
                              .arg(program));
        return Result::DatabaseNewer;
    }
    if (version == program)
        return Result::Ready;

    const QString needed = QStringLiteral("数据库的版本是 %1, 本程序需要版本 %2 的数据库: "
                                          "请系统管理员先升级数据库, 然后再运行本程序!")
                               .arg(version)
                               .arg(program);
    const QString offer = QStringLiteral("数据库的版本是 %1, 本程序需要版本 %2 的数据库。\n"
                                         "系统管理员可以现在升级: 先备份数据库, 然后升级。\n"
                                         "请输入有数据库备份权限的用户编号和密码:")
                              .arg(version)
                              .arg(program);
    for (;;) {
        const std::optional<UpgradeSignIn> signIn = askUpgradeSignIn(offer);
        if (!signIn) {
            core::showMessage(needed);
            return Result::UpgradeNeeded;
        }
        try {
            if (admin::SchemaUpgrade::mayUpgrade(connection, signIn->user, signIn->password))
                break;
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("检查用户"));
            return Result::UpgradeFailed;
        }
        core::showMessage(QStringLiteral("用户编号或密码不对, 或该用户没有数据库备份的权限!"));
    }

    // The backup the backup window makes, in its folder, before anything changes.
    const QString folder = m_config.backupFolder.trimmed();
    const QString file =
        QDir(QDir(m_directory).absoluteFilePath(folder.isEmpty() ? QStringLiteral("Backup") : folder))
            .filePath(admin::DatabaseBackup::fileName(core::Clock::today()));
    try {
        admin::BackupProgressDialog dialog(QStringLiteral("正在备份数据库, 请稍候..."));
        dialog.show();
        admin::DatabaseBackup::backUp(connection, file, dialog.progress());
    } catch (const admin::BackupError& e) {
        core::showError(QString(), e.message() + QStringLiteral("\n数据库没有升级。"));
        return Result::UpgradeFailed;
    }
    try {
        admin::SchemaUpgrade::upgrade(connection);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("升级数据库 (数据库保持原样)"));
        return Result::UpgradeFailed;
    } catch (const admin::UpgradeRefused& e) {
        core::showError(QString(), e.message());
        return Result::UpgradeFailed;
    }
    core::showMessage(QStringLiteral("数据库已经从版本 %1 升级到版本 %2。升级前的备份: %3")
                          .arg(version)
                          .arg(program)
                          .arg(QDir::toNativeSeparators(file)));
    return Result::Ready;
}

std::optional<StartUp::UpgradeSignIn> StartUp::askUpgradeSignIn(const QString& text)
{
    const UpgradeSignInHook& hook = upgradeSignInHook();
    return hook ? hook(text) : upgradeSignInDialog(text);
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
