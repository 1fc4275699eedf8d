/*
 * Fills the window registry that the main menu opens windows from. Each module's registerWindows
 * call adds that module's windows. The overview window is added here under its component name,
 * with a factory that builds a fresh window on each call.
 */
#include "app/AppModule.h"

#include "admin/AdminModule.h"
#include "app/Sys_OverviewForm.h"
#include "core/WindowRegistry.h"
#include "finance/FinanceModule.h"
#include "masterdata/MasterdataModule.h"
#include "orders/OrdersModule.h"
#include "personnel/PersonnelModule.h"
#include "production/ProductionModule.h"
#include "purchasing/PurchasingModule.h"
#include "reports/ReportsModule.h"
#include "warehouse/WarehouseModule.h"

namespace app {

void registerModules()
{
    masterdata::registerWindows();
    orders::registerWindows();
    production::registerWindows();
    purchasing::registerWindows();
    warehouse::registerWindows();
    finance::registerWindows();
    reports::registerWindows();
    admin::registerWindows();
    personnel::registerWindows();
    // The main window opens a component name that has no factory as a placeholder window, so this
    // string must match the name that sign-in opens.
    core::registerWindow(QStringLiteral("Sys_OverviewForm"), [] { return new Sys_OverviewForm; });
}

} // namespace app
