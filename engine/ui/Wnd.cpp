/*
 * Holds the window tree: each window keeps an ordered list of children, a focus index into it and
 * a position in screen terms. Input runs down to the focused child, commands climb up through the
 * parents, and updates and drawing visit the children from last to first. Handlers may remove
 * windows while they run, so they open a UIWndPass, and deletions wait until the outermost pass
 * closes. The global edit mode sends keys through the tree to move and resize windows.
 */
#include "engine/ui/Wnd.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/shell/ShellServices.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool g_boundsDisplay = false;
bool g_editMode = false;

// The number of UIWndPass objects now alive; above zero, deletions are queued.
int g_passDepth = 0;

std::vector<UIWnd*>& PendingDeletes()
{
    // Created at first use, so it exists even if a window is deleted while other globals are still
    // being set up.
    static std::vector<UIWnd*> pending;
    return pending;
}

void DeleteWindow(UIWnd* wnd)
{
    if (g_passDepth > 0) {
        auto& pending = PendingDeletes();
        // A window queued twice would be deleted twice.
        if (std::find(pending.begin(), pending.end(), wnd) == pending.end()) {
            pending.push_back(wnd);
        }
        return;
    }
    delete wnd;
}

// The shell toggles the switches through its service table; filled in as soon as the toolkit is
// linked into the program.
struct ShellHookup {
    ShellHookup()
    {
        appServices().toggleBoundsDisplay = uiToggleBoundsDisplay;
        appServices().toggleEditMode = uiToggleEditMode;
    }
};
const ShellHookup g_shellHookup;

} // namespace

UIWndPass::UIWndPass()
{
    ++g_passDepth;
}

UIWndPass::~UIWndPass()
{
    if (--g_passDepth == 0) {
        uiDeletePending();
    }
}

void uiDeletePending()
{
    if (g_passDepth > 0) {
        return;
    }
    auto& pending = PendingDeletes();
    while (!pending.empty()) {
        std::vector<UIWnd*> batch;
        // The batch is taken out first because a destructor may queue more windows, which would
        // upset a loop over the same vector. The outer loop then picks those up.
        batch.swap(pending);
        for (UIWnd* wnd : batch) {
            delete wnd;
        }
    }
}

int uiPendingDeleteCount()
{
    return static_cast<int>(PendingDeletes().size());
}

void uiDeleteWindow(UIWnd* window)
{
    if (window) {
        // This does not take the window out of its parent's list; RemoveChild does both.
        DeleteWindow(window);
    }
}

namespace {
// Raised when a child is added, detached or forgotten and when a window's visibility changes, so a
// caller that kept an earlier number can tell that the tree is different.
unsigned g_treeGeneration = 0;
}

unsigned uiTreeGeneration()
{
    return g_treeGeneration;
}

void uiSetBoundsDisplay(bool on)
{
    g_boundsDisplay = on;
}

bool uiBoundsDisplay()
{
    return g_boundsDisplay;
}

void uiSetEditMode(bool on)
{
    g_editMode = on;
}

bool uiEditMode()
{
    return g_editMode;
}

void uiToggleBoundsDisplay()
{
    g_boundsDisplay = !g_boundsDisplay;
}

void uiToggleEditMode()
{
    g_editMode = !g_editMode;
}

UIWnd::UIWnd() = default;

UIWnd::~UIWnd()
{
    for (CSprite*& sprite : sprites) {
        uiReleaseSprite(sprite);
        sprite = nullptr;
    }
    while (childCount > 0) {
        // Each removal shifts the list down, so index 0 is the next child until none is left.
        // Inside a pass the children are only queued and outlive this window, with their parent
        // pointer already cleared.
        RemoveChild(children[0]);
    }
    uiReleaseFont(font);
    font = nullptr;
}

void UIWnd::SetSoundName(char* dst, const char* value, const char* key)
{
    if (strLen(value) >= UI_SOUND_SIZE) {
        dbgPrintf("UIWnd %s: sound name of \"%s\" cut to %d characters\n", name, key, UI_SOUND_SIZE - 1);
    }
    strCopyN(dst, value, UI_SOUND_SIZE);
}

