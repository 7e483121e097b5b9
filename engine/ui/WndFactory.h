#pragma once

class UIWnd;

// A new toolkit window for a "type" keyword (letter case ignored): "sprite", "cappedButton", "text",
// "switch", "progress", "switchselect", "editField", "AnimWnd". Null for any other keyword. The
// window is only constructed; the caller loads and attaches it.
UIWnd* uiCreateWnd(const char* type);
