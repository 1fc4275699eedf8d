/*
 * Builds throwaway databases for the tests, on SQLite or on a PostgreSQL server named by
 * environment variables, and the gtest fixture that makes one the program's main connection. An
 * installed database is built once per backend by installedTemplate and then copied for each test:
 * a file copy on SQLite, CREATE DATABASE ... TEMPLATE on PostgreSQL. Every PostgreSQL database is
 * created and dropped through the one admin connection that postgresAdmin keeps, which a post
 * routine closes when the application ends. ServiceTest::SetUp builds the database, opens and
 * installs the connection, fixes the clock and signs in; TearDown undoes these in reverse order.
 */
#include "tests/TestDatabase.h"

#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Error.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdlib>

namespace test {

namespace {

// Shared by every uniqueName call in the process; fetchAndAddRelaxed gives each call its own
// number, even from different threads.
QAtomicInt g_serial;

QString env(const char* name)
{
    // qgetenv yields an empty array for an unset variable, so unset and empty read alike
    // everywhere below.
    return QString::fromLocal8Bit(qgetenv(name));
}

bool postgresConfigured()
{
    // Only the host decides whether PostgreSQL is available; port, user and password may stay
    // unset.
    return !env("ERP_TEST_PG_HOST").isEmpty();
}

QString uniqueName(const char* prefix)
{
    // Example: prefix "erp_t", pid 4242 and serial 7 give "erp_t_4242_7". The pid keeps test
    // processes sharing one server apart, and the serial keeps the databases of one process apart.
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(g_serial.fetchAndAddRelaxed(1));
}

// Installed databases are made once per backend and process, then copied for each test.
QString installedTemplate(db::Backend backend, const QString& scratchDir)
{
    // The name built for each backend; a later call for the same backend returns it without
    // installing again.
    static QMap<db::Backend, QString> made;
    if (made.contains(backend))
        return made[backend];
    db::Connection c;
    QString name;
    if (backend == db::Backend::SQLite) {
        // A function-local static, removed only at process exit, so the template file outlives
        // every test's own directory.
        static QTemporaryDir keep; // lives for the whole run
        Q_UNUSED(scratchDir);
        name = keep.filePath(QStringLiteral("installed.db"));
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.database = name;
        s.createIfMissing = true;
        c.open(s);
    } else {
        name = uniqueName("erp_tpl");
        // template0 gives a database with nothing taken from the server's default template.
        postgresAdmin().execNative(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        c.open(postgresSettings(name));
    }
    installDatabase(c);
    // PostgreSQL refuses to use a database as a template while a session is connected to it, so
    // this connection is closed before any copy is made.
    c.close();
    made[backend] = name;
    return name;
}

} // namespace

// A maintenance connection to the server's postgres database.
db::Connection& postgresAdmin()
{
    // One static connection shared by all tests; it is reopened whenever it is found closed.
    static db::Connection admin;
    if (!admin.isOpen()) {
        admin.open(postgresSettings(QStringLiteral("postgres")));
        // Closed with the application, while Qt's list of connections still exists: left to
        // the static's own destructor it would be closed after that list is gone.
        static const bool closesWithApp = [] {
            // The static initialiser around this runs once per process, so reopening the
            // connection later registers no second routine.
            qAddPostRoutine([] { admin.close(); });
            return true;
        }();
        Q_UNUSED(closesWithApp);
    }
    return admin;
}

std::vector<db::Backend> testBackends()
{
    std::vector<db::Backend> out{db::Backend::SQLite};
    // Without a host but with ERP_TEST_PG_REQUIRED set, PostgreSQL is still listed so that
    // TestDatabase's constructor throws and SetUp reports why, rather than the backend being left
    // out without a word.
    if (postgresConfigured())
        out.push_back(db::Backend::PostgreSQL);
    else if (!env("ERP_TEST_PG_REQUIRED").isEmpty())
        out.push_back(db::Backend::PostgreSQL); // fails in SetUp with the reason
    return out;
}

std::string backendParamName(const ::testing::TestParamInfo<db::Backend>& info)
{
    // gtest uses this as the suffix of each instantiated test's name, one per backend.
    return db::backendName(info.param).toStdString();
}

db::ConnectionSettings postgresSettings(const QString& database)
{
    db::ConnectionSettings s;
    s.backend = db::Backend::PostgreSQL;
    s.server = env("ERP_TEST_PG_HOST");
    const QString port = env("ERP_TEST_PG_PORT");
    // Example: host "localhost" and port "5433" give server "localhost:5433"; with no port the
    // host stands alone.
    if (!port.isEmpty())
        s.server += QLatin1Char(':') + port;
    s.login = env("ERP_TEST_PG_USER");
    s.password = env("ERP_TEST_PG_PASSWORD");
    s.database = database;
    return s;
}

TestDatabase::TestDatabase(db::Backend backend, Content content)
{
    if (backend == db::Backend::SQLite) {
        m_settings.backend = db::Backend::SQLite;
        // The file lives in m_dir, the object's own temporary directory, and goes with it.
        m_settings.database = m_dir.filePath(QStringLiteral("erp.db"));
        if (content == Content::Installed) {
            // Installed copies the once-built template file; Empty instead lets the first open
            // create the file.
            QFile::copy(installedTemplate(backend, m_dir.path()), m_settings.database);
        } else {
            m_settings.createIfMissing = true;
        }
    } else {
        // Thrown as a db::Error so that ServiceTest::SetUp turns it into a test failure carrying
        // this reason.
        if (!postgresConfigured())
            throw db::Error(db::Error::Kind::Connection, QString(),
                            QStringLiteral("ERP_TEST_PG_HOST is not set: no PostgreSQL server to test on"));
        const QString name = uniqueName("erp_t");
        // Empty copies template0; Installed copies the database built once by installedTemplate.
        const QString templ = content == Content::Installed ? installedTemplate(backend, QString())
                                                            : QStringLiteral("template0");
        postgresAdmin().execNative(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8'").arg(name, templ));
        m_settings = postgresSettings(name);
    }
}

TestDatabase::~TestDatabase()
{
    // Only PostgreSQL needs an explicit drop. WITH (FORCE) ends any session still connected, such
    // as a second workstation's, and a failure is swallowed so the destructor never throws.
    if (m_settings.backend == db::Backend::PostgreSQL) {
        try {
            postgresAdmin().execNative(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_settings.database));
        } catch (const db::Error&) {
        }
    }
}

std::unique_ptr<db::Connection> TestDatabase::connect() const
{
    auto c = std::make_unique<db::Connection>();
    db::ConnectionSettings s = m_settings;
    // Cleared so a second workstation fails to open a missing database instead of creating a new
    // empty one.
    s.createIfMissing = false;
    c->open(s);
    return c;
}

void ServiceTest::SetUp()
{
    try {
        // Any db::Error from building or opening becomes a gtest failure; FAIL() returns from
        // SetUp, so the steps below run only with an open connection.
        m_database = std::make_unique<TestDatabase>(GetParam(), content());
        auto c = std::make_unique<db::Connection>();
        c->open(m_database->settings());
        m_connection = std::move(c);
    } catch (const db::Error& e) {
        FAIL() << "test database: " << e.what();
    }
    db::Connection::setMain(m_connection.get());
    // A fixed clock makes every date the program stamps the same on every run.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
}

void ServiceTest::TearDown()
{
    core::Session::signOut();
    core::Clock::reset();
    // Cleared only when it still points to this fixture's connection, so a main connection set by
    // the test itself is left alone.
    if (db::Connection::main() == m_connection.get())
        db::Connection::setMain(nullptr);
    // The connection goes before the database, so the database is removed after its last session
    // here has closed.
    m_connection.reset();
    m_database.reset();
}

} // namespace test
