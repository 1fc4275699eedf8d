#include "orders/OrdersModule.h"

#include "core/WindowRegistry.h"
#include "orders/Pro_EnterOrderForm.h"

namespace orders {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Pro_EnterOrderForm"), [] { return new Pro_EnterOrderForm; });
}

} // namespace orders
