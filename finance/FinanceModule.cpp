#include "finance/FinanceModule.h"

#include "core/WindowRegistry.h"
#include "finance/Cas_EnterGetMemoryForm.h"
#include "finance/Cas_FindGetMemoryForm.h"
#include "finance/Cas_FindMustGetMemoryForm.h"
#include "finance/Cas_ShowGetMemoryForm.h"

namespace finance {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Cas_EnterGetMemoryForm"), [] { return new Cas_EnterGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_ShowGetMemoryForm"), [] { return new Cas_ShowGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_FindGetMemoryForm"), [] { return new Cas_FindGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_FindMustGetMemoryForm"),
                         [] { return new Cas_FindMustGetMemoryForm; });
}

} // namespace finance
