/*
 * Runs statements for the server backends through prepared QSqlQuery objects kept per SQL text,
 * and holds the row reading and value conversion other caches share. run() gets a forward-only
 * query from keep(), binds positional values, executes, describes the columns once into a
 * prototype RowSet with the backend's conversions, reads the rows and finishes the query. Rows
 * bound for a reader take runForReader instead, on a fresh query that is not kept. Each value read
 * passes through convertValue, which turns date-time text into QDateTime with parseDateTime and
 * decimalDigits.
 */
#include "db/StatementCache.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {

// 'yyyy-MM-dd' or 'yyyy-MM-dd HH:mm[:ss[.zzz]]' (or with a T), as SQLite holds date-times.
bool parseDateTime(const QString& s, QDateTime* out)
{
    const qsizetype n = s.size();
    // Ten characters is the shortest form, yyyy-MM-dd; the checks below index up to c[9] only
    // after this.
    if (n < 10)
        return false;
    const QChar* c = s.constData();
    if (c[4] != u'-' || c[7] != u'-')
        return false;
    const int y = decimalDigits(c, 4), mo = decimalDigits(c + 5, 2), d = decimalDigits(c + 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return false;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n > 10) {
        // A time part needs at least HH:mm, so lengths 11 to 15 are refused. For "2024-03-05
        // 07:08", n is 16, c[10] is a space and c[13] a colon, giving h 7 and mi 8, with sec left
        // at 0.
        if (n < 16 || (c[10] != u' ' && c[10] != u'T') || c[13] != u':')
            return false;
        h = decimalDigits(c + 11, 2);
        mi = decimalDigits(c + 14, 2);
        if (n >= 19) {
            if (c[16] != u':')
                return false;
            sec = decimalDigits(c + 17, 2);
            if (n > 19) {
                // More than three fraction digits (n above 23) is refused rather than truncated.
                if (c[19] != u'.' || n > 23)
                    return false;
                ms = decimalDigits(c + 20, n - 20);
                // Pads the fraction to milliseconds: ".5" gives n 21, ms 5, then two passes make
                // it 500.
                for (qsizetype k = n - 20; k < 3; ++k)
                    ms *= 10;
            }
        } else if (n != 16) {
            return false;
        }
        // decimalDigits returns -1 on any non-digit, so one negative field rejects the whole text.
        if (h < 0 || mi < 0 || sec < 0 || ms < 0)
            return false;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    // The digits alone allow month 13 or 31 April; QDate and QTime reject those, and the text then
    // stays a string.
    if (!date.isValid() || !time.isValid())
        return false;
    *out = QDateTime(date, time);
    return true;
}

class QueryCache final : public StatementCache
{
public:
    QueryCache(const QSqlDatabase& db, const BackendRules& rules) : m_db(db), m_rules(rules) {}

    bool run(const CompiledStatement& statement, const QVariantList& binds, const SchemaHints& hints,
             RowSet* rows, int* affected, QSqlError* error) override
    {
        // A reader's work may run other statements, so its rows come from a separate query rather
        // than the kept one.
        if (rows && rows->hasReader())
            return runForReader(statement, binds, hints, *rows, error);
        // held here: a statement pushed out of the cache meanwhile stays alive until it ends
        const std::shared_ptr<Kept> kept = find(statement.sql, error);
        if (!kept)
            return false;
        QSqlQuery& q = kept->query;
        for (qsizetype i = 0; i < binds.size(); ++i)
            q.bindValue(int(i), binds[i]);
        if (!q.exec()) {
            *error = q.lastError();
            q.finish();
            return false;
        }
        if (affected)
            *affected = q.numRowsAffected();
        if (rows) {
            const QSqlRecord record = q.record();
            // Conversions are worked out on the first run and again only when the column count
            // changes; later runs copy the prototype.
            if (!kept->described || kept->prototype.columnCount() != record.count()) {
                QStringList columns;
                for (int i = 0; i < record.count(); ++i)
                    columns << record.fieldName(i);
                kept->conversions = m_rules.conversions(q, columns, statement.dateTimeNames, hints);
                kept->prototype = RowSet(columns);
                kept->described = true;
            }
            rows->startFrom(kept->prototype);
            if (!readRows(q, *rows, kept->conversions)) {
                *error = q.lastError();
                q.finish();
                return false;
            }
        }
        // a finished statement holds no result and no lock until its next run
        q.finish();
        return true;
    }

    void forget(const QString& sql) override { m_kept.remove(sql); }

private:
    // A server connection reads one result at a time: a statement run while another's rows
    // are still coming in would cut them off. Rows handed to a reader, whose work may run
    // statements of its own, are therefore read by the driver as a whole first and handed over
    // from there.
    bool runForReader(const CompiledStatement& statement, const QVariantList& binds, const SchemaHints& hints,
                      RowSet& rows, QSqlError* error)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(false);
        bool ok = q.prepare(statement.sql);
        if (ok) {
            for (qsizetype i = 0; i < binds.size(); ++i)
                q.bindValue(int(i), binds[i]);
            ok = q.exec();
        }
        if (!ok) {
            *error = q.lastError();
            return false;
        }
        const QSqlRecord record = q.record();
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        const std::vector<ColumnConversion> conversions =
            m_rules.conversions(q, columns, statement.dateTimeNames, hints);
        // Nothing is kept from this run, so the columns are described and a new RowSet built each
        // time.
        rows.startFrom(RowSet(columns));
        if (!readRows(q, rows, conversions)) {
            *error = q.lastError();
            return false;
        }
        return true;
    }

    struct Kept
    {
        explicit Kept(const QSqlDatabase& db) : query(db) {}
        QSqlQuery query;
        bool described = false;
        RowSet prototype;
        std::vector<ColumnConversion> conversions;
        quint64 lastUse = 0;
    };

    std::shared_ptr<Kept> find(const QString& sql, QSqlError* error)
    {
        return keep(m_kept, sql, [&]() -> std::shared_ptr<Kept> {
            auto kept = std::make_shared<Kept>(m_db);
            kept->query.setForwardOnly(true);
            // On failure the error is set and null is returned, so keep() stores nothing and the
            // next run prepares again.
            if (kept->query.prepare(sql))
                return kept;
            *error = kept->query.lastError();
            return nullptr;
        });
    }

    QSqlDatabase m_db;
    const BackendRules& m_rules;
    QHash<QString, std::shared_ptr<Kept>> m_kept;
};

} // namespace

