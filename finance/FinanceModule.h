#pragma once

namespace finance {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace finance
