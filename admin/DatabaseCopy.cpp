#include "admin/DatabaseCopy.h"

#include "admin/DatabaseSetup.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QElapsedTimer>
#include <QSet>
#include <optional>

namespace admin {

namespace {

// Hands each row of a table on to the target as it is read.
class RowCopier : public db::RowReader
{
public:
    RowCopier(db::Connection& target, const db::SchemaTable& table, const DatabaseCopy::Progress& progress)
        : m_table(table), m_progress(progress)
    {
        QStringList columns;
        for (const db::SchemaColumn& c : table.columns)
            columns << c.name;
        // no identity asked back: the key is copied with the row
        m_inserter.emplace(target, table.name, columns);
        m_clock.start();
    }

    void columns(const QStringList&) override {}

    bool row(const QVariantList& values) override
    {
        // NULL stays NULL: bound as a null text it would arrive as an empty one, and an empty
        // date is no date at all.
        QVariantList copied = values;
        for (qsizetype i = 0; i < copied.size() && i < m_table.columns.size(); ++i) {
            const QVariant& v = copied[i];
            const bool noDate = m_table.columns[i].kind == db::ColumnKind::DateTime &&
                                (v.typeId() == QMetaType::QString     ? v.toString().isEmpty()
                                 : v.typeId() == QMetaType::QDateTime ? !v.toDateTime().isValid()
                                                                      : false);
            if (v.isNull() || noDate)
                copied[i] = QVariant();
        }
        m_inserter->insert(copied);
        ++m_rows;
        if (m_progress && m_clock.elapsed() >= 2000) {
            m_progress(QStringLiteral("%1: %2 行...").arg(m_table.name).arg(m_rows));
            m_clock.restart();
        }
        return true;
    }

    qint64 rows() const { return m_rows; }

private:
    const db::SchemaTable& m_table;
    const DatabaseCopy::Progress& m_progress;
    std::optional<db::RowInserter> m_inserter;
    QElapsedTimer m_clock;
    qint64 m_rows = 0;
};

QString identityColumn(const db::SchemaTable& table)
{
    for (const db::SchemaColumn& c : table.columns)
        if (c.kind == db::ColumnKind::Identity)
            return c.name;
    return QString();
}

// The target's counter of an identity column continues after the highest key copied.
void continueIdentity(db::Connection& target, const db::SchemaTable& table, const QString& column)
{
    switch (target.backend()) {
    case db::Backend::PostgreSQL:
        // the table's name is an identifier here: unquoted, as the schema created it
        target.queryNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                          "COALESCE(MAX(%2), 0) + 1, false) FROM %1")
                               .arg(table.name, column));
        break;
    case db::Backend::SQLite:
    case db::Backend::SqlServer:
        // both number from the highest key in the table
        break;
    }
}

} // namespace

QList<DatabaseCopy::Table> DatabaseCopy::copy(db::Connection& source, db::Connection& target,
                                              const Progress& progress)
{
    const QStringList existing = target.tables();
    if (!existing.isEmpty())
        throw SetupRefused(QStringLiteral("目标数据库中已经有 %1 个数据表(例如 %2), 不能复制到它上面; "
                                          "目标数据库没有任何改动.")
                               .arg(existing.size())
                               .arg(existing.first()));
    const db::Schema& schema = db::Schema::standard();
    QSet<QString> sourceTables;
    for (const QString& name : source.tables())
        sourceTables.insert(name.toLower());
    for (const db::SchemaTable& table : schema.tables())
        if (!sourceTables.contains(table.name.toLower()))
            throw SetupRefused(
                QStringLiteral("源数据库中没有数据表 %1, 它不是本系统的完整数据库; 目标数据库没有任何改动.")
                    .arg(table.name));

    QList<Table> copied;
    // the source as it is at this moment; nothing is written to it
    source.begin();
    try {
        db::Transaction transaction(target);
        schema.createTables(target);
        for (const db::SchemaTable& table : schema.tables()) {
            QStringList columns;
            for (const db::SchemaColumn& c : table.columns)
                columns << c.name;
            const QString identity = identityColumn(table);
            RowCopier copier(target, table, progress);
            source.queryEach(
                QStringLiteral("SELECT %1 FROM %2%3")
                    .arg(columns.join(QStringLiteral(", ")), table.name,
                         identity.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + identity),
                {}, copier);
            if (!identity.isEmpty())
                continueIdentity(target, table, identity);
            copied.append({table.name, copier.rows()});
            if (progress)
                progress(QStringLiteral("%1: %2 行").arg(table.name).arg(copier.rows()));
        }
        transaction.commit();
    } catch (...) {
        source.rollback();
        throw;
    }
    source.rollback();
    return copied;
}

QList<DatabaseCopy::Table> DatabaseCopy::copy(const db::ConnectionSettings& sourceSettings,
                                              const db::ConnectionSettings& targetSettings,
                                              const Progress& progress)
{
    db::Connection source;
    source.open(sourceSettings);
    db::Connection target;
    target.open(targetSettings);
    return copy(source, target, progress);
}

} // namespace admin
