#pragma once

#include "core/LinesModel.h"
#include "core/PickList.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
class RowSet;
} // namespace db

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

// A material's stock row in a warehouse as the out-library and stock-take picks read it.
struct StockOnHand
{
    double onHand = 0;      // 实有库存
    double averageCost = 0; // 平均成本
};
std::optional<StockOnHand> stockOnHand(db::Connection& connection, const QString& material,
                                       const QString& warehouse);

// The out-library note's pick of a row of the material list: the material's stock row in its
// own warehouse, or, when it has none, the refusal shown and nothing. A material that never
// came into that warehouse cannot go out of it: its issue would book a stock row from nothing.
extern const char* const kNoStockRowForOutLibrary;
std::optional<StockOnHand> stockForOutLibraryPick(const db::RowSet& materials, int row);

// The branches that write a chosen row into a document's lines, by caller tag: the material
// list's for the in-library, out-library, stock-take, pick-plan, purchase, other-outbound and
// production notes (most stay open so that several materials are picked in a row), and the
// dictionary list's for a production note's techniques. Null for a tag without one.
const core::LineSource* lineSource(const QString& tag);
QList<const core::LineSource*> lineSources();
extern const char* const kNoStockRowForStockTake;
extern const char* const kTechniqueChosen;

// Registers each list's component, so that the menu and the window walk can open it.
void registerPickLists();

} // namespace masterdata
