#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace core {

// Materials and the stock rows that follow them. Each throws db::Error when the database
// fails; the number throws NumberingError when a category's serials are used up.

// The next number of a material of a category: the category number and a five-digit serial
// after the highest of that category (00101001 after 00101000). The serial counts over
// every organisation: other tables join materials by their number alone, so a number must
// name one material in the whole database.
QString newMaterialNumber(db::Connection& connection, const QString& category);

// Why a material cannot be deleted: its stock row holds a quantity or a value, or stock
// documents have moved it (deleting it would make stock value vanish and leave movement rows
// of no material). Empty when it may go.
QString materialDeleteRefusal(db::Connection& connection, const QString& organisation,
                              const QString& material);

// The stock row of a material follows its warehouse and alarm levels.
void keepStockRowInStep(db::Connection& connection, const QString& organisation, const QString& material,
                        const QString& warehouse, double maximum, double minimum);

// Removes the stock row of a material, with the material.
void removeStockRow(db::Connection& connection, const QString& organisation, const QString& material);

} // namespace core
