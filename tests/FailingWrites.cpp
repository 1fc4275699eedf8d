/*
 * Installs a uniquely named BEFORE trigger that aborts the given operation on a table with a
 * '通讯中断' error, either for every row or only where a column equals a value. The destructor drops
 * the trigger again. PostgreSQL needs a trigger function plus a trigger, while SQLite uses one
 * trigger with a WHEN clause.
 */
#include "tests/FailingWrites.h"

#include "db/Error.h"
#include "db/Quote.h"

#include <QAtomicInt>

namespace test {

namespace {
// A process-wide atomic counter gives each guard its own name, so several guards on one table can
// coexist.
QAtomicInt g_serial;
}

FailingWrites::FailingWrites(db::Connection& connection, const QString& operation, const QString& table,
                             const QString& column, const QString& value)
    : m_connection(connection), m_name(QStringLiteral("erp_fail_%1").arg(g_serial.fetchAndAddRelaxed(1))),
      m_table(table)
{
    // A DELETE trigger sees only OLD, while INSERT and UPDATE are tested against NEW.
    const QString row = operation.compare(QStringLiteral("DELETE"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("OLD")
                            : QStringLiteral("NEW");
    const QString condition =
        column.isEmpty() ? QString() : QStringLiteral("%1.%2 = %3").arg(row, column, db::quote(value));
    if (connection.backend() == db::Backend::PostgreSQL) {
        // With no column, TRUE makes every row fail.
        const QString test = condition.isEmpty() ? QStringLiteral("TRUE") : condition;
        // Returning the row from a BEFORE trigger lets rows that don't match go on unchanged.
        connection.execNative(
            QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF %2 THEN RAISE EXCEPTION '通讯中断'; END IF; RETURN %3; END $$")
                .arg(m_name, test, row));
        connection.execNative(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(m_name, operation, table));
    } else {
        // A trigger's NEW and OLD carry no column affinity: a number written to a float column
        // is compared with the value as a number too.
        const QString sqliteCondition =
            condition.isEmpty()
                ? QString()
                : QStringLiteral(
                      "(%1 OR (typeof(%2.%3) IN ('integer', 'real') AND %2.%3 = CAST(%4 AS NUMERIC)))")
                      .arg(condition, row, column, db::quote(value));
        // An empty WHEN makes the trigger fire on every row.
        const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + sqliteCondition;
        connection.execNative(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN SELECT RAISE(ABORT, '通讯中断'); END")
                .arg(m_name, operation, table, when));
    }
}

FailingWrites::~FailingWrites()
{
    try {
        // The trigger is dropped before its function, which it still depends on. Errors are
        // swallowed because a destructor must not throw.
        if (m_connection.backend() == db::Backend::PostgreSQL) {
            m_connection.execNative(QStringLiteral("DROP TRIGGER %1 ON %2").arg(m_name, m_table));
            m_connection.execNative(QStringLiteral("DROP FUNCTION %1()").arg(m_name));
        } else {
            m_connection.execNative(QStringLiteral("DROP TRIGGER %1").arg(m_name));
        }
    } catch (const db::Error&) {
        // the test's database goes with the test
    }
}

} // namespace test
