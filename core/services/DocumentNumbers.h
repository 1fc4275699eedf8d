#pragma once

#include "core/services/Refusal.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace core {

// A number that cannot be given: the day's 999 documents of a kind or an organisation's 99
// warehouses are used up, the highest stored number does not end in digits, or other
// workstations kept taking the numbers drawn. The text is meant for the user.
class NumberingError : public Refusal
{
public:
    explicit NumberingError(const QString& message) : Refusal(message) {}
};

// NewDocumentNumber: prefix + the workstation's date (yyyymmdd) + the next three-digit
// sequence of that day and prefix in the table. The sequence counts over every
// organisation of the database: detail rows carry only the document number, so one number
// in two organisations would mix their lines. Throws NumberingError after the 999th
// number of a day, db::Error when the database fails.
QString newDocumentNumber(db::Connection& connection, const QString& prefix, const QString& table,
                          const QString& column);

// The next number of an organisation's warehouses, departments, clients or providers: the
// organisation number and a sequence of digits digits after its highest number in the table,
// counting from start when it has none (warehouses 1801, 1802, ...; clients from 200000:
// 18200001; providers from 3000: 183001). Throws NumberingError when the digits are used up.
QString newMasterNumber(db::Connection& connection, const QString& table, const QString& column,
                        const QString& organisation, int digits = 2, int start = 0);

// Writes the rows of a numbered record with the number drawn.
using NumberedWrite = std::function<void(const QString& number)>;
using NumberDraw = std::function<QString()>;

// Draws a number and runs write with it inside a savepoint of one transaction (the caller's
// when it has one open, else its own). When another workstation saved the same number in
// between, the savepoint is undone, the next number is drawn and the write runs again.
// Returns the number written. Throws NumberingError when no number can be had, and
// db::Error for any other failure of write (the caller's transaction decides what is undone).
QString saveWithNewNumber(db::Connection& connection, const QString& prefix, const QString& table,
                          const QString& column, const NumberedWrite& write);

// The same for any number rule: draw gives the next free number of table.column.
QString saveWithDrawnNumber(db::Connection& connection, const QString& table, const QString& column,
                            const NumberDraw& draw, const NumberedWrite& write);

} // namespace core
