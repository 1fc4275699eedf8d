#pragma once

namespace masterdata {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace masterdata
