#include "production/ProductionModule.h"

namespace production {

void registerWindows() {}

} // namespace production
