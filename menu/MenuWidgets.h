#pragma once

namespace Menu {

// The menu's own widget kinds in the game's widget factory: "comicsFire".
void RegisterMenuWidgets();

} // namespace Menu
