#pragma once

namespace production {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace production
