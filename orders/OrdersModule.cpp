#include "orders/OrdersModule.h"

namespace orders {

void registerWindows() {}

} // namespace orders
