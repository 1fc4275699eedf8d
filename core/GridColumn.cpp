/*
 * Turns a stored value into the text a result grid shows for each column format, and tells which
 * formats are figures. formatValue switches on the format. Unit prices go through a helper that
 * trims trailing zeros, and dates and date-times through a helper that reads text in several forms
 * before giving up.
 */
#include "core/GridColumn.h"

#include <QDateTime>

namespace core {

namespace {

// Unit prices keep what the single-precision figure holds, up to six decimals, without the
// trailing zeros: 12.5 shows as 12.5, not 12.500000.
QString price(double v)
{
    // Six fixed decimals, then trimmed. 12.5 gives "12.500000" and then "12.5", and 3.0 gives "3."
    // and then "3". A tiny negative rounds to "-0.000000", trims to "-0" and is shown as 0.
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QDateTime dateTime(const QVariant& v)
{
    // Text is tried as ISO first, then with a space between date and time, then as its first ten
    // characters read as a date at midnight. Other variants use their own conversion. The result
    // may still be invalid.
    if (v.typeId() == QMetaType::QString) {
        QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDate::fromString(v.toString().left(10), Qt::ISODate).startOfDay();
        return dt;
    }
    return v.toDateTime();
}

} // namespace

bool isNumeric(Format format)
{
    return format == Format::Integer || format == Format::Money || format == Format::Quantity ||
           format == Format::Price || format == Format::OneDecimal || format == Format::FourDecimals;
}

QString formatValue(const QVariant& value, Format format)
{
    // A null or invalid value shows as empty text in every format, so an empty cell never reads as
    // 0.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (format) {
    case Format::Text:
        return value.toString();
    case Format::Integer:
        return QString::number(value.toLongLong());
    case Format::Money:
        return QString::number(value.toDouble(), 'f', 2);
    case Format::Quantity:
        return QString::number(value.toDouble(), 'f', 3);
    case Format::Price:
        return price(value.toDouble());
    case Format::OneDecimal:
        return QString::number(value.toDouble(), 'f', 1);
    case Format::FourDecimals:
        return QString::number(value.toDouble(), 'f', 4);
    case Format::Date: {
        const QDateTime dt = dateTime(value);
        // A value that no form reads is shown as its own text rather than left blank.
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
    }
    case Format::DateTime: {
        const QDateTime dt = dateTime(value);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : value.toString();
    }
    case Format::Flag:
        return QString();
    }
    return value.toString();
}

} // namespace core
