#pragma once

class UIWnd;

// The game's widget factory: a new, unloaded window for a section's "type" keyword (ASCII case
// ignored), the game's own kinds first, then the engine's factory. Null when neither knows it.
UIWnd* CreateWidgetByType(const char* type);

// Three kinds belong to layers above the framework: "resourceValue" (the interface's resource
// counter), "gameLogo" (the loading screen's game logo) and "comicsFire" (the fire of the first
// comic). Those layers register their creators here at start-up; an unregistered one is looked up
// in the engine's factory like any unknown keyword. False for any other keyword.
using WidgetCreator = UIWnd* (*)();
bool RegisterWidgetCreator(const char* keyword, WidgetCreator creator);
