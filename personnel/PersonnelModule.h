#pragma once

namespace personnel {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace personnel