std::unique_ptr<StatementCache> queryCache(const QSqlDatabase& db, const BackendRules& rules)
{
    return std::make_unique<QueryCache>(db, rules);
}

void convertValue(QVariant& v, ColumnConversion conversion)
{
    switch (conversion) {
    case ColumnConversion::None:
        return;
    case ColumnConversion::DateTimeText:
        // Only text is parsed; a NULL read as an empty string fails the length check and stays
        // null.
        if (v.typeId() == QMetaType::QString) {
            QDateTime dt;
            if (parseDateTime(v.toString(), &dt))
                v = dt;
        }
        return;
    case ColumnConversion::Single:
        // Rounds through a 4-byte float: 0.1 becomes about 0.10000000149, matching what a
        // single-precision column holds.
        if (!v.isNull())
            v = double(float(v.toDouble()));
        return;
    }
}

int decimalDigits(const QChar* c, qsizetype n)
{
    int v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t d = c[i].unicode();
        if (d < u'0' || d > u'9')
            return -1;
        // "07" gives 0*10+0, then 0*10+7 = 7; with n of 0 the result is 0.
        v = v * 10 + (d - u'0');
    }
    return v;
}

bool readRows(QSqlQuery& q, RowSet& rows, const std::vector<ColumnConversion>& conversions)
{
    const int n = rows.columnCount();
    // accepting() is tested before next(), so once rows stops accepting the query is not advanced
    // past the last row taken.
    while (rows.accepting() && q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            convertValue(v, conversions[size_t(i)]);
            row << std::move(v);
        }
        rows.appendRow(std::move(row));
    }
    // Rows that stopped coming because the result was lost are no complete result.
    return q.lastError().type() == QSqlError::NoError;
}

} // namespace db
