#pragma once

#include "db/Connection.h"
#include "tests/Printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace test {

// The backends the database tests run on: SQLite always; PostgreSQL when ERP_TEST_PG_HOST
// names a server (the test command starts one). With ERP_TEST_PG_REQUIRED set, a server
// that cannot be reached fails the run instead of leaving PostgreSQL out.
std::vector<db::Backend> testBackends();
std::string backendParamName(const ::testing::TestParamInfo<db::Backend>& info);

// Settings of the throwaway PostgreSQL server for a database name.
db::ConnectionSettings postgresSettings(const QString& database);
// A connection to the test server's own postgres database, for creating and dropping databases;
// closed with the application.
db::Connection& postgresAdmin();

// A fresh database for one test, on one backend, removed afterwards.
class TestDatabase
{
public:
    enum class Content
    {
        Empty,
        Installed
    };

    TestDatabase(db::Backend backend, Content content);
    ~TestDatabase();

    const db::ConnectionSettings& settings() const { return m_settings; }
    // Another workstation on the same database.
    std::unique_ptr<db::Connection> connect() const;

private:
    db::ConnectionSettings m_settings;
    QTemporaryDir m_dir;
};

// Fills a new database with the schema and installation data; the fixture calls it once per
// backend and copies the result for every test that asks for an installed database.
void installDatabase(db::Connection& connection);

// Each test gets a fresh database as the program's connection, a signed-in administrator
// of organisation 18 and a fixed workstation clock.
class ServiceTest : public ::testing::TestWithParam<db::Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual TestDatabase::Content content() const { return TestDatabase::Content::Empty; }

    db::Backend backend() const { return GetParam(); }
    db::Connection& conn() { return *m_connection; }
    std::unique_ptr<db::Connection> secondConnection() const { return m_database->connect(); }
    const TestDatabase& database() const { return *m_database; }

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<db::Connection> m_connection;
};

// A service test on a database holding the schema and installation data.
class InstalledServiceTest : public ServiceTest
{
protected:
    TestDatabase::Content content() const override { return TestDatabase::Content::Installed; }
};

} // namespace test

#define ERP_ON_EVERY_BACKEND(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::ValuesIn(::test::testBackends()), ::test::backendParamName)
