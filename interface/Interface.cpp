#include "interface/Interface.h"

#include "engine/shell/Shell.h"
#include "game/AppHooks.h"
#include "interface/CursorSet.h"
#include "interface/InterfaceRoot.h"

namespace Interface {

UIInterface* Root = nullptr;
cCursorSet* Cursor = nullptr;

namespace {

// The frame steps and draws the cursor set through these while it exists.
AppCursorHooks CursorHooks()
{
    AppCursorHooks hooks;
    hooks.update = [] { Cursor->Update(); };
    hooks.setMouse = [](int x, int y) {
        Cursor->mouseX = x;
        Cursor->mouseY = y;
    };
    hooks.mouse = [] { return IntPoint{Cursor->mouseX, Cursor->mouseY}; };
    hooks.hidden = [] { return Cursor->hidden != 0; };
    hooks.firstSlot = []() -> const Core::cAnimation* { return &Cursor->slots[0]; };
    return hooks;
}

} // namespace

void Init()
{
    if (IsReady) {
        Shutdown();
    }
    Cursor = new cCursorSet();
    Cursor->hidden = 0;
    SetAppCursorHooks(CursorHooks());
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
    SetAppCursorHooks(AppCursorHooks{});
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
