// Every statement the windows send, in the system's own form, runs on every backend against
// the installed schema: the dialect knows each form they use.
#include "db/Error.h"
#include "tests/TestFixture.h"

#include <QFile>

namespace {

QStringList windowStatements()
{
    QFile f(QStringLiteral(ERP_TEST_DATA_DIR "/window_statements.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("--")))
            out << line;
    return out;
}

class WindowStatements : public test::InstalledDatabaseTest
{
};

TEST_P(WindowStatements, RunOnEveryBackend)
{
    const QStringList statements = windowStatements();
    ASSERT_GT(statements.size(), 200);
    for (const QString& statement : statements) {
        try {
            // each on its own, undone afterwards, so one statement's rows never feed the next
            db::Transaction undo(conn());
            if (statement.startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
                conn().query(statement);
            else
                conn().exec(statement);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

ERP_ON_EVERY_BACKEND(WindowStatements);

} // namespace
