#pragma once

#include <QString>
#include <QVariant>

namespace core {

// How a grid shows a value. Money "##0.00", quantities "##0.000", unit prices with up to six
// decimals (what the stored single-precision figures hold), dates as the ISO date, flags as
// a check mark. A few grids show their quantities with one decimal ("##0.0": the production
// notes' ordered, stored and delivered quantities) or their unit prices with four ("##0.0000":
// the stock flow's prices).
enum class Format
{
    Text,
    Integer,
    Money,
    Quantity,
    Price,
    OneDecimal,
    FourDecimals,
    Date,
    DateTime,
    Flag
};

// One column of a result grid, declared once: the row set's column, its title (the column
// when none), its format, its width in pixels (0: the grid decides) and whether its footer
// shows the sum.
struct GridColumn
{
    const char* column = "";
    const char* title = nullptr;
    Format format = Format::Text;
    int width = 0;
    bool total = false;

    QString name() const { return QString::fromUtf8(column); }
    QString heading() const { return QString::fromUtf8(title ? title : column); }
};

// The text a grid shows for a value; a flag shows no text (its check mark is the state).
QString formatValue(const QVariant& value, Format format);
bool isNumeric(Format format);

} // namespace core
