#include "admin/AdminModule.h"

namespace admin {

void registerWindows() {}

} // namespace admin
