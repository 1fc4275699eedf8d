#pragma once

namespace orders {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace orders
