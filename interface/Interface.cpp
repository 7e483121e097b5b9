#include "interface/Interface.h"

#include "engine/shell/Shell.h"
#include "interface/CursorSet.h"
#include "interface/InterfaceRoot.h"

namespace Interface {

UIInterface* Root = nullptr;
cCursorSet* Cursor = nullptr;

void Init()
{
    if (IsReady) {
        Shutdown();
    }
    Cursor = new cCursorSet();
    Cursor->hidden = 0;
    appShowCursor(0);
    Root = UIInterface::Create();
    IsReady = true;
}

void Shutdown()
{
    if (Cursor) {
        Cursor->hidden = 1;
    }
    appShowCursor(1);
    delete Cursor;
    Cursor = nullptr;
    if (Root) {
        // A game screen still holding the root must not keep a pointer to it.
        if (Root->parent) {
            Root->parent->DetachChild(Root);
        }
        delete Root;
        Root = nullptr;
    }
    IsReady = false;
}

} // namespace Interface
