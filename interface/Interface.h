#pragma once

#include "interface/InterfaceReady.h"

namespace Interface {

class UIInterface;
class cCursorSet;

// Both exist from the last start-up stage (Init) to Shutdown and are null outside.
extern UIInterface* Root;
extern cCursorSet* Cursor;
// IsReady (InterfaceReady.h) is true from Init to Shutdown.

// Creates the cursor set (hiding the system cursor) and the root.
void Init();
// Hides the cursor set, shows the system cursor, deletes the cursor set and the root with every
// child.
void Shutdown();

} // namespace Interface
