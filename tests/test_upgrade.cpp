// Databases made by earlier builds and by the old client, upgraded to the program's schema and
// compared with a database made fresh; an upgrade that fails anywhere leaves the database as it
// was; and the start-up on a database of another version.

#include "admin/DatabaseBackup.h"
#include "admin/SchemaUpgrade.h"
#include "app/StartUp.h"
#include "core/services/Clock.h"
#include "core/services/ScrambleText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/FaultHook.h"
#include "db/Quote.h"
#include "db/Schema.h"
#include "tests/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using admin::SchemaUpgrade;
using db::Backend;

// Throws on an unreadable file, so a missing fixture fails the test with its path instead of
// parsing an empty schema.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

QString historyDir()
{
    return QStringLiteral(ERP_TEST_DATA_DIR "/schema_history");
}

// A database as the schema source kept in the folder made it: its tables, indexes, views and
// installation rows.
void buildFromSource(db::Connection& c, const QString& folder)
{
    const QDir dir(folder);
    const db::Schema schema = db::Schema::parse(readFile(dir.filePath(QStringLiteral("schema.sql"))),
                                                readFile(dir.filePath(QStringLiteral("views.sql"))),
                                                readFile(dir.filePath(QStringLiteral("installdata.sql"))),
                                                readFile(dir.filePath(QStringLiteral("organisation.sql"))));
    // The old schema's hints are set while its tables and rows are made, then the standard hints
    // are restored so later statements on this connection use the program's own.
    c.dialect().setHints(schema.hints());
    schema.createTables(c);
    schema.installData(c);
    c.dialect().setHints(db::Schema::standard().hints());
}

// The reference database: the program's schema and installation rows, plus the version row that an
// upgrade records, since describe compares every row of every table.
void buildFresh(db::Connection& c)
{
    c.dialect().setHints(db::Schema::standard().hints());
    db::Schema::standard().createTables(c);
    db::Schema::standard().installData(c);
    SchemaUpgrade::recordVersion(c);
}

// NULL is spelled out so it differs from an empty string, and byte arrays become hex so binary
// cells compare as text: bytes 0x01 0xFF give "01ff".
QString cellText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// What the database holds, each entry named by its kind and object: the tables, the columns
// with their types, nullability and defaults, the indexes, views and triggers with their
// definitions, and every row of every table (the time of the version row left out).
using Description = QMap<QString, QString>;

