/*
 * Surrounds the database fixture's setup and teardown with putting the message recorder in place
 * of the dialogs and taking it away.
 */
#include "tests/TestFixture.h"

#include "core/MessageService.h"

namespace test {

void DatabaseTest::SetUp()
{
    ServiceTest::SetUp();
    core::MessageService::install(&m_messages);
}

void DatabaseTest::TearDown()
{
    core::MessageService::install(nullptr);
    ServiceTest::TearDown();
}

} // namespace test
