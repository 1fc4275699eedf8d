#include "purchasing/PurchasingModule.h"

namespace purchasing {

void registerWindows() {}

} // namespace purchasing
