/*
 * Two helpers over PickList data.
 */
#include "core/PickList.h"

namespace core {

QList<Condition> parameterConditions(const PickList& list, const QString& value)
{
    if (!list.parameterColumn || value.isEmpty())
        return {};
    return {Condition::equals(QString::fromUtf8(list.parameterColumn), value)};
}

QString rowColumn(const char* column)
{
    const QString name = QString::fromUtf8(column);
    // For example, "a.name" gives "name"; a name without a dot finds -1 and stays whole.
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace core
