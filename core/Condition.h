#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace core {

// One typed condition of a query window, turned into statement text with its values bound:
// the column names come from the window's description, never from the user, and every
// value the user typed travels as a parameter.
struct Condition
{
    enum class Op
    {
        Equals,
        Contains, // an escaped LIKE: the text is found as typed, % and _ included
        AtLeast,  // >=
        Before,   // <  (a date range ends before the day after its last day)
        AnyOf,    // (a OR b ...), of the conditions in anyOf
        // <  another column of the same row, named in value (a name from the description,
        // like column itself, never a value the user typed)
        BelowColumn
    };

    QString column;
    Op op = Op::Equals;
    QVariant value;
    QList<Condition> anyOf;

    static Condition equals(const QString& column, const QVariant& value);
    static Condition contains(const QString& column, const QString& text);
    static Condition either(const QList<Condition>& conditions);
    // The rows where column holds less than otherColumn (已送数量 below 订单数量).
    static Condition belowColumn(const QString& column, const QString& otherColumn);

    // "(column=?)" and the like; appends the bound values to params.
    QString sql(QVariantList& params) const;

    // The form a menu item passes on opening (a map; "anyOf" holds a list of such maps).
    QVariant toVariant() const;
    static Condition fromVariant(const QVariant& value);
    static QList<Condition> listFromVariant(const QVariant& value);
};

// Every condition joined with " AND ", each in brackets; empty for none.
QString joinConditions(const QList<Condition>& conditions, QVariantList& params);

} // namespace core
