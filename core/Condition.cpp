#include "core/Condition.h"

#include "db/Quote.h"

#include <QVariantMap>

namespace core {

namespace {

QString opName(Condition::Op op)
{
    switch (op) {
    case Condition::Op::Equals:
        return QStringLiteral("eq");
    case Condition::Op::Contains:
        return QStringLiteral("contains");
    case Condition::Op::AtLeast:
        return QStringLiteral("atLeast");
    case Condition::Op::Before:
        return QStringLiteral("before");
    case Condition::Op::AnyOf:
        return QStringLiteral("anyOf");
    case Condition::Op::BelowColumn:
        return QStringLiteral("belowColumn");
    }
    return QString();
}

} // namespace

Condition Condition::equals(const QString& column, const QVariant& value)
{
    return Condition{column, Op::Equals, value, {}};
}

Condition Condition::contains(const QString& column, const QString& text)
{
    return Condition{column, Op::Contains, text, {}};
}

Condition Condition::belowColumn(const QString& column, const QString& otherColumn)
{
    return Condition{column, Op::BelowColumn, otherColumn, {}};
}

Condition Condition::either(const QList<Condition>& conditions)
{
    return Condition{QString(), Op::AnyOf, QVariant(), conditions};
}

QString Condition::sql(QVariantList& params) const
{
    switch (op) {
    case Op::Equals:
        params << value;
        return QStringLiteral("(%1=?)").arg(column);
    case Op::Contains:
        return QStringLiteral("(%1)").arg(db::contains(column, value.toString()));
    case Op::AtLeast:
        params << value;
        return QStringLiteral("(%1>=?)").arg(column);
    case Op::Before:
        params << value;
        return QStringLiteral("(%1<?)").arg(column);
    case Op::BelowColumn:
        return QStringLiteral("(%1<%2)").arg(column, value.toString());
    case Op::AnyOf: {
        QStringList parts;
        for (const Condition& c : anyOf)
            parts << c.sql(params);
        return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    }
    return QString();
}

QVariant Condition::toVariant() const
{
    QVariantMap m{{QStringLiteral("op"), opName(op)}};
    if (op == Op::AnyOf) {
        QVariantList list;
        for (const Condition& c : anyOf)
            list << c.toVariant();
        m.insert(QStringLiteral("anyOf"), list);
    } else {
        m.insert(QStringLiteral("column"), column);
        m.insert(QStringLiteral("value"), value);
    }
    return m;
}

Condition Condition::fromVariant(const QVariant& v)
{
    const QVariantMap m = v.toMap();
    Condition c;
    const QString op = m.value(QStringLiteral("op")).toString();
    for (Op o : {Op::Equals, Op::Contains, Op::AtLeast, Op::Before, Op::AnyOf, Op::BelowColumn})
        if (opName(o) == op)
            c.op = o;
    c.column = m.value(QStringLiteral("column")).toString();
    c.value = m.value(QStringLiteral("value"));
    if (c.op == Op::AnyOf)
        c.anyOf = listFromVariant(m.value(QStringLiteral("anyOf")));
    return c;
}

QList<Condition> Condition::listFromVariant(const QVariant& value)
{
    QList<Condition> out;
    for (const QVariant& v : value.toList())
        out << fromVariant(v);
    return out;
}

QString joinConditions(const QList<Condition>& conditions, QVariantList& params)
{
    QStringList parts;
    for (const Condition& c : conditions)
        parts << c.sql(params);
    return parts.join(QStringLiteral(" AND "));
}

} // namespace core