void UIWnd::Load(const char* file, const char* section)
{
    if (!file || !section) {
        return;
    }
    if (strLen(file) >= UI_PATH_SIZE) {
        dbgPrintf("UIWnd: ini path longer than %d characters cut: %s\n", UI_PATH_SIZE - 1, file);
    }
    strCopyN(iniPath, file, UI_PATH_SIZE);
    // SetName returns a pointer to the terminator when it took the name and to the first character
    // when it refused, so a non-zero character here means the old name stayed.
    if (*SetName(section) && strLen(section) > 0) {
        dbgPrintf("UIWnd: window name longer than %d characters not taken: %s\n", UI_NAME_SIZE - 1, section);
    }

    x = static_cast<int16_t>(iniGetInt(file, section, "x", 0));
    y = static_cast<int16_t>(iniGetInt(file, section, "y", 0));
    xs = static_cast<int16_t>(iniGetInt(file, section, "xs", 0));
    ys = static_cast<int16_t>(iniGetInt(file, section, "ys", 0));

    SetText(iniGetTranslated(file, section, "name"));

    const int select = iniGetInt(file, section, "select", 0) & 3;
    // Two bits are kept above the lowest flag, so select 2 is stored as 4, and the other flags
    // survive.
    flags = static_cast<uint8_t>((flags & ~UI_FLAG_SELECT_MASK) | (select << 1));
    xalign = static_cast<int8_t>(iniGetInt(file, section, "xalign", 0));
    yalign = static_cast<int8_t>(iniGetInt(file, section, "yalign", 0));

    SetSoundName(sndNormalActive, iniGetString(file, section, "sndNormalActive", ""), "sndNormalActive");
    SetSoundName(sndActivePress, iniGetString(file, section, "sndActivePress", ""), "sndActivePress");

    const char* fontName = iniGetString(file, section, "font", "");
    // Without a font key the window keeps the font it has, such as the one it got from AddChild.
    if (fontName && *fontName) {
        uiReleaseFont(font);
        font = uiLoadFont(fontName);
    }

    for (int s = 0; s < 4; ++s) {
        const char* spriteName = iniGetString(file, section, kUiStateKeys[s], "");
        if (!spriteName || !*spriteName) {
            continue;
        }
        uiReleaseSprite(sprites[s]);
        // The name has to be used before the flip keys are read, since ini strings do not outlive
        // later reads.
        sprites[s] = uiLoadSprite(spriteName);

        char key[32];
        snprintf(key, sizeof key, "%s_flip_x", kUiStateKeys[s]);
        if (iniGetInt(file, section, key, 0) == 1) {
            // The low four bits flip in x and the high four in y, one per state: state 2 uses bits
            // 2 and 6.
            flip = static_cast<uint8_t>(flip | (1 << s));
        }
        snprintf(key, sizeof key, "%s_flip_y", kUiStateKeys[s]);
        if (iniGetInt(file, section, key, 0) == 1) {
            flip = static_cast<uint8_t>(flip | (1 << (s + 4)));
        }
        // A size missing from the ini comes from the first state sprite that supplies one; later
        // sprites leave it alone.
        if (xs == 0) {
            xs = static_cast<int16_t>(uiSpriteWidth(sprites[s]));
        }
        if (ys == 0) {
            ys = static_cast<int16_t>(uiSpriteHeight(sprites[s]));
        }
    }
}

int UIWnd::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    if (uiEditMode()) {
        for (int i = 0; i < childCount; ++i) {
            // In edit mode any window in the tree can be the target, so focus is ignored.
            children[i]->OnKeyDown(key, lparam);
        }
        return 0;
    }
    UIWnd* focused = GetChild(focus);
    return focused ? focused->OnKeyDown(key, lparam) : 0;
}

int UIWnd::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    if (uiEditMode()) {
        for (int i = childCount - 1; i >= 0; --i) {
            // The count is checked again because a child's handler may have shortened the list
            // during the loop.
            if (i < childCount && children[i]->OnKeyUp(key, lparam)) {
                return 1;
            }
        }
        return 0;
    }
    UIWnd* focused = GetChild(focus);
    return focused ? focused->OnKeyUp(key, lparam) : 0;
}

int UIWnd::OnChar(int character, int lparam)
{
    UIWndPass pass;
    UIWnd* focused = GetChild(focus);
    return focused ? focused->OnChar(character, lparam) : 0;
}

