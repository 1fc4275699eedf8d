/*
 * Resolves the SQLite database file from the configured name, relative to the executable's folder,
 * or to the working folder when no application object exists.
 */
#include "db/ConnectionSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace db {

QString ConnectionSettings::sqliteFile() const
{
    QString name = database.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Lumra_EAP_DB");
    if (QFileInfo(name).isAbsolute())
        return name;
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        name += QStringLiteral(".db");
    // A relative name with a folder, such as sub/Stock, becomes <base>/sub/Stock.db, while a bare
    // Stock becomes <base>/Data/Stock.db.
    if (name.contains(QLatin1Char('/')))
        return QDir(base).filePath(name);
    return QDir(base).filePath(QStringLiteral("Data/") + name);
}

} // namespace db
