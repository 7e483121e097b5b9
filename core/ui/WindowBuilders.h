#pragma once

#include "engine/util/Point.h"

class UIWnd;

// Builders of a window from its ini section: the "type" key picks the class (CreateWidgetByType),
// the window loads its section, then takes
//   "stage"    its state (default 0: disabled; controls that must react set 1),
//   "select"   its two select bits,
//   "isIgnore" its hidden bit (the low bit),
//   "font"     its own font instead of the parent's.
// A type no factory knows gives null and nothing else happens.

// Attached to the parent; with move, the ini position counts from the parent's top-left corner.
// Null also when the parent's list is full (the window is deleted then).
UIWnd* CreateChildWidget(const char* ini, const char* section, UIWnd* parent, bool move);
// Attached to the parent and docked to it: the section's position counts from the middle of the
// parent's top edge ("dockY" -1), its centre ("dockY" 0, the default) or the middle of its bottom
// edge ("dockY" 1); with "center_to_center_x" the window is centred on that point horizontally.
UIWnd* CreateDockedWidget(const char* section, const char* ini, UIWnd* parent);
// A window of its own: neither attached nor moved.
UIWnd* CreateTopWidget(const char* ini, const char* section);

// Moves the window (and its children) so that its top-left corner is the point.
void MoveWindowTo(UIWnd* window, IntPoint point);
// Takes the window out of the root window's list without deleting it.
void DetachFromRoot(UIWnd* window);
// Takes the child out of the parent's list without deleting it; the parent's focus is fixed as on
// a removal.
void DetachChildWindow(UIWnd* child, UIWnd* parent);
