/*
 * Adds eight administration forms to the core window registry, each under a string key paired with
 * a lambda that builds a new form. The key is the class name as text, and each call to a factory
 * gives a separate heap object. A lookup by name reaches these factories only after
 * registerWindows has run.
 */
#include "admin/AdminModule.h"

#include "admin/Sys_BackupDataBaseForm.h"
#include "admin/Sys_ChangePasswordForm.h"
#include "admin/Sys_EnterUserInfoForm.h"
#include "admin/Sys_FindWorkflowForm.h"
#include "admin/Sys_ImportForm.h"
#include "admin/Sys_InitLibValueForm.h"
#include "admin/Sys_MemoAdminForm.h"
#include "admin/Sys_SetFaverFunctionForm.h"
#include "core/WindowRegistry.h"

namespace admin {

void registerWindows()
{
    // A key must be spelled exactly as callers will ask for it, since the registry is reached by
    // this string alone.
    core::registerWindow(QStringLiteral("Sys_EnterUserInfoForm"), [] { return new Sys_EnterUserInfoForm; });
    core::registerWindow(QStringLiteral("Sys_FindWorkflowForm"), [] { return new Sys_FindWorkflowForm; });
    core::registerWindow(QStringLiteral("Sys_ChangePasswordForm"), [] { return new Sys_ChangePasswordForm; });
    core::registerWindow(QStringLiteral("Sys_SetFaverFunctionForm"),
                         [] { return new Sys_SetFaverFunctionForm; });
    core::registerWindow(QStringLiteral("Sys_MemoAdminForm"), [] { return new Sys_MemoAdminForm; });
    core::registerWindow(QStringLiteral("Sys_BackupDataBaseForm"), [] { return new Sys_BackupDataBaseForm; });
    core::registerWindow(QStringLiteral("Sys_InitLibValueForm"), [] { return new Sys_InitLibValueForm; });
    core::registerWindow(QStringLiteral("Sys_ImportForm"), [] { return new Sys_ImportForm; });
}

} // namespace admin
