#include "reports/ReportsModule.h"

namespace reports {

void registerWindows() {}

} // namespace reports
