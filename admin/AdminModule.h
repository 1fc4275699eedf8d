#pragma once

namespace admin {
// Puts this module's windows into the main window's registry.
void registerWindows();
} // namespace admin
