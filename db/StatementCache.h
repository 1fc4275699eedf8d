#pragma once

#include "db/BackendRules.h"
#include "db/Dialect.h"
#include "db/RowSet.h"

#include <QHash>
#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace db {

// The statements one connection keeps prepared, by their translated text: each is prepared
// once and run again with new values bound. Each backend runs them its own way.
class StatementCache
{
public:
    virtual ~StatementCache() = default;

    // Runs statement with binds (one per '?'); reads its rows into *rows when rows is given.
    // Returns false with *error set when the server refused it.
    virtual bool run(const CompiledStatement& statement, const QVariantList& binds, const SchemaHints& hints,
                     RowSet* rows, int* affected, QSqlError* error) = 0;
    // Drops the prepared form of sql (its tables changed under it).
    virtual void forget(const QString& sql) = 0;
    // The identity the connection's last appended row got, where the connection tells it
    // without a statement; -1 elsewhere.
    virtual qint64 lastInsertId() const { return -1; }

protected:
    // Prepared statements a connection keeps; the least recently used one goes first.
    static constexpr int kMaxKept = 200;

    // The statement kept for sql; one prepared by prepare() (null: it failed) when there is
    // none yet, the least recently used one giving way when kMaxKept are kept. A run still
    // using the one that goes holds it until it ends. Kept has a lastUse counter.
    template <typename Kept, typename Prepare>
    std::shared_ptr<Kept> keep(QHash<QString, std::shared_ptr<Kept>>& kept, const QString& sql,
                               Prepare prepare)
    {
        auto it = kept.find(sql);
        if (it == kept.end()) {
            std::shared_ptr<Kept> made = prepare();
            if (!made)
                return nullptr;
            if (kept.size() >= kMaxKept) {
                auto oldest = kept.begin();
                for (auto o = kept.begin(); o != kept.end(); ++o)
                    if ((*o)->lastUse < (*oldest)->lastUse)
                        oldest = o;
                kept.erase(oldest);
            }
            it = kept.insert(sql, std::move(made));
        }
        (*it)->lastUse = ++m_uses;
        return *it;
    }
    // The use counter for a statement found without keep().
    quint64 nextUse() { return ++m_uses; }

private:
    quint64 m_uses = 0;
};

// Statements kept as prepared QSqlQuery objects: the servers, which prepare on their side.
std::unique_ptr<StatementCache> queryCache(const QSqlDatabase& db, const BackendRules& rules);
// Statements prepared on a PostgreSQL server through libpq on the driver's own connection;
// null when db holds none.
std::unique_ptr<StatementCache> postgresCache(const QSqlDatabase& db);

// The number written by n decimal digits from c; -1 when one is no digit.
int decimalDigits(const QChar* c, qsizetype n);

// The rows of an executed query, converted column by column, into rows (started from the
// statement's columns), while rows accepts them. False when the driver failed to read a row
// (q.lastError() tells why).
bool readRows(QSqlQuery& q, RowSet& rows, const std::vector<ColumnConversion>& conversions);
// Turns one value read from the server into what the windows expect.
void convertValue(QVariant& value, ColumnConversion conversion);

} // namespace db
