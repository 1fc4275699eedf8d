#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"

namespace test {

using namespace fill;

// The writing actions of production and orders.
void addProductionActions(std::vector<WritingAction>& rows)
{
    (void)rows;
}

const QStringList& productionWindowsWaiting()
{
    static const QStringList names = {
        "Pro_BuilderOrderForm",
        "Pro_CheckOrderForm",
        "Pro_CheckProductnoteForm",
        "Pro_EditOrderForm",
        "Pro_EditProductNoteForm",
        "Pro_EnterMaterialPlanForm",
        "Pro_EnterProductNoteForm",
        "Pro_EnterSendGoodsForm",
        "Pro_EnterSendLibForm",
        "Pro_EnterprintingProcFrom",
        "Pro_FindOrderForm",
        "Pro_FindProductNote2Form",
        "Pro_FindrProductNoteForm",
        "Pro_ListProductNoteCheck2Form",
        "Pro_ListProductNoteCheckForm",
        "Pro_ListProductNoteEditFrom",
        "Pro_ListProductNoteForm",
    };
    return names;
}

} // namespace test
