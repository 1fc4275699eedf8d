/*
 * Keeps one process-wide map from component name to window factory. It lives in a function-local
 * static, created on first use, so registrations made during static initialisation find it ready.
 */
#include "core/WindowRegistry.h"

#include <QHash>

namespace core {

static QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> map;
    return map;
}

void registerWindow(const QString& componentName, WindowFactory factory)
{
    // Registering a name again replaces its factory.
    factories().insert(componentName, std::move(factory));
}

WindowFactory windowFactory(const QString& componentName)
{
    // An unknown name returns an empty function, which callers must test before calling.
    return factories().value(componentName);
}

QStringList registeredWindows()
{
    QStringList names = factories().keys();
    names.sort();
    return names;
}

} // namespace core
