// erp-admin: sets up a new database for an installation.

#include "admin/DatabaseBackup.h"
#include "admin/DatabaseCheck.h"
#include "admin/DatabaseCopy.h"
#include "admin/DatabaseSetup.h"
#include "admin/MasterDataImport.h"
#include "admin/SchemaUpgrade.h"
#include "app/scenario/DemoDatabase.h"
#include "core/services/Clock.h"
#include "core/services/Refusal.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstring>
#include <memory>

namespace {

// Prints the message to stderr after the program's name and returns exit status 1, so every
// command can end with "return fail(...)".
int fail(const QString& message)
{
    QTextStream(stderr) << "erp-admin: " << message << Qt::endl;
    return 1;
}

// The database named by --sqlite FILE, or --postgresql with --host, --port, --user,
// --db-password and --database (or --backend NAME), as create takes them.
bool namedDatabase(const QCommandLineParser& parser, db::ConnectionSettings* settings, QString* error)
{
    // Both helpers take the plain option name and look it up in the parser, so the checks below
    // read like the command line itself.
    const auto option = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
    const auto isSet = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    bool useSqlite = isSet("sqlite");
    bool usePostgres = isSet("postgresql");
    // --backend only adds to the two flags. "--backend SQLite --postgresql" sets both, and the
    // check below then refuses them. SQL Server is a known backend name but is refused here.
    if (isSet("backend")) {
        db::Backend named;
        if (!db::backendFromName(option("backend"), &named) || named == db::Backend::SqlServer) {
            *error = QStringLiteral("--backend is SQLite or PostgreSQL");
            return false;
        }
        (named == db::Backend::SQLite ? useSqlite : usePostgres) = true;
    }
    // Equal means that neither backend or both were asked for. For example, "--sqlite a.db
    // --postgresql" makes both true and is refused.
    if (useSqlite == usePostgres) {
        *error = QStringLiteral("give either --sqlite FILE or --postgresql (or --backend NAME)");
        return false;
    }
    if (useSqlite) {
        settings->backend = db::Backend::SQLite;
        // --sqlite FILE wins over --database. With "--backend SQLite" alone, the file name comes
        // from --database.
        settings->database = isSet("sqlite") ? option("sqlite") : option("database");
    } else {
        settings->backend = db::Backend::PostgreSQL;
        settings->server = option("host");
        // The port is joined to the host as "host:port": --host db1 --port 5433 gives "db1:5433".
        // Without --port the server is the host alone.
        if (isSet("port"))
            settings->server += u':' + option("port");
        settings->login = option("user");
        settings->password = option("db-password");
        settings->database = option("database");
    }
    // One check serves both backends: an empty file name, or a server database with no --database.
    if (settings->database.isEmpty()) {
        *error = QStringLiteral("name the database (--sqlite FILE or --database NAME)");
        return false;
    }
    return true;
}

// Opens the existing database the options name: an embedded file must be there already.
bool openNamedDatabase(const QCommandLineParser& parser, db::Connection& connection, QString* error)
{
    db::ConnectionSettings settings;
    if (!namedDatabase(parser, &settings, error))
        return false;
    // Only the embedded backend is checked before opening. A server database is not looked for
    // here.
    if (settings.backend == db::Backend::SQLite && !QFileInfo::exists(settings.sqliteFile())) {
        *error = QStringLiteral("no database file %1").arg(settings.sqliteFile());
        return false;
    }
    // The open's own outcome is not turned into error. Every command runs inside main's try, so
    // whatever open raises reaches main's catch clauses.
    connection.open(settings);
    return true;
}

// The consistency check of a database: one line per finding and status 1, or "一致" and 0.
int reportCheck(db::Connection& connection)
{
    // Each finding prints one line, and its line() gives the text.
    const QList<admin::Finding> findings = admin::DatabaseCheck::run(connection);
    QTextStream out(stdout);
    for (const admin::Finding& finding : findings)
        out << finding.line() << Qt::endl;
    if (findings.isEmpty())
        out << QStringLiteral("一致") << Qt::endl;
    // The status is 0 only when the check found nothing, so scripts can test the exit code alone.
    return findings.isEmpty() ? 0 : 1;
}

int checkDatabase(const QCommandLineParser& parser)
{
    db::Connection connection;
    QString error;
    if (!openNamedDatabase(parser, connection, &error))
        return fail(error);
    // The stored schema version and the program's are compared only to choose the hint. For
    // example, database 5 and program 7 prints the upgrade hint, and database 8 prints "newer than
    // this program".
    const int version = admin::SchemaUpgrade::version(connection);
    const int program = admin::SchemaUpgrade::programVersion();
    QTextStream(stdout) << QStringLiteral("数据库版本 %1 (本程序: %2)%3")
                               .arg(version)
                               .arg(program)
                               .arg(version < program   ? QStringLiteral(", 需要升级: erp-admin upgrade")
                                    : version > program ? QStringLiteral(", 比本程序新")
                                                        : QString())
                        << Qt::endl;
    // The check runs whatever the versions are, and the exit status is the check's, not the
    // comparison's.
    return reportCheck(connection);
}

// Brings the database the options name to the program's version, after a backup (the file
// --backup names, else the backup window's file of the day in Backup/ beside the program;
// none with --no-backup); --dry-run lists the steps and writes nothing.
int upgradeDatabase(const QCommandLineParser& parser)
{
    db::Connection connection;
    QString error;
    if (!openNamedDatabase(parser, connection, &error))
        return fail(error);
    QTextStream out(stdout);
    const int from = admin::SchemaUpgrade::version(connection);
    const int program = admin::SchemaUpgrade::programVersion();
    // A newer database is refused before any backup or write, so nothing about it changes.
    if (from > program)
        return fail(
            QStringLiteral("数据库的版本是 %1, 比本程序的版本 %2 新: 请使用新版本的程序, 数据库没有任何改动.")
                .arg(from)
                .arg(program));
    // Equal versions end the command here with status 0, and no backup file is made.
    if (from == program) {
        out << QStringLiteral("数据库已经是版本 %1, 不需要升级").arg(program) << Qt::endl;
        return 0;
    }
    // --dry-run is tested before the backup, so a dry run writes no backup file either.
    if (parser.isSet(QStringLiteral("dry-run"))) {
        out << QStringLiteral("数据库版本 %1, 升级到版本 %2 的步骤 (没有写入):").arg(from).arg(program)
            << Qt::endl;
        for (const admin::SchemaUpgrade::Step& step : admin::SchemaUpgrade::pending(connection))
            out << QStringLiteral("  %1: %2").arg(step.version).arg(step.description) << Qt::endl;
        return 0;
    }
    QString backup;
    // The backup comes first so the database is saved before any step runs. With --backup the path
    // is taken as given. Otherwise it is Backup/ under the program's folder plus the name
    // DatabaseBackup gives today's date. A BackupError from backUp reaches main's handler.
    if (!parser.isSet(QStringLiteral("no-backup"))) {
        backup = parser.isSet(QStringLiteral("backup"))
                     ? parser.value(QStringLiteral("backup"))
                     : QDir(QCoreApplication::applicationDirPath())
                           .filePath(QStringLiteral("Backup/") +
                                     admin::DatabaseBackup::fileName(QDate::currentDate()));
        admin::DatabaseBackup::backUp(connection, backup);
    }
    // Only db::Error is caught here, with the message that the database stays as it was. Any other
    // exception, such as UpgradeRefused, goes on to main.
    try {
        admin::SchemaUpgrade::upgrade(connection);
    } catch (const db::Error& e) {
        return fail(QStringLiteral("升级没有完成, 数据库保持原样: %1").arg(e.text()));
    }
    // The line is ended only after the optional backup note, so both print on one line.
    out << QStringLiteral("数据库已经从版本 %1 升级到版本 %2").arg(from).arg(program);
    if (!backup.isEmpty())
        out << QStringLiteral("; 升级前的备份: %1")
                   .arg(QDir::toNativeSeparators(QFileInfo(backup).absoluteFilePath()));
    out << Qt::endl;
    return 0;
}

// The embedded database (--sqlite FILE) into the new server database the PostgreSQL options
// name; then the check of the copy.
int copyDatabase(const QCommandLineParser& parser)
{
    // Only --sqlite and --database are required here. --host and --user are read as they are,
    // empty if not given, and --postgresql and --backend are not consulted.
    if (!parser.isSet(QStringLiteral("sqlite")) || !parser.isSet(QStringLiteral("database")))
        return fail(
            QStringLiteral("copy needs --sqlite FILE and the server's --host, --user and --database"));
    db::ConnectionSettings source;
    source.backend = db::Backend::SQLite;
    source.database = parser.value(QStringLiteral("sqlite"));
    // The source file must exist. The target is the server database named by the options.
    if (!QFileInfo::exists(source.sqliteFile()))
        return fail(QStringLiteral("no database file %1").arg(source.sqliteFile()));
    db::ConnectionSettings target;
    target.backend = db::Backend::PostgreSQL;
    target.server = parser.value(QStringLiteral("host"));
    if (parser.isSet(QStringLiteral("port")))
        target.server += u':' + parser.value(QStringLiteral("port"));
    target.login = parser.value(QStringLiteral("user"));
    target.password = parser.value(QStringLiteral("db-password"));
    target.database = parser.value(QStringLiteral("database"));

    QTextStream out(stdout);
    // Both connections are opened before copying. The lambda passes each progress line from the
    // copy to stdout as it comes.
    db::Connection from;
    from.open(source);
    db::Connection to;
    to.open(target);
    const QList<admin::DatabaseCopy::Table> tables =
        admin::DatabaseCopy::copy(from, to, [&out](const QString& line) { out << line << Qt::endl; });
    // The rows of all tables are summed in 64 bits for the closing line.
    qint64 rows = 0;
    for (const admin::DatabaseCopy::Table& table : tables)
        rows += table.rows;
    out << QStringLiteral("复制完成: %1 个数据表, %2 行").arg(tables.size()).arg(rows) << Qt::endl;
    // The check runs on the copy, not on the source, and its exit status becomes the command's.
    return reportCheck(to);
}

// Master data from a CSV file or a workbook: the preview's errors and nothing written, or every row.
int importMasterData(const QCommandLineParser& parser)
{
    // The positional arguments are the command itself, the kind and the file, so exactly three are
    // accepted. For example, "import clients c.csv" gives args.at(1) "clients".
    const QStringList args = parser.positionalArguments();
    admin::ImportKind kind;
    if (args.size() != 3 || !admin::importKindFromName(args.at(1), &kind))
        return fail(QStringLiteral("import materials|clients|providers FILE.csv|FILE.xlsx"));
    db::Connection connection;
    QString error;
    if (!openNamedDatabase(parser, connection, &error))
        return fail(error);
    // Without --as-user the records are entered as the administrator that DatabaseSetup creates.
    const QString user = parser.isSet(QStringLiteral("as-user"))
                             ? parser.value(QStringLiteral("as-user"))
                             : QString::fromLatin1(admin::DatabaseSetup::kAdministrator);
    // The user must exist in Sys_用户信息表. Its name is needed for the sign-in below.
    const db::RowSet users =
        connection.query(QStringLiteral("SELECT 用户姓名 FROM Sys_用户信息表 WHERE 用户编号 = ?"), {user});
    if (users.isEmpty())
        return fail(QStringLiteral("no user %1").arg(user));
    // The import runs as a signed-in session. The organisation used for the preview and the write
    // is read back from that session after sign-in.
    core::Session::signIn(user, users.field(0, QStringLiteral("用户姓名")).asString(), core::Clock::today());
    const QString organisation = core::Session::current().organisation;

    const admin::ImportPreview preview =
        admin::MasterDataImport::previewFile(connection, kind, organisation, args.at(2));
    QTextStream out(stdout);
    // An unacceptable preview prints every error and writes nothing, with status 1. This is tested
    // before --dry-run, so a dry run also reports errors.
    if (!preview.acceptable()) {
        for (const QString& line : preview.errors())
            out << line << Qt::endl;
        out << QStringLiteral("没有导入任何记录") << Qt::endl;
        return 1;
    }
    // A dry run reaches here only with an acceptable file and reports how many rows it would
    // write.
    if (parser.isSet(QStringLiteral("dry-run"))) {
        out << QStringLiteral("可以导入 %1 条记录 (没有写入)").arg(preview.rows.size()) << Qt::endl;
        return 0;
    }
    QString logError;
    // A non-empty logError means that only the operation log entry failed. The records were
    // written, so it is a warning on stderr and the status stays 0.
    const QStringList numbers = admin::MasterDataImport::write(connection, preview, &logError);
    if (!logError.isEmpty())
        QTextStream(stderr) << QStringLiteral("操作流水没有写入: ") << logError << Qt::endl;
    // The numbers given to the records are reported as the first and last of the list write
    // returns.
    out << QStringLiteral("导入 %1 条记录, 编号 %2 至 %3")
               .arg(numbers.size())
               .arg(numbers.first(), numbers.last())
        << Qt::endl;
    return 0;
}

} // namespace

