#pragma once

#include <QString>

namespace db {

// The one way a text value enters a statement: between single quotes, every quote doubled.
// No input can end the literal early, so typed text never changes a statement.
QString quote(const QString& value);

// A number for a statement, written in the C locale whatever the workstation's settings.
QString sqlNumber(double value);

} // namespace db
