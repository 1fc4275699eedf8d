#include <QCoreApplication>
#include <gtest/gtest.h>

// The services are tested without any widget library: a plain core application.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
