#pragma once

namespace reports {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace reports