// Builds one map entry per object, so two databases compare key by key. On SQLite, everything
// comes from sqlite_master. On the other backend, columns come from information_schema, and
// indexes and views come from pg_indexes and pg_views. Rows are added last for every table that
// was found.
Description describe(db::Connection& c)
{
    Description d;
    QStringList tables;
    if (c.backend() == Backend::SQLite) {
        const db::RowSet objects = c.queryNative(
            QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"));
        for (int r = 0; r < objects.rowCount(); ++r) {
            const QString type = objects.field(r, QStringLiteral("type")).asString();
            const QString name = objects.field(r, QStringLiteral("name")).asString();
            if (type == u"table") {
                tables << name;
                const db::RowSet cols = c.queryNative(QStringLiteral("PRAGMA table_info(%1)").arg(name));
                for (int i = 0; i < cols.rowCount(); ++i)
                    d[QStringLiteral("column %1.%2")
                          .arg(name, cols.field(i, QStringLiteral("name")).asString())] =
                        QStringList{cols.field(i, QStringLiteral("type")).asString(),
                                    cols.field(i, QStringLiteral("notnull")).asString(),
                                    cellText(cols.value(i, cols.columnIndex(QStringLiteral("dflt_value")))),
                                    cols.field(i, QStringLiteral("pk")).asString()}
                            .join(u'|');
            } else {
                // simplified() collapses whitespace, so the same definition written with other
                // line breaks or indentation still matches.
                d[type + u' ' + name] = objects.field(r, QStringLiteral("sql")).asString().simplified();
            }
        }
    } else {
        // Joining to BASE TABLE rows keeps the columns of views out, so views are described only
        // by their definition.
        const db::RowSet cols = c.queryNative(QStringLiteral(
            "SELECT c.table_name, c.column_name, c.data_type, c.character_maximum_length, c.is_nullable, "
            "c.column_default, c.is_identity FROM information_schema.columns c JOIN "
            "information_schema.tables t "
            "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
            "WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE'"));
        for (int i = 0; i < cols.rowCount(); ++i) {
            const QString table = cols.field(i, QStringLiteral("table_name")).asString();
            // The query returns one row per column, so a table name repeats; contains keeps each
            // table once in the list.
            if (!tables.contains(table))
                tables << table;
            QStringList parts;
            for (const char* f :
                 {"data_type", "character_maximum_length", "is_nullable", "column_default", "is_identity"})
                parts << cellText(cols.value(i, cols.columnIndex(QString::fromLatin1(f))));
            d[QStringLiteral("column %1.%2")
                  .arg(table, cols.field(i, QStringLiteral("column_name")).asString())] = parts.join(u'|');
        }
        const db::RowSet indexes = c.queryNative(
            QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"));
        for (int i = 0; i < indexes.rowCount(); ++i)
            d[QStringLiteral("index ") + indexes.field(i, QStringLiteral("indexname")).asString()] =
                indexes.field(i, QStringLiteral("indexdef")).asString();
        const db::RowSet views = c.queryNative(
            QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = current_schema()"));
        for (int i = 0; i < views.rowCount(); ++i)
            d[QStringLiteral("view ") + views.field(i, QStringLiteral("viewname")).asString()] =
                views.field(i, QStringLiteral("definition")).asString().simplified();
    }
    // The empty "table" entry makes a table without rows still count as present. The upgrade-time
    // column is dropped from each row, compared case-insensitively, because its value depends on
    // when the version was written.
    for (const QString& table : tables) {
        d[QStringLiteral("table ") + table] = QString();
        const db::RowSet rows = c.queryNative(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList lines;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells;
            for (int i = 0; i < rows.columnCount(); ++i)
                if (rows.columns().at(i).compare(QStringLiteral("升级时间"), Qt::CaseInsensitive) != 0)
                    cells << cellText(rows.value(r, i));
            lines << cells.join(u'|');
        }
        // Sorting removes row order, which can differ between a fresh build and an upgrade. A
        // table with rows A2 and A1 gives "A1|…\nA2|…" either way.
        lines.sort();
        d[QStringLiteral("rows ") + table] = lines.join(u'\n');
    }
    return d;
}

// The entries that differ, one line each, for a readable failure.
QStringList differences(const Description& expected, const Description& actual)
{
    // Walks the expected keys for missing or changed entries, then the actual keys for extra ones.
    // A changed entry lists only the lines one side lacks: want "A1|0","A2|1" against have
    // "A1|0","A2|2" reports "expected only: A2|1" and "actual only: A2|2".
    QStringList out;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            out << QStringLiteral("missing: ") + it.key();
        else if (actual.value(it.key()) != it.value()) {
            // Rows by the lines only one side holds.
            const QStringList want = it.value().split(u'\n');
            const QStringList have = actual.value(it.key()).split(u'\n');
            QStringList only;
            for (const QString& line : want)
                if (!have.contains(line))
                    only << QStringLiteral("  expected only: ") + line;
            for (const QString& line : have)
                if (!want.contains(line))
                    only << QStringLiteral("  actual only:   ") + line;
            out << QStringLiteral("differs: %1\n%2").arg(it.key(), only.join(u'\n'));
        }
    }
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            out << QStringLiteral("extra: ") + it.key();
    return out;
}

std::string lines(const QStringList& list)
{
    return list.join(u'\n').toStdString();
}

// A connection to a test database that may not exist yet (an empty embedded one is made).
std::unique_ptr<db::Connection> openNew(const test::TestDatabase& database)
{
    db::ConnectionSettings settings = database.settings();
    // The test databases start empty or absent, so the open has to create them.
    settings.createIfMissing = true;
    auto c = std::make_unique<db::Connection>();
    c->open(settings);
    return c;
}

// Runs once per backend (see ERP_ON_EVERY_BACKEND). freshDescription builds a separate empty
// database each time it is called, so the reference never shares state with the database under
// test.
class UpgradeTest : public test::DatabaseTest
{
protected:
    Description freshDescription()
    {
        test::TestDatabase fresh(backend(), test::TestDatabase::Content::Empty);
        auto c = openNew(fresh);
        buildFresh(*c);
        return describe(*c);
    }
};

// Each history folder gets its own empty database, so the map's string order doesn't matter. That
// order puts "10-969d80f" right after "1-871da43". Two folders are both expected at version 5.
TEST_P(UpgradeTest, everyEarlierSchemaUpgradesToTheFreshOne)
{
    // Each folder holds the schema source of one commit that changed it, and the old client's
    // (the first schema without any index of ours); the version each is told to be at.
    const QMap<QString, int> folders = {
        {QStringLiteral("0-old-client"), 0}, {QStringLiteral("1-871da43"), 1},
        {QStringLiteral("2-3b1ed8e"), 2},    {QStringLiteral("3-07a7aa2"), 3},
        {QStringLiteral("4-614c8a5"), 4},    {QStringLiteral("5-6cdcef6"), 5},
        {QStringLiteral("6-bfa9275"), 5},    {QStringLiteral("7-91c4085"), 6},
        {QStringLiteral("8-81787a3"), 7},    {QStringLiteral("9-f8e6b14"), 8},
        {QStringLiteral("10-969d80f"), 9},
    };
    // Adding a folder to the history directory without listing it here fails this count.
    ASSERT_EQ(QDir(historyDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), folders.size());
    const Description fresh = freshDescription();
    // The version is pinned, so raising the program's version fails here until a new history
    // folder is listed.
    ASSERT_EQ(SchemaUpgrade::programVersion(), 10);

    for (auto it = folders.begin(); it != folders.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        test::TestDatabase old(backend(), test::TestDatabase::Content::Empty);
        auto c = openNew(old);
        buildFromSource(*c, QDir(historyDir()).filePath(it.key()));
        // A database built from source has no recorded version, so version() must find the
        // folder's version from the schema itself.
        EXPECT_FALSE(SchemaUpgrade::recordedVersion(*c));
        EXPECT_EQ(SchemaUpgrade::version(*c), it.value());
        // Pending steps are the gap to the program: a database at version 4 has 10 − 4 = 6 steps
        // left.
        EXPECT_EQ(SchemaUpgrade::pending(*c).size(), SchemaUpgrade::programVersion() - it.value());

        // upgrade returns the version it started from, not the one it reached.
        EXPECT_EQ(SchemaUpgrade::upgrade(*c), it.value());
        EXPECT_EQ(SchemaUpgrade::recordedVersion(*c), SchemaUpgrade::programVersion());
        EXPECT_EQ(differences(fresh, describe(*c)), QStringList()) << lines(differences(fresh, describe(*c)));

        // Every step finds its work done and changes nothing when run again.
        if (it.value() == 0) {
            // Setting the version back to 0 on the old client's database makes every step run
            // again over finished work; the description must still equal the fresh one.
            c->exec(QStringLiteral("Update Sys_数据库版本表 Set 版本号='0'"));
            EXPECT_EQ(SchemaUpgrade::upgrade(*c), 0);
            EXPECT_EQ(differences(fresh, describe(*c)), QStringList());
        }
    }
}

TEST_P(UpgradeTest, aNewDatabaseIsAtTheProgramsVersionAndANewerOneIsRefused)
{
    test::TestDatabase fresh(backend(), test::TestDatabase::Content::Installed);
    auto c = fresh.connect();
    EXPECT_EQ(SchemaUpgrade::recordedVersion(*c), SchemaUpgrade::programVersion());
    EXPECT_EQ(SchemaUpgrade::detectedVersion(*c), SchemaUpgrade::programVersion());
    EXPECT_TRUE(SchemaUpgrade::pending(*c).isEmpty());

    // A version one above the program's must be refused, and the comparison of the whole
    // description, version row included, shows the refusal wrote nothing.
    c->exec(
        QStringLiteral("Update Sys_数据库版本表 Set 版本号='%1'").arg(SchemaUpgrade::programVersion() + 1));
    const Description before = describe(*c);
    EXPECT_THROW(SchemaUpgrade::upgrade(*c), admin::UpgradeRefused);
    EXPECT_EQ(differences(before, describe(*c)), QStringList());
}

// A column a release adds to a table that holds rows: the rows take its default, the column is
// defined as a new database defines it, and on SQLite a single-precision one is kept single.
TEST_P(UpgradeTest, anAddedColumnGivesTheRowsItsDefaultAndIsDefinedAsInANewDatabase)
{
    const QString before =
        QStringLiteral("CREATE TABLE T_升级表 (\n    编号 varchar(4) NOT NULL PRIMARY KEY\n)\nGO\n");
    const QString after =
        QStringLiteral("CREATE TABLE T_升级表 (\n    编号 varchar(4) NOT NULL PRIMARY KEY,\n"
                       "    数量 real NOT NULL DEFAULT (0),\n    标志 bit NOT NULL DEFAULT (1),\n"
                       "    进度 varchar(4) NULL DEFAULT ('没有')\n)\nGO\n");
    const db::Schema newer = db::Schema::parse(after);
    const db::SchemaTable& table = newer.tables().first();

    test::TestDatabase upgraded(backend(), test::TestDatabase::Content::Empty);
    auto c = openNew(upgraded);
    // The row A1 is inserted before the new columns exist, so it can only get their values from
    // the added columns' defaults.
    db::Schema::parse(before).createTables(*c);
    c->exec(QStringLiteral("INSERT INTO T_升级表 (编号) VALUES ('A1')"));
    {
        db::Transaction transaction(*c);
        // mid(1) skips 编号, which the old table already has; the statements for all three added
        // columns run inside one transaction.
        for (const db::SchemaColumn& column : table.columns.mid(1))
            for (const QString& statement : newer.addColumnStatements(backend(), table, column))
                c->execNative(statement);
        transaction.commit();
    }
    // With the newer schema's hints, 数量 is treated as real. On SQLite, 0.1 is then kept
    // single-precision and reads back as double(0.1f), about 0.10000000149, not 0.1.
    c->dialect().setHints(newer.hints());
    c->exec(QStringLiteral("INSERT INTO T_升级表 (编号, 数量) VALUES ('A2', 0.1)"));
    const db::RowSet rows =
        c->query(QStringLiteral("SELECT 编号, 数量, 标志, 进度 FROM T_升级表 ORDER BY 编号"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.field(0, QStringLiteral("数量")).asFloat(), 0.0);
    EXPECT_EQ(rows.field(0, QStringLiteral("标志")).asInteger(), 1);
    EXPECT_EQ(rows.field(0, QStringLiteral("进度")).asString(), QStringLiteral("没有"));
    EXPECT_EQ(rows.field(1, QStringLiteral("数量")).asFloat(), double(0.1f));

    // The same table is made directly from the newer schema and gets the same two inserts, so
    // definitions and rows can be compared entry by entry.
    test::TestDatabase fresh(backend(), test::TestDatabase::Content::Empty);
    auto f = openNew(fresh);
    newer.createTables(*f);
    f->exec(QStringLiteral("INSERT INTO T_升级表 (编号) VALUES ('A1')"));
    f->exec(QStringLiteral("INSERT INTO T_升级表 (编号, 数量) VALUES ('A2', 0.1)"));
    const Description expected = describe(*f);
    const Description actual = describe(*c);
    EXPECT_EQ(differences(expected, actual), QStringList()) << lines(differences(expected, actual));
}

// erp-admin on an embedded database of the old client: the dry run lists every step and writes
// nothing, the upgrade backs up first, and the check names the version.
TEST(ErpAdminUpgrade, listsTheStepsThenUpgradesAfterABackupAndTheCheckNamesTheVersion)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.db"));
    {
        db::ConnectionSettings s;
        s.backend = Backend::SQLite;
        s.database = file;
        s.createIfMissing = true;
        db::Connection c;
        c.open(s);
        buildFromSource(c, QDir(historyDir()).filePath(QStringLiteral("0-old-client")));
    }
    // Runs erp-admin with up to two minutes to finish and returns its stdout followed by its
    // stderr; the exit code goes through status.
    const auto run = [](const QStringList& args, int* status) {
        QProcess p;
        p.start(QStringLiteral(ERP_ADMIN_PATH), args);
        p.waitForFinished(120000);
        *status = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The file's bytes before the dry run, so the dry run can be shown to change none of them.
    const QByteArray before = original.readAll();
    original.close();

    int status = -1;
    QString out = run(
        {QStringLiteral("upgrade"), QStringLiteral("--sqlite"), file, QStringLiteral("--dry-run")}, &status);
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("数据库版本 0, 升级到版本 10 的步骤 (没有写入):")))
        << out.toStdString();
    // Every known step must appear in the dry run as "  version: description".
    for (const SchemaUpgrade::Step& step : SchemaUpgrade::steps())
        EXPECT_TRUE(out.contains(QStringLiteral("  %1: %2").arg(step.version).arg(step.description)));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the dry run wrote nothing";
    original.close();

    const QString backup = dir.filePath(QStringLiteral("before.Bak"));
    out =
        run({QStringLiteral("upgrade"), QStringLiteral("--sqlite"), file, QStringLiteral("--backup"), backup},
            &status);
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("数据库已经从版本 0 升级到版本 10"))) << out.toStdString();
    EXPECT_EQ(admin::DatabaseBackup::fileKind(backup), admin::BackupFileKind::SQLite);

    out = run({QStringLiteral("check"), QStringLiteral("--sqlite"), file}, &status);
    EXPECT_TRUE(out.startsWith(QStringLiteral("数据库版本 10 (本程序: 10)\n"))) << out.toStdString();
    // The backup still reports version 0, so it was taken before the upgrade wrote anything.
    out = run({QStringLiteral("check"), QStringLiteral("--sqlite"), backup}, &status);
    EXPECT_TRUE(out.startsWith(QStringLiteral("数据库版本 0 (本程序: 10), 需要升级: erp-admin upgrade\n")))
        << out.toStdString();
}

