/*
 * Registers the three personnel windows under the component names the menus and queries open them
 * by, each with a factory that creates a new window.
 */
#include "personnel/PersonnelModule.h"

#include "core/WindowRegistry.h"
#include "personnel/HR_ShowEmployeeInfoForm.h"
#include "personnel/Hr_EnterEmployeeInfoForm.h"
#include "personnel/Hr_FindEmployeeInfoForm.h"

namespace personnel {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Hr_EnterEmployeeInfoForm"),
                         [] { return new Hr_EnterEmployeeInfoForm; });
    core::registerWindow(QStringLiteral("Hr_FindEmployeeInfoForm"),
                         [] { return new Hr_FindEmployeeInfoForm; });
    // This name, with its capital "HR_", is the one the employee query's 查看 asks for.
    core::registerWindow(QStringLiteral("HR_ShowEmployeeInfoForm"),
                         [] { return new HR_ShowEmployeeInfoForm; });
}

} // namespace personnel
