/*
 * Registers the purchase-note and purchase-return windows with core::registerWindow, each under
 * its class name as key, together with a factory lambda. Every call to a factory builds a new
 * window with no parent. Calling registerWindows once puts all ten windows in the registry.
 */
#include "purchasing/PurchasingModule.h"

#include "core/WindowRegistry.h"
#include "purchasing/Pur_EditPurchasNoteForm.h"
#include "purchasing/Pur_EnterPurchasNoteForm.h"
#include "purchasing/Pur_ShowPurchasNoteForm.h"
#include "purchasing/PurchaseQueries.h"
#include "purchasing/PurchaseReturnForms.h"

namespace purchasing {

void registerWindows()
{
    // The key is spelled exactly as the class name, so a lookup under that name gets this factory;
    // renaming a class without changing its key leaves the old name in place.
    core::registerWindow(QStringLiteral("Pur_EnterPurchasNoteForm"),
                         [] { return new Pur_EnterPurchasNoteForm; });
    core::registerWindow(QStringLiteral("Pur_ListPurchasNoteEditForm"),
                         [] { return new Pur_ListPurchasNoteEditForm; });
    core::registerWindow(QStringLiteral("Pur_EditPurchasNoteForm"),
                         [] { return new Pur_EditPurchasNoteForm; });
    core::registerWindow(QStringLiteral("Pur_FindPurchasNoteForm"),
                         [] { return new Pur_FindPurchasNoteForm; });
    core::registerWindow(QStringLiteral("Pur_ShowPurchasNoteForm"),
                         [] { return new Pur_ShowPurchasNoteForm; });
    // The five purchase-return windows follow: entry, waiting list, approval, search and view,
    // each built with its default constructor.
    core::registerWindow(QStringLiteral("Pur_EnterPurchasExitNoteForm"),
                         [] { return new Pur_EnterPurchasExitNoteForm; });
    core::registerWindow(QStringLiteral("Pur_ListPurchasExitNoteForm"),
                         [] { return new Pur_ListPurchasExitNoteForm; });
    core::registerWindow(QStringLiteral("Pur_CheckPurchasExitNoteForm"),
                         [] { return new Pur_CheckPurchasExitNoteForm; });
    core::registerWindow(QStringLiteral("Pur_FindPurchasExitNoteForm"),
                         [] { return new Pur_FindPurchasExitNoteForm; });
    core::registerWindow(QStringLiteral("Pur_ShowPurchasExitNoteForm"),
                         [] { return new Pur_ShowPurchasExitNoteForm; });
}

} // namespace purchasing
