#pragma once

namespace purchasing {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace purchasing
