#include "masterdata/MasterdataModule.h"

namespace masterdata {

void registerWindows() {}

} // namespace masterdata
