/*
 * Builds windows from ini sections and places them. CreateAndLoad makes the window and applies the
 * keys shared by all kinds, Attach gives it a font and a parent, and the public builders differ in
 * what they do about position: left as loaded, shifted by the parent's corner, or docked to a
 * point of the parent. A builder returns null when the type is unknown or the parent refuses the
 * window.
 */
#include "core/ui/WindowBuilders.h"

#include "core/ui/ScreenHooks.h"
#include "core/ui/WidgetFactory.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/ui/Wnd.h"
#include "engine/ui/WndServices.h"

namespace {

UIWnd* CreateAndLoad(const char* ini, const char* section)
{
    UIWnd* wnd = CreateWidgetByType(iniGetString(ini, section, "type", ""));
    if (!wnd) {
        return nullptr;
    }
    wnd->Load(ini, section);
    // Set after Load, so this wins over a state chosen there, such as UIFrame's; a missing key
    // gives 0.
    wnd->state = static_cast<uint8_t>(iniGetInt(ini, section, "stage", 0));
    const int select = iniGetInt(ini, section, "select", 0) & 3;
    // The mask clears the old value, then the new one is shifted into bits 1 and 2: select 3
    // becomes 6.
    wnd->flags = static_cast<uint8_t>((wnd->flags & ~UI_FLAG_SELECT_MASK) | (select << 1));
    wnd->SetHidden((iniGetInt(ini, section, "isIgnore", 0) & 1) != 0);
    return wnd;
}

// The section's own font replaces whatever font the window holds (its reference given back first).
void ApplyFontKey(UIWnd* wnd, const char* ini, const char* section)
{
    const char* fontName = iniGetString(ini, section, "font", "");
    if (fontName && *fontName) {
        uiReleaseFont(wnd->font);
        wnd->font = uiLoadFont(fontName);
    }
}

UIWnd* Attach(UIWnd* wnd, const char* ini, const char* section, UIWnd* parent)
{
    if (parent) {
        if (!wnd->font) {
            // The child takes its own reference to the parent's font, because ApplyFontKey may
            // release it again.
            wnd->font = uiAddRefFont(parent->font);
        }
        if (!parent->AddChild(wnd)) {
            dbgPrintf(
                "CreateChildWidget: %s not attached to %s, window dropped\n", section, parent->GetName());
            delete wnd;
            return nullptr;
        }
    }
    ApplyFontKey(wnd, ini, section);
    return wnd;
}

} // namespace

UIWnd* CreateChildWidget(const char* ini, const char* section, UIWnd* parent, bool move)
{
    UIWnd* wnd = CreateAndLoad(ini, section);
    if (!wnd || !Attach(wnd, ini, section, parent)) {
        return nullptr;
    }
    if (move && parent) {
        wnd->MoveBy(parent->x, parent->y);
    }
    return wnd;
}

// The section and ini parameters are in the opposite order to CreateChildWidget's; both are
// strings, so the compiler will not notice a swap.
UIWnd* CreateDockedWidget(const char* section, const char* ini, UIWnd* parent)
{
    UIWnd* wnd = CreateChildWidget(ini, section, parent, false);
    if (!wnd || !parent) {
        return wnd;
    }
    // With the parent at 100 and 200 wide and a child 40 wide, dx is 200, or 180 when centred.
    int dx = parent->x + parent->xs / 2;
    if (iniGetInt(ini, section, "center_to_center_x", 0) != 0) {
        dx -= wnd->xs / 2;
    }
    int dy = parent->y;
    const int dockY = iniGetInt(ini, section, "dockY", 0);
    // 1 docks to the bottom edge, 0 to the middle, and other values leave the top edge.
    if (dockY == 1) {
        dy += parent->ys;
    } else if (dockY == 0) {
        dy += parent->ys / 2;
    }
    // MoveBy adds to the loaded position, so the section's own x and y act as an offset from the
    // dock point.
    wnd->MoveBy(dx, dy);
    return wnd;
}

UIWnd* CreateTopWidget(const char* ini, const char* section)
{
    UIWnd* wnd = CreateAndLoad(ini, section);
    if (wnd) {
        ApplyFontKey(wnd, ini, section);
    }
    return wnd;
}

void MoveWindowTo(UIWnd* window, IntPoint point)
{
    if (window) {
        window->MoveBy(point.x - window->x, point.y - window->y);
    }
}

void DetachFromRoot(UIWnd* window)
{
    UIWnd* root = RootWindow;
    if (root && window) {
        root->DetachChild(window);
    }
}

void DetachChildWindow(UIWnd* child, UIWnd* parent)
{
    if (child && parent) {
        parent->DetachChild(child);
    }
}
