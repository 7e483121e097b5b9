#pragma once

#include "engine/util/PackedColor.h"

#include <cstdint>

class CSprite;
class CGraphFont;

enum UIState : uint8_t {
    UI_STATE_IGNORE = 0, // disabled: skipped by focus movement and hover
    UI_STATE_NORMAL = 1,
    UI_STATE_ACTIVE = 2, // focused or hovered
    UI_STATE_PRESS = 3,
};

// The ini key of each state's sprite, by state.
inline constexpr const char* kUiStateKeys[4] = {"ignore", "normal", "active", "press"};

constexpr int UI_MAX_CHILDREN = 127;
constexpr int UI_TEXT_SIZE = 1024; // with the terminator
constexpr int UI_NAME_SIZE = 24;
constexpr int UI_PATH_SIZE = 256;
constexpr int UI_SOUND_SIZE = 16;
constexpr int UI_SPRITE_COUNT = 12; // 0..3 state sprites, 4..7 left caps, 8..11 right caps

constexpr uint8_t UI_FLAG_HIDDEN = 0x01;
constexpr uint8_t UI_FLAG_SELECT_MASK = 0x06; // two bits, 0..3
constexpr uint8_t UI_FLAG_EDIT_SELECTED = 0x08;

// The base of every window: a rectangle, a text, a name, a state with its sprites and sounds, a font
// and a tint, and an ordered list of owned children of which one may be focused. Children are drawn
// and updated from the last added to the first, so the first added lies on top.
//
// A window removed while a handler of its tree runs is not deleted at once: it is taken out of the
// list and deleted when the outermost pass ends (see UIWndPass), so a button may switch screens or
// close its own dialog from its own handler.
class UIWnd {
public:
    UIWnd();
    virtual ~UIWnd();
    UIWnd(const UIWnd&) = delete;
    UIWnd& operator=(const UIWnd&) = delete;

    virtual void Load(const char* file, const char* section);
    // Non-zero means handled.
    virtual int OnKeyDown(int key, int lparam);
    virtual int OnKeyUp(int key, int lparam);
    virtual int OnChar(int character, int lparam);
    virtual void MoveBy(int dx, int dy);
    // lparam: x in the low 16 bits, y in the high 16 bits, both signed.
    virtual int OnMouseMove(int keys, int lparam);
    // A general action with its two arguments, passed to the focused child; 0 without focus.
    virtual int Trigger(int action, int option, int argument);
    // Bubbles up to the parent; a window that acts on the source's name returns non-zero.
    virtual int OnCommand(UIWnd* source);
    virtual void OnFocusChanged();
    virtual int Update(int ms);
    virtual int Draw();
    // Appends and focuses the child; null when the child is null or the list is full.
    virtual UIWnd* AddChild(UIWnd* child);
    // Takes the child out and deletes it (deferred while a pass runs), also when it was not listed.
    virtual void RemoveChild(UIWnd* child);
    virtual void Reset();
    virtual int HitTest(int px, int py);
    virtual void SetValue(float value);
    virtual float GetValue();
    virtual void SetState(int newState);
    virtual void Reserved(int value);

    void SetColor(PackedColor newColor);
    void SetText(const char16_t* newText);
    void SetTextA(const char* newText);
    void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // 1 to 23 characters; others leave the name unchanged. Returns the position after the name
    // taken (the text itself when refused).
    const char* SetName(const char* newName);
    const char* GetName() const { return name; }
    // Takes the child out of the list without deleting it; the focus is fixed as RemoveChild does.
    void DetachChild(UIWnd* child);
    // Empties the list without touching the windows in it (windows held for arranging, owned
    // elsewhere).
    void ForgetChildren();
    UIWnd* FindChild(const char* childName) const;
    int GetChildCount() const { return childCount; }
    UIWnd* GetChild(int index) const;
    int IndexOfChild(const UIWnd* child) const;
    void SetFocusChild(int index, int step);
    void FocusChildAt(int lparam);
    void PlayStateSound(int from, int to);

    bool IsHidden() const { return (flags & UI_FLAG_HIDDEN) != 0; }
    void SetHidden(bool hidden);
    int Select() const { return (flags & UI_FLAG_SELECT_MASK) >> 1; }
    // The bounds outline (only while the bounds display is on).
    void DrawBounds() const;
    // UI edit mode handling of one key up for this window alone; non-zero when taken.
    int EditKeyUp(int key, int lparam);

    UIWnd* parent = nullptr;
    UIWnd* children[UI_MAX_CHILDREN + 1] = {};
    char16_t text[UI_TEXT_SIZE] = {};
    char name[UI_NAME_SIZE] = {};
    int8_t focus = -1;
    int16_t x = 0, y = 0, xs = 0, ys = 0;
    uint8_t state = UI_STATE_NORMAL;
    int8_t xalign = 0, yalign = 0;
    uint8_t flip = 0; // bit n: state sprite n mirrored horizontally, bit n + 4 vertically
    CSprite* sprites[UI_SPRITE_COUNT] = {};
    CGraphFont* font = nullptr;
    int clock = 0;
    char iniPath[UI_PATH_SIZE] = {};
    char sndNormalActive[UI_SOUND_SIZE] = {};
    char sndActivePress[UI_SOUND_SIZE] = {};
    uint8_t flags = 0;
    PackedColor color = PackedColor::FromArgb(0xFFFFFFFF);

protected:
    // Copies a sound name, cutting (and logging) one that does not fit.
    void SetSoundName(char* dst, const char* value, const char* key);

private:
    int childCount = 0;
};

// Whether the window is there and has the name, letter case aside: how the screens tell which
// child sent them a message.
bool Named(const UIWnd* window, const char* name);

// Marks a pass over a window tree (input, update, draw, a command). Windows removed during it are
// deleted when the outermost pass ends. The base routing opens one on its own; the frame may wrap
// its calls on the root in one too.
class UIWndPass {
public:
    UIWndPass();
    ~UIWndPass();
    UIWndPass(const UIWndPass&) = delete;
    UIWndPass& operator=(const UIWndPass&) = delete;
};

// Deletes the windows removed during passes; called when the outermost pass ends (nothing happens
// while a pass runs).
void uiDeletePending();
int uiPendingDeleteCount();
// Deletes a window that is no one's child (a root): at once, or when the outermost pass ends while
// one runs.
void uiDeleteWindow(UIWnd* window);

// Counts the changes of the window trees' shape (a window added, removed or hidden or shown): a
// window that opens or closes under a still pointer is told where the pointer is when this moves,
// as a desktop tells it with a mouse move.
unsigned uiTreeGeneration();

// The engine-wide switches the typed words toggle.
void uiSetBoundsDisplay(bool on);
bool uiBoundsDisplay();
void uiSetEditMode(bool on);
bool uiEditMode();
void uiToggleBoundsDisplay();
void uiToggleEditMode();
