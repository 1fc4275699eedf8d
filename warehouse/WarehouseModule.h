#pragma once

namespace warehouse {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace warehouse
