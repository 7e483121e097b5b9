#pragma once

#include "engine/render/RenderMode.h"
#include "engine/util/PackedColor.h"

class CSprite;
class CGraphFont;

// What windows ask of the sprite, font and sound layers. The windows call only through this table,
// so a module that is not part of the build (or a test fixture standing in for it) is one entry
// here. By default the entries are the sprite, font and sound layers' own calls; a null entry
// loads, measures, draws and plays nothing.
struct UIWndServices {
    // Sprites: loaded by name without a separate alpha image; one reference per load.
    CSprite* (*loadSprite)(const char* name) = nullptr;
    void (*releaseSprite)(CSprite* sprite) = nullptr;
    int (*spriteWidth)(const CSprite* sprite) = nullptr;
    int (*spriteHeight)(const CSprite* sprite) = nullptr; // one frame
    // Source rectangle sx, sy, sw, sh of the frame at time drawn into x, y, w, h (negative: mirrored).
    void (*drawSpriteRect)(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
        int sw, int sh, PackedColor color, int time)
        = nullptr;

    // Fonts: one reference per load and per add-ref.
    CGraphFont* (*loadFont)(const char* name) = nullptr;
    void (*releaseFont)(CGraphFont* font) = nullptr;
    CGraphFont* (*addRefFont)(CGraphFont* font) = nullptr;
    int (*fontHeight)(const CGraphFont* font) = nullptr;
    // Width of the first n characters (n < 0: the whole text).
    int (*textWidthW)(const CGraphFont* font, const char16_t* text, int n) = nullptr;
    void (*drawTextW)(RenderMode mode, const CGraphFont* font, int x, int y, const char16_t* text,
        PackedColor color, int variant, int xAlign, int yAlign)
        = nullptr;
    void (*drawTextScaled)(RenderMode mode, const CGraphFont* font, int x, int y, float xScale, float yScale,
        const char16_t* text, PackedColor color, int variant, int xAlign, int yAlign)
        = nullptr;

    // Sound: play once and forget.
    void (*playSound)(const char* name, int channel) = nullptr;

    // Whether Shift is held at this moment (UI edit mode's 10-pixel steps).
    bool (*shiftHeld)() = nullptr;
};

// The whole table is replaced; entries left null do nothing.
void uiSetServices(const UIWndServices& services);
const UIWndServices& uiServices();

// Thin callers that check the entry; null handles are passed through only to non-null entries.
CSprite* uiLoadSprite(const char* name);
void uiReleaseSprite(CSprite* sprite);
int uiSpriteWidth(const CSprite* sprite);
int uiSpriteHeight(const CSprite* sprite);
void uiDrawSpriteRect(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    int sw, int sh, PackedColor color, int time);
CGraphFont* uiLoadFont(const char* name);
void uiReleaseFont(CGraphFont* font);
CGraphFont* uiAddRefFont(CGraphFont* font);
int uiFontHeight(const CGraphFont* font);
int uiTextWidthW(const CGraphFont* font, const char16_t* text, int n = -1);
void uiDrawTextW(RenderMode mode, const CGraphFont* font, int x, int y, const char16_t* text,
    PackedColor color, int variant, int xAlign, int yAlign);
void uiDrawTextScaled(RenderMode mode, const CGraphFont* font, int x, int y, float xScale, float yScale,
    const char16_t* text, PackedColor color, int variant, int xAlign, int yAlign);
void uiPlaySound(const char* name, int channel);
bool uiShiftHeld();
