/*
 * Every window of the orders module is registered by name with a factory that makes a new,
 * parentless instance. Eleven windows are registered, each under a name spelled exactly as its
 * class. These names are the ones the descriptions refer to, for example the openComponent
 * "Pro_ShowGoodsForm" of the delivery query. A name that differs from the one used elsewhere
 * leaves that window unreachable.
 */
#include "orders/OrdersModule.h"

#include "core/WindowRegistry.h"
#include "orders/DeliveryQueries.h"
#include "orders/Pro_AlterSendGoodForm.h"
#include "orders/Pro_CheckOrderForm.h"
#include "orders/Pro_EditOrderForm.h"
#include "orders/Pro_EnterOrderForm.h"
#include "orders/Pro_EnterSendGoodsForm.h"
#include "orders/Pro_FindOrderForm.h"
#include "orders/Pro_ListOrderForm.h"
#include "orders/Pro_ShowGoodsForm.h"
#include "orders/Pro_ShowOrderFrom.h"

namespace orders {

// Each lambda runs only when the window is asked for, so no window is built here.
void registerWindows()
{
    core::registerWindow(QStringLiteral("Pro_EnterOrderForm"), [] { return new Pro_EnterOrderForm; });
    core::registerWindow(QStringLiteral("Pro_AlterSendGoodForm"), [] { return new Pro_AlterSendGoodForm; });
    core::registerWindow(QStringLiteral("Pro_ListOrderForm"), [] { return new Pro_ListOrderForm; });
    core::registerWindow(QStringLiteral("Pro_EditOrderForm"), [] { return new Pro_EditOrderForm; });
    core::registerWindow(QStringLiteral("Pro_CheckOrderForm"), [] { return new Pro_CheckOrderForm; });
    core::registerWindow(QStringLiteral("Pro_FindOrderForm"), [] { return new Pro_FindOrderForm; });
    // The registered name keeps the class's own spelling, "From", so lookups must use that
    // spelling too.
    core::registerWindow(QStringLiteral("Pro_ShowOrderFrom"), [] { return new Pro_ShowOrderFrom; });
    core::registerWindow(QStringLiteral("Pro_EnterSendGoodsForm"), [] { return new Pro_EnterSendGoodsForm; });
    core::registerWindow(QStringLiteral("Pro_FindSendGoodsForm"), [] { return new Pro_FindSendGoodsForm; });
    core::registerWindow(QStringLiteral("Pro_ShowGoodsForm"), [] { return new Pro_ShowGoodsForm; });
    core::registerWindow(QStringLiteral("Pro_FindGoodsInfoForm"), [] { return new Pro_FindGoodsInfoForm; });
}

} // namespace orders
