#include "admin/AdminModule.h"

#include "admin/Sys_EnterUserInfoForm.h"
#include "admin/Sys_FindWorkflowForm.h"
#include "core/WindowRegistry.h"

namespace admin {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Sys_EnterUserInfoForm"), [] { return new Sys_EnterUserInfoForm; });
    core::registerWindow(QStringLiteral("Sys_FindWorkflowForm"), [] { return new Sys_FindWorkflowForm; });
}

} // namespace admin
