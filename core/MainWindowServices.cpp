/*
 * Holds the one main-window service behind a file-scope pointer, null until install is called, and
 * gives default folder and configuration behaviour.
 */
#include "core/MainWindowServices.h"

#include <QCoreApplication>
#include <QDir>

namespace core {

namespace {
MainWindowServices* g_services = nullptr;
}

MainWindowServices* MainWindowServices::instance()
{
    return g_services;
}

QString MainWindowServices::programFolder() const
{
    return QCoreApplication::applicationDirPath();
}

bool MainWindowServices::writeConfigValue(const QString&, const QString&, const QString&)
{
    // The base class writes nothing and reports failure.
    return false;
}

QString MainWindowServices::backupFolder() const
{
    return QDir(programFolder()).filePath(QStringLiteral("Backup"));
}

void MainWindowServices::install(MainWindowServices* services)
{
    g_services = services;
}

} // namespace core
