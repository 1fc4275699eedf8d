#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"

namespace test {

using namespace fill;

// The writing actions of money and purchasing.
void addMoneyActions(std::vector<WritingAction>& rows)
{
    (void)rows;
}

const QStringList& moneyWindowsWaiting()
{
    static const QStringList names = {
        "Cas_EnterGetMemoryForm",       "Cas_EnterGiveMemoryForm",      "Cas_EnterPayMemoryForm",
        "Cas_SureGiveMemoryForm",       "Pur_CheckPurchasExitNoteForm", "Pur_EditPurchasNoteForm",
        "Pur_EnterPurchasExitNoteForm", "Pur_EnterPurchasNoteForm",     "Pur_FindPurchasExitNoteForm",
        "Pur_ListPurchasExitNoteForm",  "Pur_ShowPurchasExitNoteForm",
    };
    return names;
}

} // namespace test
