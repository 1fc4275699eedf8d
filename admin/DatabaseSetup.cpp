/*
 * Makes a new database ready for first use, and the blank backup and the first embedded database
 * from it. setUp refuses any database that already has tables; otherwise, inside one transaction,
 * it creates the schema, installs the standard data, records the schema version, and writes the
 * first organisation, its administrator and that administrator's rights. create opens the
 * connection with creation allowed and then calls setUp. writeBlankBackup and
 * createEmbeddedIfMissing both build a SQLite file through create somewhere else first, then copy
 * or rename it to the destination, so a failed setup leaves nothing at the destination path.
 */
#include "admin/DatabaseSetup.h"

#include "admin/SchemaUpgrade.h"
#include "core/services/Organisations.h"
#include "core/services/ScrambleText.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace admin {

// what() holds the UTF-8 conversion of the text; message() returns the QString as it was given.
SetupRefused::SetupRefused(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

// The catalogue rows that are granted: those no row names as its parent. A name that stands
// in two menus (生产单查询, 交货提醒) is one right.
QStringList grantableFunctions(db::Connection& connection)
{
    // Every catalogue row is read in number order, so the granted names keep the catalogue's
    // order.
    const db::RowSet rows = connection.query(
        QStringLiteral("Select 功能编号, 父功能号, 功能名称 From Sys_系统功能表 Order By 功能编号"));
    // A row whose 父功能号 equals its own 功能编号 names itself as parent and is not counted as a parent,
    // so such a row is still granted when nothing else points to it.
    QSet<QString> parents;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.field(r, QStringLiteral("功能编号")).asString() !=
            rows.field(r, QStringLiteral("父功能号")).asString())
            parents.insert(rows.field(r, QStringLiteral("父功能号")).asString());
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString number = rows.field(r, QStringLiteral("功能编号")).asString();
        const QString name = rows.field(r, QStringLiteral("功能名称")).asString();
        // Only leaves are kept, and each name is kept once. Two leaf rows both called 交货提醒 under
        // different menus give one entry, and so one row in Sys_用户权限表.
        if (!parents.contains(number) && !names.contains(name))
            names << name;
    }
    return names;
}

} // namespace

void DatabaseSetup::setUp(db::Connection& connection, const Options& options)
{
    // The check runs before the transaction is opened, so a refused database receives no statement
    // that writes.
    const QStringList existing = connection.tables();
    if (!existing.isEmpty())
        throw SetupRefused(
            QStringLiteral(
                "数据库中已经有 %1 个数据表(例如 %2), 不能在它上面安装新数据库; 数据库没有任何改动.")
                .arg(existing.size())
                .arg(existing.first()));

    const QString organisation = QString::fromLatin1(kOrganisation);
    const QString administrator = QString::fromLatin1(kAdministrator);
    const db::Schema& schema = db::Schema::standard();

    // Every write below runs inside this transaction. A throw from any step skips commit() at the
    // end.
    db::Transaction transaction(connection);
    schema.createTables(connection);
    schema.installData(connection);
    // The version is recorded in the same transaction as the schema it describes.
    SchemaUpgrade::recordVersion(connection);
    connection.insert(QStringLiteral("Bas_机构信息表"),
                      {{QStringLiteral("机构编号"), organisation},
                       {QStringLiteral("机构名称"), options.organisationName},
                       {QStringLiteral("联系电话"), QString()},
                       {QStringLiteral("投诉电话"), QString()}});
    core::addOrganisationRows(connection, organisation);
    connection.insert(QStringLiteral("Sys_用户信息表"),
                      {{QStringLiteral("用户编号"), administrator},
                       {QStringLiteral("机构编号"), organisation},
                       {QStringLiteral("用户姓名"), options.administratorName},
                       {QStringLiteral("用户密码"), core::scramblePassword(options.password)},
                       {QStringLiteral("生效标志"), 1}});
    // This must follow installData: grantableFunctions reads the catalogue that installData just
    // wrote. Each grant sets all six action flags to 1.
    for (const QString& function : grantableFunctions(connection))
        connection.insert(QStringLiteral("Sys_用户权限表"), {{QStringLiteral("用户编号"), administrator},
                                                             {QStringLiteral("功能名称"), function},
                                                             {QStringLiteral("新建"), 1},
                                                             {QStringLiteral("修改"), 1},
                                                             {QStringLiteral("删除"), 1},
                                                             {QStringLiteral("打印"), 1},
                                                             {QStringLiteral("导出"), 1},
                                                             {QStringLiteral("全查"), 1}});
    transaction.commit();
}

void DatabaseSetup::create(db::ConnectionSettings settings, const Options& options)
{
    // settings is taken by value, so the caller's copy keeps its own createIfMissing.
    settings.createIfMissing = true;
    // For SQLite, the folder of the file is made before the connection is opened.
    if (settings.backend == db::Backend::SQLite)
        QDir().mkpath(QFileInfo(settings.sqliteFile()).absolutePath());
    db::Connection connection;
    connection.open(settings);
    setUp(connection, options);
    connection.close();
}

bool DatabaseSetup::writeBlankBackup(const QString& path, const Options& options)
{
    // An existing file is left untouched and no database is built.
    if (QFileInfo::exists(path))
        return false;
    // QTemporaryDir removes its folder, and the database built in it, when dir goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder for the blank database");
    db::ConnectionSettings settings;
    settings.backend = db::Backend::SQLite;
    settings.database = dir.filePath(QStringLiteral("blank.db"));
    create(settings, options);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite an existing file. A file that appears at path after the check
    // above makes the copy fail, and the call throws.
    if (!QFile::copy(settings.database, path))
        throw std::runtime_error("cannot write " + path.toStdString());
    return true;
}

bool DatabaseSetup::createEmbeddedIfMissing(const db::ConnectionSettings& settings)
{
    // Only the embedded backend is handled. An existing file, whatever it holds, is left as it is.
    if (settings.backend != db::Backend::SQLite || QFileInfo::exists(settings.sqliteFile()))
        return false;
    QDir().mkpath(QFileInfo(settings.sqliteFile()).absolutePath());
    // Built beside the target and moved into place, so that a failed first start leaves no
    // half-made database for the next start to open.
    const QString target = settings.sqliteFile();
    const QString building = target + QStringLiteral(".new");
    // A .new file left by an earlier failed start is removed first. Otherwise create would open
    // it, find its tables and throw SetupRefused.
    QFile::remove(building);
    db::ConnectionSettings temporary = settings;
    temporary.database = building;
    try {
        create(temporary, Options());
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // The log of a database deleted under the target's name would be replayed into the new one.
    db::Connection::removeSqliteLog(target);
    // QFile::rename does not replace an existing file either, so a target that appeared in the
    // meantime stops the move. The built file is then removed.
    if (!QFile::rename(building, target)) {
        QFile::remove(building);
        throw std::runtime_error("cannot place the new database at " + target.toStdString());
    }
    return true;
}

QString DatabaseSetup::defaultBackupPath()
{
    // Without a QCoreApplication instance, the executable's folder cannot be asked for, so the
    // current directory is used instead.
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Data/Data.BAK"));
}

} // namespace admin
