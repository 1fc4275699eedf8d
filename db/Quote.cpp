#include "db/Quote.h"

namespace db {

QString quote(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : value) {
        // A NUL would cut the statement short in the client libraries; it never belongs in a value.
        if (c.unicode() == 0)
            continue;
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString sqlNumber(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace db
