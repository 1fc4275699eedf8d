#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"

namespace test {

using namespace fill;

// The writing actions of stock, master data and favourites.
void addStockActions(std::vector<WritingAction>& rows)
{
    (void)rows;
}

const QStringList& stockWindowsWaiting()
{
    static const QStringList names = {
        "Bas_InitDataDictForm",      "Bas_InitProviderForm",      "Lib_CheckLibBoxForm",
        "Lib_CheckOtherRequestForm", "Lib_EnterCheckLibNoteForm", "Lib_EnterInLibNoteForm",
        "Lib_EnterOutLibNoteForm",   "Lib_FindOtherRequestForm",  "Lib_ListOtherRequestCheckForm",
        "Lib_OtherOutRequestForm",   "Lib_ShowOtherRequestForm",  "Sys_SetFaverFunctionForm",
    };
    return names;
}

} // namespace test
