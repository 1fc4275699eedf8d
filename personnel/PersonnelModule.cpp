#include "personnel/PersonnelModule.h"

namespace personnel {

void registerWindows() {}

} // namespace personnel