void UIWnd::MoveBy(int dx, int dy)
{
    for (int i = 0; i < childCount; ++i) {
        // Children hold absolute positions, so they have to move along with their parent.
        children[i]->MoveBy(dx, dy);
    }
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
}

int UIWnd::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    return 0;
}

int UIWnd::Trigger(int action, int option, int argument)
{
    UIWndPass pass;
    UIWnd* focused = GetChild(focus);
    return focused ? focused->Trigger(action, option, argument) : 0;
}

int UIWnd::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    // The source is passed on unchanged, so an ancestor that handles the command knows which
    // window sent it.
    return parent ? parent->OnCommand(source) : 0;
}

void UIWnd::OnFocusChanged()
{
    UIWndPass pass;
    for (int i = 0; i < childCount; ++i) {
        children[i]->OnFocusChanged();
    }
}

int UIWnd::Update(int ms)
{
    UIWndPass pass;
    clock += ms;
    for (int i = childCount - 1; i >= 0; --i) {
        // A non-zero answer ends the round, and the children at lower indexes get no time in it.
        if (i < childCount && children[i]->Update(ms)) {
            return 1;
        }
    }
    return 0;
}

int UIWnd::Draw()
{
    UIWndPass pass;
    DrawBounds();
    // Child 0 is drawn last and therefore lies on top.
    for (int i = childCount - 1; i >= 0; --i) {
        if (i < childCount && children[i]->Draw()) {
            return 1;
        }
    }
    return 0;
}

void UIWnd::DrawBounds() const
{
    if (!uiBoundsDisplay()) {
        return;
    }
    const uint32_t argb = (flags & UI_FLAG_EDIT_SELECTED) ? 0xFFFFFFFFu : 0xFFFF00FFu;
    grDrawRect(x, y, x + xs, y + ys, PackedColor::FromArgb(argb));
}

// Takes ownership on success; on a null result the caller still owns the child. The new child gets
// the focus index and shares this window's font, losing the one it had, so a font of its own must
// be loaded afterwards.
UIWnd* UIWnd::AddChild(UIWnd* child)
{
    if (!child) {
        return nullptr;
    }
    if (childCount >= UI_MAX_CHILDREN) {
        dbgPrintf(
            "UIWnd %s: child %s refused, the list holds %d windows\n", name, child->name, UI_MAX_CHILDREN);
        return nullptr;
    }
    const int index = childCount;
    focus = static_cast<int8_t>(index);
    uiReleaseFont(child->font);
    child->font = uiAddRefFont(font);
    child->parent = this;
    children[index] = child;
    ++childCount;
    // The list is kept null-terminated, so the array needs one slot beyond UI_MAX_CHILDREN.
    // DetachChild relies on that slot when it shifts.
    children[childCount] = nullptr;
    ++g_treeGeneration;
    return child;
}

void UIWnd::RemoveChild(UIWnd* child)
{
    if (!child) {
        return;
    }
    DetachChild(child);
    DeleteWindow(child);
}

// Unlinks the child without deleting it, which leaves it to the caller.
void UIWnd::DetachChild(UIWnd* child)
{
    if (!child) {
        return;
    }
    UIWnd* focusedBefore = GetChild(focus);
    const int index = IndexOfChild(child);
    if (index >= 0) {
        for (int i = index; i < childCount; ++i) {
            children[i] = children[i + 1];
        }
        --childCount;
        children[childCount] = nullptr;
        ++g_treeGeneration;
    }
    // The focus index is pulled back only when it points past the end. With three children and
    // focus 2, removing child 0 gives focus 1, which is still the same window, so no change is
    // announced; removing child 2 also gives 1, but another window, and is announced.
    if (focus >= childCount) {
        focus = static_cast<int8_t>(childCount - 1);
        if (GetChild(focus) != focusedBefore) {
            OnFocusChanged();
        }
    }
    if (child->parent == this) {
        child->parent = nullptr;
    }
}

// Empties the list without deleting the windows or clearing their parent pointers, so their owner
// has to look after both.
void UIWnd::ForgetChildren()
{
    for (int i = 0; i < childCount; ++i) {
        children[i] = nullptr;
    }
    if (childCount > 0) {
        ++g_treeGeneration;
    }
    childCount = 0;
    focus = -1;
}

