#include "masterdata/MasterdataModule.h"

#include "core/WindowRegistry.h"
#include "masterdata/Bas_InitAccountNoForm.h"
#include "masterdata/Bas_InitClientForm.h"
#include "masterdata/Bas_InitDataDictForm.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "masterdata/Bas_InitMaterInfoForm.h"
#include "masterdata/Bas_InitMaterSortForm.h"
#include "masterdata/Bas_InitOrganInfoForm.h"
#include "masterdata/Bas_InitProviderForm.h"
#include "masterdata/PickLists.h"

namespace masterdata {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Bas_InitOrganInfoForm"), [] { return new Bas_InitOrganInfoForm; });
    core::registerWindow(QStringLiteral("Bas_InitLibBoxInfoForm"), [] { return new Bas_InitLibBoxInfoForm; });
    core::registerWindow(QStringLiteral("Bas_InitDeptInfoFrom"), [] { return new Bas_InitDeptInfoFrom; });
    core::registerWindow(QStringLiteral("Bas_InitDataDictForm"), [] { return new Bas_InitDataDictForm; });
    core::registerWindow(QStringLiteral("Bas_InitClientForm"), [] { return new Bas_InitClientForm; });
    core::registerWindow(QStringLiteral("Bas_InitProviderForm"), [] { return new Bas_InitProviderForm; });
    core::registerWindow(QStringLiteral("Bas_InitAccountNoForm"), [] { return new Bas_InitAccountNoForm; });
    core::registerWindow(QStringLiteral("Bas_InitMaterSortForm"), [] { return new Bas_InitMaterSortForm; });
    core::registerWindow(QStringLiteral("Bas_InitMaterInfoForm"), [] { return new Bas_InitMaterInfoForm; });
    registerPickLists();
}

} // namespace masterdata
