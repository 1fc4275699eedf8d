#include "finance/FinanceModule.h"

namespace finance {

void registerWindows() {}

} // namespace finance