void UIWnd::Reset()
{
    UIWndPass pass;
    if (UIWnd* focused = GetChild(focus)) {
        focused->Reset();
    }
}

int UIWnd::HitTest(int px, int py)
{
    if (IsHidden()) {
        return 0;
    }
    // The right and bottom edges are outside: x 10 with a width of 20 covers 10 to 29. Negative
    // sizes count by their magnitude.
    return px >= x && px < x + std::abs(xs) && py >= y && py < y + std::abs(ys);
}

void UIWnd::SetValue(float) { }

float UIWnd::GetValue()
{
    return 0.0f;
}

void UIWnd::SetState(int newState)
{
    // An ignored window cannot keep the focus. The parent's index is cleared directly, without
    // OnFocusChanged.
    if (newState == UI_STATE_IGNORE && parent && parent->GetChild(parent->focus) == this) {
        parent->focus = -1;
    }
    // Must come before the assignment, because the sound depends on the old state.
    PlayStateSound(state, newState);
    state = static_cast<uint8_t>(newState);
}

void UIWnd::Reserved(int) { }

void UIWnd::SetColor(PackedColor newColor)
{
    color = newColor;
    for (int i = 0; i < childCount; ++i) {
        children[i]->SetColor(newColor);
    }
}

void UIWnd::SetText(const char16_t* newText)
{
    // The buffer is emptied first, so null gives an empty text, and the window's own text must not
    // be passed in.
    text[0] = 0;
    if (newText && !strCopyW(text, newText, UI_TEXT_SIZE)) {
        dbgPrintf("UIWnd %s: text cut to %d characters\n", name, UI_TEXT_SIZE - 1);
    }
}

void UIWnd::SetTextA(const char* newText)
{
    text[0] = 0;
    if (newText && !strAnsiToWide(newText, text, UI_TEXT_SIZE)) {
        dbgPrintf("UIWnd %s: text cut to %d characters\n", name, UI_TEXT_SIZE - 1);
    }
}

void UIWnd::SetTextF(const char* format, ...)
{
    char buffer[256];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        const int written = vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // vsnprintf returns the length the full text would have had, so a value of 256 or more
        // means it was cut.
        if (written >= static_cast<int>(sizeof buffer)) {
            dbgPrintf(
                "UIWnd %s: formatted text cut to %d characters\n", name, static_cast<int>(sizeof buffer) - 1);
        }
    }
    SetTextA(buffer);
}

const char* UIWnd::SetName(const char* newName)
{
    const size_t length = strLen(newName);
    // An empty or overlong name is refused whole rather than cut, because a cut name would no
    // longer match its ini section.
    if (length == 0 || length >= UI_NAME_SIZE) {
        return newName;
    }
    strCopyN(name, newName, UI_NAME_SIZE);
    return newName + length;
}

UIWnd* UIWnd::FindChild(const char* childName) const
{
    if (!childName) {
        return nullptr;
    }
    for (int i = 0; i < childCount; ++i) {
        if (strCompareNoCase(children[i]->name, childName) == 0) {
            return children[i];
        }
    }
    return nullptr;
}

UIWnd* UIWnd::GetChild(int index) const
{
    // Out-of-range indexes give null, which lets callers pass the focus index directly even when
    // it is -1.
    return index >= 0 && index < childCount ? children[index] : nullptr;
}

int UIWnd::IndexOfChild(const UIWnd* child) const
{
    for (int i = 0; i < childCount; ++i) {
        if (children[i] == child) {
            return i;
        }
    }
    return -1;
}

// Moves the focus to the first child in the normal state, starting at index and going on by step.
// Indexes past either end wrap, so callers can pass focus + 1 or focus - 1 without checking.
void UIWnd::SetFocusChild(int index, int step)
{
    const int n = childCount;
    if (n == 0) {
        focus = -1;
        return;
    }
    if (UIWnd* focused = GetChild(focus)) {
        if (index == focus) {
            if (focused->state == UI_STATE_NORMAL) {
                focused->SetState(UI_STATE_ACTIVE);
            }
            return;
        }
        if (focused->state == UI_STATE_ACTIVE || focused->state == UI_STATE_PRESS) {
            // Set back before the search, so the old child can be chosen again when no other is
            // available.
            focused->SetState(UI_STATE_NORMAL);
        }
    }
    if (step == 0) {
        // Without a given step, the search continues in the direction of the move.
        step = index < focus ? -1 : 1;
    }
    for (int tries = 0; tries < n; ++tries) {
        // With four children, index 4 gives 0 and index -1 gives 3.
        const int candidate = ((index % n) + n) % n;
        index = candidate + step;
        if (children[candidate]->state == UI_STATE_NORMAL) {
            focus = static_cast<int8_t>(candidate);
            children[candidate]->SetState(UI_STATE_ACTIVE);
            OnFocusChanged();
            return;
        }
    }
    // After n tries no child was in the normal state, so nothing has the focus.
    focus = -1;
}