// Only the first argument that does not start with "-" is taken as the command, and the scan stops
// there. The widget setup below depends on that command being "demo".
int main(int argc, char* argv[])
{
    // The demo enters its company through the windows, shown offscreen unless a display is
    // asked for; the other commands need no widgets.
    bool demo = false;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') {
            demo = std::strcmp(argv[i], "demo") == 0;
            break;
        }
    // An existing QT_QPA_PLATFORM is left as it is, so setting it shows the demo's windows on a
    // display.
    if (demo && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says so for every window raised or sized; nothing to act on.
    if (demo)
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Only messages starting with that text are dropped. Every other message is formatted
            // as Qt would format it and written to stderr.
            if (text.startsWith(QLatin1String("This plugin does not support")))
                return;
            QTextStream(stderr) << qFormatLogMessage(type, context, text) << Qt::endl;
        });
    // Only the demo gets a QApplication, because it uses widgets. The unique_ptr owns the
    // application until main returns.
    std::unique_ptr<QCoreApplication> application(demo ? new QApplication(argc, argv)
                                                       : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("erp-admin"));

    // The description lists create, demo, blank-backup and upgrade. Check, copy and import are
    // described with the command argument below.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a new database: tables, views, installation data, organisation 18 and the first "
        "administrator 180001 with every right. A database that already holds tables is refused "
        "and left as it is.\n\n"
        "  erp-admin create --sqlite FILE          (or --backend SQLite --database FILE)\n"
        "  erp-admin create --postgresql --host HOST [--port PORT] --user USER [--db-password PW] --database "
        "NAME\n"
        "  erp-admin demo ...                 (the options of create, and --seed N, --today YYYY-MM-DD,\n"
        "                                      --days N): create, then fill with the demo company\n"
        "  erp-admin blank-backup [FILE]      (default Data/Data.BAK beside the program)\n"
        "  erp-admin upgrade ...              (the options of create, and --dry-run, --backup FILE,\n"
        "                                      --no-backup): back up, then bring the schema to this\n"
        "                                      program's version"));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral(
            "create, blank-backup, upgrade, check (the schema version and the consistency check of the "
            "database the options name: one line "
            "per finding, exit status 1 when there is any), copy (erp-admin copy --sqlite FILE --postgresql "
            "--host ... --database NAME: the embedded database into a new, empty server database) or import "
            "(erp-admin import materials|clients|providers FILE.csv|FILE.xlsx [--dry-run] [--as-user 180001] "
            "with the database options)"));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("Embedded database file."),
                                    QStringLiteral("file"));
    const QCommandLineOption backendName(QStringLiteral("backend"), QStringLiteral("SQLite or PostgreSQL."),
                                         QStringLiteral("name"));
    const QCommandLineOption postgresql(QStringLiteral("postgresql"),
                                        QStringLiteral("Create on a PostgreSQL server."));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host or socket folder."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port."),
                                  QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL login."),
                                  QStringLiteral("user"));
    const QCommandLineOption dbPassword(QStringLiteral("db-password"), QStringLiteral("PostgreSQL password."),
                                        QStringLiteral("password"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("PostgreSQL database (it must exist and be empty)."),
                                      QStringLiteral("name"));
    const QCommandLineOption adminPassword(QStringLiteral("admin-password"),
                                           QStringLiteral("First password of user 180001 (default 180001)."),
                                           QStringLiteral("password"));
    const QCommandLineOption orgName(QStringLiteral("organisation-name"),
                                     QStringLiteral("Name of organisation 18."), QStringLiteral("name"));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        QStringLiteral("create: also write the blank backup to this file (default Data/Data.BAK beside the "
                       "program); upgrade: the backup made first (default Backup/Lumra_EAP_DByyyyMMdd.Bak "
                       "beside the program)."),
        QStringLiteral("file"));
    const QCommandLineOption noBackup(
        QStringLiteral("no-backup"),
        QStringLiteral("Do not write the blank backup (upgrade: no backup first)."));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("demo: the seed of the demo's choices (default 20261213)."),
                                  QStringLiteral("n"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("demo: the last day of the demo period (default today)."),
                                   QStringLiteral("yyyy-mm-dd"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("demo: the length of the demo period in days (default 91)."),
                                  QStringLiteral("n"));
    // All options are registered for every command. Each command reads only those it uses.
    parser.addOptions({sqlite, backendName, postgresql, host, port, user, dbPassword, database, adminPassword,
                       orgName, backup, noBackup, seed, today, days});
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        QStringLiteral(
            "import: check the file and write nothing; upgrade: list the steps and write nothing."));
    const QCommandLineOption asUser(
        QStringLiteral("as-user"),
        QStringLiteral("import: the user the records are entered as (default 180001); "
                       "the organisation is the first two digits."),
        QStringLiteral("user"));
    parser.addOptions({dryRun, asUser});
    // process handles --help and ends the program on an option it does not know.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // With no command, the help is shown and the program exits with status 2.
    if (args.isEmpty())
        parser.showHelp(2);

    // The administrator's password and the organisation name apply to create, demo and the blank
    // backup. Options not given keep the defaults of DatabaseSetup::Options.
    admin::DatabaseSetup::Options options;
    if (parser.isSet(adminPassword))
        options.password = parser.value(adminPassword);
    if (parser.isSet(orgName))
        options.organisationName = parser.value(orgName);

    // A false result from writeBlankBackup is reported as the file kept as it was, not as an
    // error.
    auto writeBackup = [&](const QString& path) {
        if (admin::DatabaseSetup::writeBlankBackup(path, options))
            QTextStream(stdout) << "Blank backup written: " << path << Qt::endl;
        else
            QTextStream(stdout) << "Blank backup kept as it was: " << path << Qt::endl;
    };

    try {
        const QString command = args.first();
        if (command == u"blank-backup") {
            // A second positional argument names the file, or the default path beside the program
            // is used.
            writeBackup(args.size() > 1 ? args.at(1) : admin::DatabaseSetup::defaultBackupPath());
            return 0;
        }
        if (command == u"check")
            return checkDatabase(parser);
        if (command == u"copy")
            return copyDatabase(parser);
        if (command == u"import")
            return importMasterData(parser);
        if (command == u"upgrade")
            return upgradeDatabase(parser);
        // After the other commands are dispatched, only create and demo go on to build a database.
        if (command != u"create" && command != u"demo")
            return fail(QStringLiteral("unknown command %1 (create, demo, upgrade, check or blank-backup)")
                            .arg(command));
        scenario::DemoDatabase::Options demoOptions;
        if (command == u"demo") {
            // ok starts true, so an absent --seed passes the test below. toUInt sets it false on
            // text that is not a whole number.
            bool ok = true;
            if (parser.isSet(seed))
                demoOptions.seed = parser.value(seed).toUInt(&ok);
            if (!ok)
                return fail(QStringLiteral("--seed is a whole number"));
            if (parser.isSet(today)) {
                demoOptions.today = QDate::fromString(parser.value(today), QStringLiteral("yyyy-MM-dd"));
                if (!demoOptions.today.isValid())
                    return fail(QStringLiteral("--today is a date YYYY-MM-DD"));
            }
            if (parser.isSet(days)) {
                demoOptions.days = parser.value(days).toInt(&ok);
                // ok is reused from the seed. The day count must parse and lie from 1 to 3660, so
                // "--days 0" is refused.
                if (!ok || demoOptions.days < 1 || demoOptions.days > 3660)
                    return fail(QStringLiteral("--days is a number of days from 1 to 3660"));
            }
            // Progress lines go only to the demo. Create leaves demoOptions unused.
            demoOptions.progress = [](const QString& line) { QTextStream(stdout) << line << Qt::endl; };
        }

        // The backend is chosen the way namedDatabase chooses it, but with create's own messages.
        // A server database must be named with --database explicitly.
        db::ConnectionSettings settings;
        bool useSqlite = parser.isSet(sqlite);
        bool usePostgres = parser.isSet(postgresql);
        if (parser.isSet(backendName)) {
            db::Backend named;
            if (!db::backendFromName(parser.value(backendName), &named) || named == db::Backend::SqlServer)
                return fail(QStringLiteral(
                    "--backend is SQLite or PostgreSQL (a SQL Server site runs db/schema/*.sql)"));
            (named == db::Backend::SQLite ? useSqlite : usePostgres) = true;
        }
        if (useSqlite == usePostgres)
            return fail(QStringLiteral("give either --sqlite FILE or --postgresql (or --backend NAME)"));
        if (useSqlite) {
            settings.backend = db::Backend::SQLite;
            settings.database = parser.isSet(sqlite) ? parser.value(sqlite) : parser.value(database);
            if (settings.database.isEmpty())
                return fail(
                    QStringLiteral("the embedded database needs a file (--sqlite FILE or --database FILE)"));
        } else {
            if (!parser.isSet(database))
                return fail(QStringLiteral("--postgresql needs --database"));
            settings.backend = db::Backend::PostgreSQL;
            settings.server = parser.value(host);
            if (parser.isSet(port))
                settings.server += u':' + parser.value(port);
            settings.login = parser.value(user);
            settings.password = parser.value(dbPassword);
            settings.database = parser.value(database);
        }
        // The database is created first. The demo then fills that same database through the same
        // settings.
        admin::DatabaseSetup::create(settings, options);
        if (command == u"demo") {
            const scenario::DemoDatabase::Summary summary =
                scenario::DemoDatabase::fill(settings, demoOptions);
            QTextStream(stdout) << "Demo company entered: " << summary.documents << " documents." << Qt::endl;
            // Each document the demo could not make is listed, and any of them makes the command
            // fail below.
            for (const QString& line : summary.skipped)
                QTextStream(stdout) << "  not made: " << line << Qt::endl;
            // The demo is only as good as its figures: the whole check runs on it at once.
            db::Connection connection;
            // The check uses a fresh connection to the database just filled.
            connection.open(settings);
            const QList<admin::Finding> findings = admin::DatabaseCheck::run(connection);
            for (const admin::Finding& f : findings)
                QTextStream(stdout) << "  check: " << f.line() << Qt::endl;
            QTextStream(stdout) << "Consistency check: " << findings.size() << " findings." << Qt::endl;
            // The created and filled database stays in place, but the status is 1. The blank
            // backup below is not written in this case.
            if (!findings.isEmpty() || !summary.skipped.isEmpty())
                return fail(QStringLiteral("the demo database is not as it should be (see above)"));
        }
        // The password is printed only when it is the default. A password given with
        // --admin-password is not echoed.
        QTextStream(stdout) << "Database created. First login: user 180001, password "
                            << (parser.isSet(adminPassword) ? QStringLiteral("(as given)") : options.password)
                            << "; change it after the first login." << Qt::endl;
        // After a successful create or demo, the blank backup is written unless --no-backup is
        // given.
        if (!parser.isSet(noBackup))
            writeBackup(parser.isSet(backup) ? parser.value(backup)
                                             : admin::DatabaseSetup::defaultBackupPath());
        return 0;
    } catch (const admin::SetupRefused& e) {
        return fail(e.message());
    } catch (const admin::UpgradeRefused& e) {
        return fail(e.message());
    } catch (const admin::BackupError& e) {
        // A BackupError gets the note that the database was not upgraded added to its message.
        return fail(e.message() + QStringLiteral(" 数据库没有升级."));
    } catch (const core::Refusal& e) {
        return fail(e.message());
    } catch (const db::Error& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
