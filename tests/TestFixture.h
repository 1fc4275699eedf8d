#pragma once

#include "tests/MessageRecorder.h"
#include "tests/TestDatabase.h"

namespace test {

// A database test with a recorder in place of the dialogs.
class DatabaseTest : public ServiceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    MessageRecorder& messages() { return m_messages; }

private:
    MessageRecorder m_messages;
};

// A test on a database holding the schema and installation data.
class InstalledDatabaseTest : public DatabaseTest
{
protected:
    TestDatabase::Content content() const override { return TestDatabase::Content::Installed; }
};

} // namespace test
