#pragma once

// The large database the benchmarks run on: three years of a busy company in two
// organisations, written in bulk but with every ledger chain as the saving windows leave it
// (stock rows at the end of their movement chains, balances at the end of their journal
// chains, receivables and payables at their receipt and payment lines). Deterministic from a
// seed; made once per seed, scale and generator version and kept.
#include "db/ConnectionSettings.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace bench {

// Raised whenever what the generator writes or the schema it writes into changes: a kept
// database of another version is made again.
inline constexpr int kLargeDatabaseVersion = 5;

struct LargeDatabaseShape
{
    quint64 seed = 1;
    // 1.0: 10^6 movement rows, 10^5 orders with lines and production notes, 10^4 materials,
    // 10^3 clients, 10^6 log rows; the other documents in proportion. Smaller for tests.
    double scale = 1.0;
    // The last day that holds documents; three years of days end here.
    QDate lastDay = QDate(2026, 12, 11);
    // False: the same organisations, warehouses, materials, clients, providers and accounts
    // and nothing else, the database a save is compared against.
    bool documents = true;
};

// What was written, for the benchmarks' tables.
struct LargeDatabaseCounts
{
    qint64 movements = 0;
    qint64 orders = 0;
    qint64 orderLines = 0;
    qint64 productionNotes = 0;
    qint64 materials = 0;
    qint64 clients = 0;
    qint64 logRows = 0;
    qint64 journalRows = 0;
    qint64 receivables = 0;
    qint64 payables = 0;
    qint64 rows = 0; // every row written
};

using Progress = std::function<void(const QString& line)>;

// Fills a database that holds only what setup writes (schema, installation data,
// organisation 18 and its administrator). Writes in transactions of some ten thousand rows
// through statements prepared once; memory stays flat whatever the scale.
LargeDatabaseCounts writeLargeDatabase(db::Connection& connection, const LargeDatabaseShape& shape,
                                       const Progress& progress = {});

// The kept embedded database of that shape in folder, made when missing (written under a
// temporary name and renamed once complete). Returns its file.
QString largeSqliteDatabase(const QString& folder, const LargeDatabaseShape& shape,
                            const Progress& progress = {});

// The kept PostgreSQL database of that shape on the server of ERP_TEST_PG_HOST/PORT/USER,
// made when missing (marked complete by its comment). Empty settings when no server is set.
db::ConnectionSettings largePostgresDatabase(const LargeDatabaseShape& shape, const Progress& progress = {});

// The name a kept database of that shape goes by.
QString largeDatabaseName(const LargeDatabaseShape& shape);

// A progress line on standard error, rewritten in place.
void printProgress(const QString& line);

} // namespace bench
