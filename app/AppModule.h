#pragma once

namespace app {

// Puts the windows of every module into the registry the main menu opens them from. Called
// once, before the menu is used.
void registerModules();

} // namespace app
