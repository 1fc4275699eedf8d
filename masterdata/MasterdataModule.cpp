/*
 * Registers three windows with core::registerWindow under their own class names:
 * Bas_InitOrganInfoForm, Bas_InitLibBoxInfoForm and Bas_InitDeptInfoFrom. Each factory builds a
 * fresh window whenever it is called. It then registers every pick list through registerPickLists.
 */
#include "masterdata/MasterdataModule.h"

#include "core/WindowRegistry.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "masterdata/Bas_InitOrganInfoForm.h"
#include "masterdata/PickLists.h"

namespace masterdata {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Bas_InitOrganInfoForm"), [] { return new Bas_InitOrganInfoForm; });
    core::registerWindow(QStringLiteral("Bas_InitLibBoxInfoForm"), [] { return new Bas_InitLibBoxInfoForm; });
    core::registerWindow(QStringLiteral("Bas_InitDeptInfoFrom"), [] { return new Bas_InitDeptInfoFrom; });
    registerPickLists();
}

} // namespace masterdata
