#include "warehouse/WarehouseModule.h"

namespace warehouse {

void registerWindows() {}

} // namespace warehouse
