#pragma once

#include "core/PickList.h"

#include <QList>
#include <QString>

namespace masterdata {

// The pick lists, one per kind of row, each named after its window's component. A caller
// opens one with core::PickListForm::open (or through a core::LookupBox), passing its tag,
// the receiver that writes the chosen row into its own boxes, and its extra conditions as
// typed core::Conditions. The lists never change the database.
const core::PickList& clientList();        // Pub_ListClientForm
const core::PickList& providerList();      // Pub_ListProviderForm
const core::PickList& materialInfoList();  // Pub_ListMaterialInfoForm
const core::PickList& materSortList();     // Pub_ListMaterSortForm
const core::PickList& libBoxList();        // Pub_ListLibBoxForm
const core::PickList& deptList();          // Pub_ListDeptForm
const core::PickList& dataDictList();      // Pub_ListDataDictForm
const core::PickList& employeeInfoList();  // Pub_ListEmployeeInfoForm
const core::PickList& bankCodeList();      // Pub_ListBankCodeForm
const core::PickList& mustGetList();       // Pub_ListMustGetListForm
const core::PickList& payOutList();        // Pub_ListPayOutListForm
const core::PickList& drawPlanNoteList();  // Pub_ListDrawPlanNoteForm
const core::PickList& sendGoodsNoteList(); // Pub_ListSendGoodsNoteForm
const core::PickList& sellNoteList();      // Pub_ListSellNoteForm
const core::PickList& otherRequestList();  // Pub_ListOtherRequestForm
const core::PickList& sendLibNoteList();   // Pub_ListSendLibNoteForm
const core::PickList& purchasNoteList();   // Pub_ListPurchasNoteForm
const core::PickList& purchasExitList();   // Pub_ListPurchasExitForm
const core::PickList& wwProductNoteList(); // Pub_ListWWProductNoteForm

// All nineteen, in the order above.
QList<const core::PickList*> pickLists();
// The list of that component, null when there is none.
const core::PickList* pickList(const QString& component);

// The extra conditions the callers pass, typed. A client or provider list opened with a
// name shows that name only; the dictionary list shows one category.
core::Condition clientNamed(const QString& name);
core::Condition providerNamed(const QString& name);
core::Condition materSortNamed(const QString& name);
core::Condition dictionaryCategory(const QString& category);

// Registers each list's component, so that the menu and the window walk can open it.
void registerPickLists();

} // namespace masterdata