// Writes Database.bin for the database into the folder, as a workstation holds it.
void writeDatabaseBin(const QString& folder, const db::ConnectionSettings& s)
{
    // The ini-style sections the start-up reads: backend, server, user, password and database
    // name, taken from the connection settings.
    QFile file(QDir(folder).filePath(QStringLiteral("Database.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Backend]\nBackend=" + db::backendName(s.backend).toUtf8() +
               "\n[Server]\nServer=" + s.server.toUtf8() + "\n[User]\nUser=" + s.login.toUtf8() +
               "\n[Password]\nPWD=" + s.password.toUtf8() + "\n[DBName]\nDBName=" + s.database.toUtf8() +
               "\n");
}

// The start-up's answers to the upgrade offer, and the texts it was shown.
struct ScriptedSignIn
{
    // Installs a callback for the start-up's upgrade sign-in offer. Each call records the text
    // shown and takes the next scripted answer, or std::nullopt once the answers run out. The
    // destructor removes the callback, so the object must outlive the start-up run it scripts.
    QList<std::optional<app::StartUp::UpgradeSignIn>> answers;
    QStringList shown;

    ScriptedSignIn()
    {
        app::StartUp::setUpgradeSignIn([this](const QString& text) {
            shown << text;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        });
    }
    ~ScriptedSignIn() { app::StartUp::setUpgradeSignIn({}); }
};

TEST_P(UpgradeTest, aFailureAtAnyStatementLeavesTheDatabaseAsItWasAndStillRefused)
{
    test::TestDatabase old(backend(), test::TestDatabase::Content::Empty);
    auto c = openNew(old);
    buildFromSource(*c, QDir(historyDir()).filePath(QStringLiteral("0-old-client")));
    // Adds an organisation row that every failed upgrade must leave untouched.
    c->insert(QStringLiteral("Bas_机构信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                 {QStringLiteral("机构名称"), QStringLiteral("总部")}});
    QTemporaryDir dir;
    writeDatabaseBin(dir.path(), old.settings());
    const Description before = describe(*c);

    // With no scripted answers, the sign-in returns nullopt at once, so the start-up ends in
    // UpgradeNeeded. The lambda returns the messages shown.
    const auto startAsClerk = [&] {
        messages().clear();
        core::Clock::set(QDateTime::currentDateTime());
        ScriptedSignIn signIn;
        app::StartUp startUp(dir.path());
        db::Connection connection;
        EXPECT_EQ(startUp.run(connection), app::StartUp::Result::UpgradeNeeded);
        return messages().texts();
    };
    const QStringList refused = startAsClerk();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains(QStringLiteral("请系统管理员先升级数据库"))) << lines(refused);

    // The statements of a whole upgrade, counted on a copy of the database.
    QStringList statements;
    {
        // A separate database takes the counting run, so the database under test stays at version
        // 0.
        test::TestDatabase counting(backend(), test::TestDatabase::Content::Empty);
        auto other = openNew(counting);
        buildFromSource(*other, QDir(historyDir()).filePath(QStringLiteral("0-old-client")));
        // Count mode records each statement the upgrade sends instead of failing one.
        db::FaultHook::arm(db::FaultHook::Strike::Count);
        SchemaUpgrade::upgrade(*other);
        statements = db::FaultHook::statements();
        db::FaultHook::disarm();
    }
    ASSERT_GT(statements.size(), 100);

    // Every write fails once (of a run of index creations, the first and the last), and the
    // commit.
    const auto writes = [](const QString& s) {
        return !s.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) &&
               !s.startsWith(QStringLiteral("PRAGMA"), Qt::CaseInsensitive);
    };
    const auto createsIndex = [](const QString& s) { return s.startsWith(QStringLiteral("CREATE INDEX")); };
    QList<int> strikes;
    // An index creation whose nearest writes before and after are also index creations is skipped,
    // so of a run only the first and the last are struck. For writes A, I1, I2, I3, B, the strikes
    // are A, I1, I3 and B. Positions are stored from 1.
    for (int i = 0; i < statements.size(); ++i) {
        if (!writes(statements[i]))
            continue;
        if (createsIndex(statements[i])) {
            int prev = i - 1, next = i + 1;
            while (prev >= 0 && !writes(statements[prev]))
                --prev;
            while (next < statements.size() && !writes(statements[next]))
                ++next;
            if (prev >= 0 && createsIndex(statements[prev]) && next < statements.size() &&
                createsIndex(statements[next]))
                continue;
        }
        strikes << i + 1;
    }
    ASSERT_GT(strikes.size(), 10);
    // Each strike makes the at-th statement fail; the upgrade must throw db::Error and the
    // description must equal the one taken before. ASSERT stops at the first failure that leaves
    // changes behind.
    for (int at : strikes) {
        SCOPED_TRACE(statements[at - 1].left(120).toStdString());
        db::FaultHook::arm(db::FaultHook::Strike::Fail, at);
        EXPECT_THROW(SchemaUpgrade::upgrade(*c), db::Error);
        db::FaultHook::disarm();
        ASSERT_EQ(differences(before, describe(*c)), QStringList())
            << lines(differences(before, describe(*c)));
    }
    // After all the failed upgrades, the start-up still refuses with the same message, so no
    // version row was advanced.
    EXPECT_EQ(startAsClerk(), refused);
    EXPECT_EQ(differences(before, describe(*c)), QStringList());
}

ERP_ON_EVERY_BACKEND(UpgradeTest);

// A workstation's start on a database of another version: the clerk and the newer database
// write nothing; the administrator upgrades after a backup and goes on to the login.
class UpgradeAtStartTest : public test::InstalledDatabaseTest
{
protected:
    // Database.bin points the start-up at the test database. The added user 180002, with password
    // kefu, is the clerk the tests sign in as.
    void SetUp() override
    {
        InstalledDatabaseTest::SetUp();
        writeDatabaseBin(m_dir.path(), database().settings());
        conn().insert(QStringLiteral("Sys_用户信息表"),
                      {{QStringLiteral("用户编号"), QStringLiteral("180002")},
                       {QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("用户姓名"), QStringLiteral("王丽")},
                       {QStringLiteral("用户密码"), core::scramblePassword(QStringLiteral("kefu"))},
                       {QStringLiteral("生效标志"), 1}});
    }

    // The database as an earlier build left it: version 7, without the memo function.
    void makeOlder()
    {
        // Setting version 7 and deleting the memo function row gives the upgrade something to
        // restore, which the administrator test checks afterwards.
        conn().exec(QStringLiteral("Update Sys_数据库版本表 Set 版本号='7'"));
        conn().exec(QStringLiteral("Delete From Sys_系统功能表 Where (功能名称='备忘录信息管理')"));
    }

    // Runs one start-up on a new connection and records whether the start left that connection
    // open.
    app::StartUp::Result start()
    {
        messages().clear();
        // The start compares the workstation's date with the server's.
        core::Clock::set(QDateTime::currentDateTime());
        app::StartUp startUp(m_dir.path());
        db::Connection connection;
        const app::StartUp::Result result = startUp.run(connection);
        m_stillOpen = connection.isOpen();
        return result;
    }

    QTemporaryDir m_dir;
    bool m_stillOpen = false;
};

TEST_P(UpgradeAtStartTest, aClerkOnAnOlderDatabaseIsToldAndNothingIsWritten)
{
    makeOlder();
    const Description before = describe(conn());
    ScriptedSignIn signIn;
    // A clerk tries her own sign-in, which holds no administrator's right, then gives up.
    signIn.answers = {app::StartUp::UpgradeSignIn{QStringLiteral("180002"), QStringLiteral("kefu")},
                      app::StartUp::UpgradeSignIn{QStringLiteral("180001"), QStringLiteral("wrong")},
                      std::nullopt};
    // Each rejected sign-in shows the offer again with an error message; the final nullopt gives
    // up, so there are three offers and three messages. No Backup folder may exist.
    EXPECT_EQ(start(), app::StartUp::Result::UpgradeNeeded);
    EXPECT_FALSE(m_stillOpen);
    ASSERT_EQ(signIn.shown.size(), 3);
    EXPECT_TRUE(signIn.shown.first().contains(QStringLiteral("数据库的版本是 7, 本程序需要版本 10 的数据库")))
        << signIn.shown.first().toStdString();
    EXPECT_EQ(messages().texts(),
              QStringList({QStringLiteral("用户编号或密码不对, 或该用户没有数据库备份的权限!"),
                           QStringLiteral("用户编号或密码不对, 或该用户没有数据库备份的权限!"),
                           QStringLiteral("数据库的版本是 7, 本程序需要版本 10 的数据库: "
                                          "请系统管理员先升级数据库, 然后再运行本程序!")}));
    EXPECT_EQ(differences(before, describe(conn())), QStringList());
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("Backup"))).exists());
}