void UIWnd::FocusChildAt(int lparam)
{
    const int px = plat::PointParamX(lparam);
    const int py = plat::PointParamY(lparam);
    for (int i = 0; i < childCount; ++i) {
        // Where children overlap, the lowest index wins, which matches Draw putting it on top.
        if (children[i]->state != UI_STATE_IGNORE && children[i]->HitTest(px, py)) {
            SetFocusChild(i, 1);
            break;
        }
    }
    UIWnd* focused = GetChild(focus);
    if (focused && !focused->HitTest(px, py) && focused->state == UI_STATE_PRESS) {
        // A pressed child that the pointer has left goes back to active. The field is written
        // directly, so SetState overrides do not run.
        focused->state = UI_STATE_ACTIVE;
    }
}

void UIWnd::PlayStateSound(int from, int to)
{
    // Only these two transitions have a sound; going straight from normal to pressed is silent.
    if (from == UI_STATE_NORMAL && to == UI_STATE_ACTIVE) {
        uiPlaySound(sndNormalActive, 0);
    } else if (from == UI_STATE_ACTIVE && to == UI_STATE_PRESS) {
        uiPlaySound(sndActivePress, 0);
    }
}

void UIWnd::SetHidden(bool hidden)
{
    if (hidden != IsHidden()) {
        ++g_treeGeneration;
    }
    flags = static_cast<uint8_t>(hidden ? (flags | UI_FLAG_HIDDEN) : (flags & ~UI_FLAG_HIDDEN));
}

int UIWnd::EditKeyUp(int key, int lparam)
{
    if (key == plat::VK_LBUTTON) {
        const int px = plat::PointParamX(lparam);
        const int py = plat::PointParamY(lparam);
        if (HitTest(px, py)) {
            // A click toggles the selection, so several windows can be selected and adjusted
            // together one by one.
            flags ^= UI_FLAG_EDIT_SELECTED;
            return 1;
        }
    }
    if (!(flags & UI_FLAG_EDIT_SELECTED)) {
        return 0;
    }
    const int stepPixels = uiShiftHeld() ? 10 : 1;
    // In a Windows key message, bit 29 of lparam tells that Alt was held. With Alt the arrows
    // change the size instead of the position.
    const bool alt = ((lparam >> 29) & 1) != 0;
    switch (key) {
    case plat::VK_LEFT:
        (alt ? xs : x) = static_cast<int16_t>((alt ? xs : x) - stepPixels);
        break;
    case plat::VK_RIGHT:
        (alt ? xs : x) = static_cast<int16_t>((alt ? xs : x) + stepPixels);
        break;
    case plat::VK_UP:
        (alt ? ys : y) = static_cast<int16_t>((alt ? ys : y) - stepPixels);
        break;
    case plat::VK_DOWN:
        (alt ? ys : y) = static_cast<int16_t>((alt ? ys : y) + stepPixels);
        break;
    case plat::VK_F1 + 1: // F2
        // Saved to the file and section that Load remembered, so a window that was never loaded
        // has no section to write to.
        iniSetInt(iniPath, name, "x", x);
        iniSetInt(iniPath, name, "y", y);
        iniSetInt(iniPath, name, "xs", xs);
        iniSetInt(iniPath, name, "ys", ys);
        flags = static_cast<uint8_t>(flags & ~UI_FLAG_EDIT_SELECTED);
        break;
    default:
        break;
    }
    // A selected window takes every key release that gets this far, including keys without a
    // function here.
    return 1;
}

bool Named(const UIWnd* window, const char* name)
{
    return window && strCompareNoCase(window->GetName(), name) == 0;
}
