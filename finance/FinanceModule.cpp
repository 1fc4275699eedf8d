/*
 * Registers each finance window's factory under a window name, so that a window can be created by
 * name. Every factory is a lambda that builds a new, parentless window. The cash and the bank
 * journals share one class and differ only by the Journal value their factories pass. Calling
 * registerWindows twice registers each name again, with whatever effect core::registerWindow gives
 * that.
 */
#include "finance/FinanceModule.h"

#include "core/WindowRegistry.h"
#include "finance/Cas_EnterGetMemoryForm.h"
#include "finance/Cas_EnterPayMemoryForm.h"
#include "finance/Cas_FindGetMemoryForm.h"
#include "finance/Cas_FindMustGetMemoryForm.h"
#include "finance/Cas_FindMustPayMemoryForm.h"
#include "finance/Cas_FindPayMemoryForm.h"
#include "finance/Cas_ShowGetMemoryForm.h"
#include "finance/Cas_ShowPayMemoryForm.h"
#include "finance/CashForms.h"

namespace finance {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Cas_EnterGetMemoryForm"), [] { return new Cas_EnterGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_ShowGetMemoryForm"), [] { return new Cas_ShowGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_FindGetMemoryForm"), [] { return new Cas_FindGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_FindMustGetMemoryForm"),
                         [] { return new Cas_FindMustGetMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_EnterPayMemoryForm"), [] { return new Cas_EnterPayMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_EnterExpensePayForm"),
                         [] { return new Cas_EnterExpensePayForm; });
    core::registerWindow(QStringLiteral("Cas_ShowPayMemoryForm"), [] { return new Cas_ShowPayMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_FindPayMemoryForm"), [] { return new Cas_FindPayMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_FindMustPayMemoryForm"),
                         [] { return new Cas_FindMustPayMemoryForm; });
    // Two names, one class: Journal::Cash here and Journal::Bank next decide which journal the
    // window reads.
    core::registerWindow(QStringLiteral("Cas_FindCashDiaryForm"),
                         [] { return new Cas_FindDiaryForm(Cas_FindDiaryForm::Journal::Cash); });
    core::registerWindow(QStringLiteral("Cas_FindBankDiaryForm"),
                         [] { return new Cas_FindDiaryForm(Cas_FindDiaryForm::Journal::Bank); });
    core::registerWindow(QStringLiteral("Cas_EnterGiveMemoryForm"),
                         [] { return new Cas_EnterGiveMemoryForm; });
    core::registerWindow(QStringLiteral("Cas_SureGiveMemoryForm"), [] { return new Cas_SureGiveMemoryForm; });
}

} // namespace finance
