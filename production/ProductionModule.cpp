/*
 * Fills the window registry with a factory for each production window, keyed by the component name
 * that other windows use to open it. For example, the production-note queries' openComponent,
 * Pro_ShowProductNoteForm, is one of these keys. The note pick list has no class of its own. It is
 * a generic PickListForm built over productNoteList(). Every factory creates a new, parentless
 * window each time it is called, and none of them keeps or shares an instance.
 */
#include "production/ProductionModule.h"

#include "core/PickListForm.h"
#include "core/WindowRegistry.h"
#include "production/Pro_BuilderOrderForm.h"
#include "production/Pro_CheckProductnoteForm.h"
#include "production/Pro_EditProductNoteForm.h"
#include "production/Pro_EnterMaterialPlanForm.h"
#include "production/Pro_EnterProductNoteForm.h"
#include "production/Pro_EnterSendLibForm.h"
#include "production/Pro_ListProductNoteCheckForm.h"
#include "production/Pro_ListProductNoteEditFrom.h"
#include "production/Pro_ListProductNotePlanForm.h"
#include "production/Pro_ShowProductNoteForm.h"
#include "production/ProductNoteQueries.h"
#include "production/Pro_EnterprintingProcFrom.h"
#include "production/PlanAndSendLibQueries.h"
#include "production/ProductNoteForm.h"

namespace production {

void registerWindows()
{
    // Nothing registered here can be opened by name until registerWindows has run.
    core::registerWindow(QStringLiteral("Pro_EnterProductNoteForm"),
                         [] { return new Pro_EnterProductNoteForm; });
    core::registerWindow(QStringLiteral("Pro_ListProductNoteEditFrom"),
                         [] { return new Pro_ListProductNoteEditFrom; });
    core::registerWindow(QStringLiteral("Pro_EditProductNoteForm"),
                         [] { return new Pro_EditProductNoteForm; });
    // One class serves two names; only the constructor flag tells the two windows apart.
    core::registerWindow(QStringLiteral("Pro_ListProductNoteCheckForm"),
                         [] { return new Pro_ListProductNoteCheckForm(false); });
    core::registerWindow(QStringLiteral("Pro_ListProductNoteCheck2Form"),
                         [] { return new Pro_ListProductNoteCheckForm(true); });
    core::registerWindow(QStringLiteral("Pro_CheckProductnoteForm"),
                         [] { return new Pro_CheckProductnoteForm; });
    // This is the display that both production-note queries open with 查看, and it is the one they
    // look for when they set its price and amount.
    core::registerWindow(QStringLiteral("Pro_ShowProductNoteForm"),
                         [] { return new Pro_ShowProductNoteForm; });
    // Pro_FindProductNote2Form derives from Pro_FindrProductNoteForm but is registered separately,
    // with its own description.
    core::registerWindow(QStringLiteral("Pro_FindrProductNoteForm"), [] { return new Pro_FindrProductNoteForm; });
    core::registerWindow(QStringLiteral("Pro_FindProductNote2Form"), [] { return new Pro_FindProductNote2Form; });
    core::registerWindow(QStringLiteral("Pro_EnterprintingProcFrom"), [] { return new Pro_EnterprintingProcFrom; });
    // Opened by the order task list's 订货单生成 for the chosen order.
    core::registerWindow(QStringLiteral("Pro_BuilderOrderForm"), [] { return new Pro_BuilderOrderForm; });
    core::registerWindow(QStringLiteral("Pro_ListProductNotePlanForm"),
                         [] { return new Pro_ListProductNotePlanForm; });
    core::registerWindow(QStringLiteral("Pro_EnterMaterialPlanForm"),
                         [] { return new Pro_EnterMaterialPlanForm; });
    core::registerWindow(QStringLiteral("Pro_EnterSendLibForm"), [] { return new Pro_EnterSendLibForm; });
    core::registerWindow(QStringLiteral("Pro_FindMaterialPlanForm"), [] { return new Pro_FindMaterialPlanForm; });
    core::registerWindow(QStringLiteral("Pro_ShowMaterialPlanForm"), [] { return new Pro_ShowMaterialPlanForm; });
    core::registerWindow(QStringLiteral("Pro_FindSendLibForm"), [] { return new Pro_FindSendLibForm; });
    core::registerWindow(QStringLiteral("Pro_ShowSendLibNoteForm"), [] { return new Pro_ShowSendLibNoteForm; });
    // This name opens a plain pick list rather than a window class: a PickListForm over the shared
    // production-note list.
    core::registerWindow(QStringLiteral("Pro_ListProductNoteForm"),
                         [] { return new core::PickListForm(productNoteList()); });
}

} // namespace production
