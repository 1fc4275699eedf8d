#pragma once

#include <QString>

namespace db {

// The one way a text value enters a statement: between single quotes, every quote doubled.
// No input can end the literal early, so typed text never changes a statement. Text holding
// a NUL character is refused with db::Error (InvalidValue): the client libraries would cut
// the value short there.
QString quote(const QString& value);

// Throws db::Error (InvalidValue) when text holds a NUL character.
void checkText(const QString& text);

// The condition of a "contains" search: column holds text anywhere, whatever it is made of.
// The LIKE wildcards % and _, SQL Server's [ and the escape character \ in text match only
// themselves (an ESCAPE clause on every backend); letter case does not count, as with SQL
// Server's usual collation.
QString contains(const QString& column, const QString& text);

// The condition of a duplicate check: column holds text the way SQL Server's usual
// collation compares, so 'abc' and 'ABC ' are the same number on every backend: letter case
// and trailing blanks do not count, leading blanks do.
QString sameText(const QString& column, const QString& text);

} // namespace db
