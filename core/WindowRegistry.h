#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace core {

// The windows each module has built, by component name. The main window's menu creates
// them from here; a function without an entry opens a placeholder.
using WindowFactory = std::function<QWidget*()>;

void registerWindow(const QString& componentName, WindowFactory factory);
WindowFactory windowFactory(const QString& componentName);
// Every registered component name, sorted (tests walk every window).
QStringList registeredWindows();

} // namespace core