TEST_P(UpgradeAtStartTest, anOldProgramOnANewerDatabaseSaysWhichVersionItNeedsAndWritesNothing)
{
    conn().exec(QStringLiteral("Update Sys_数据库版本表 Set 版本号='11'"));
    const Description before = describe(conn());
    ScriptedSignIn signIn;
    // A newer database is refused before any sign-in is offered.
    EXPECT_EQ(start(), app::StartUp::Result::DatabaseNewer);
    EXPECT_FALSE(m_stillOpen);
    EXPECT_TRUE(signIn.shown.isEmpty());
    EXPECT_EQ(messages().texts(),
              QStringList(QStringLiteral("数据库的版本是 11, 本程序只能使用版本 10 的数据库: "
                                         "请安装与数据库版本相同的新程序后再运行!")));
    EXPECT_EQ(differences(before, describe(conn())), QStringList());
}

TEST_P(UpgradeAtStartTest, theAdministratorUpgradesAfterABackupAndTheStartGoesOn)
{
    makeOlder();
    ScriptedSignIn signIn;
    // The administrator signs in once, so the offer is shown once and the upgrade runs after a
    // backup named for today's date.
    signIn.answers = {app::StartUp::UpgradeSignIn{QStringLiteral("180001"), QStringLiteral("180001")}};
    EXPECT_EQ(start(), app::StartUp::Result::Ready) << lines(messages().texts());
    EXPECT_TRUE(m_stillOpen);
    const QString backup = QDir(m_dir.filePath(QStringLiteral("Backup")))
                               .filePath(admin::DatabaseBackup::fileName(core::Clock::today()));
    EXPECT_TRUE(QFileInfo::exists(backup)) << backup.toStdString();
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().lastText().startsWith(QStringLiteral("数据库已经从版本 7 升级到版本 10。")))
        << messages().lastText().toStdString();
    EXPECT_EQ(SchemaUpgrade::recordedVersion(conn()), 10);
    EXPECT_EQ(
        conn()
            .query(QStringLiteral("Select 功能编号 From Sys_系统功能表 Where (功能名称='备忘录信息管理')"))
            .rowCount(),
        1);

    // The next start reads the version and goes on without a word.
    signIn.answers.clear();
    // With the answers cleared, a second offer would get nullopt; the count of offers staying at 1
    // shows none was made.
    EXPECT_EQ(start(), app::StartUp::Result::Ready);
    EXPECT_TRUE(messages().texts().isEmpty()) << lines(messages().texts());
    EXPECT_EQ(signIn.shown.size(), 1);
}

ERP_ON_EVERY_BACKEND(UpgradeAtStartTest);

} // namespace
