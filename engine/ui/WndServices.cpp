/*
 * Routes the windows' sprite, font, sound and Shift requests through one replaceable table of
 * function pointers. The table starts with the engine's own calls, and uiSetServices swaps it as a
 * whole. Each wrapper tests the entry, and its handle or name where it has one, before calling, so
 * windows can pass null sprites and fonts freely and get null, 0 or no action back.
 */
#include "engine/ui/WndServices.h"

#include "engine/font/GraphFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "engine/sound/Sound.h"

#include <SDL.h>

namespace {

bool SdlShiftHeld()
{
    // KMOD_SHIFT covers the left and the right key.
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

void PlayAndForget(const char* name, int channel)
{
    sndPlay(name, channel);
}

CSprite* LoadSprite(const char* name)
{
    return grLoadSprite(name);
}

// Reads the sprite unchecked: uiSpriteWidth has already turned null away.
int SpriteWidth(const CSprite* sprite)
{
    return sprite->width;
}

int SpriteHeight(const CSprite* sprite)
{
    // The height of one frame, which for an animated sprite is not that of the whole image.
    return sprite->frameHeight;
}

CGraphFont* LoadFont(const char* name)
{
    return grLoadFont(name);
}

CGraphFont* AddRefFont(CGraphFont* font)
{
    return grAddRefFont(font);
}

// Fills every entry; a field added to the table stays null, and so does nothing, until it is set
// here too.
UIWndServices MakeDefaults()
{
    UIWndServices s;
    s.loadSprite = LoadSprite;
    s.releaseSprite = grReleaseSprite;
    s.spriteWidth = SpriteWidth;
    s.spriteHeight = SpriteHeight;
    s.drawSpriteRect = grDrawSpriteRect;
    s.loadFont = LoadFont;
    s.releaseFont = grReleaseFont;
    s.addRefFont = AddRefFont;
    s.fontHeight = grGetFontHeight;
    s.textWidthW = grGetTextWidthW;
    s.drawTextW = grDrawTextW;
    s.drawTextScaled = grDrawTextScaled;
    s.playSound = PlayAndForget;
    s.shiftHeld = SdlShiftHeld;
    return s;
}

UIWndServices& Table()
{
    // Built on the first call, so the table is ready even for code that runs during static
    // initialization.
    static UIWndServices table = MakeDefaults();
    return table;
}

} // namespace

void uiSetServices(const UIWndServices& services)
{
    // Handles already loaded are released through the new table, so its release entries must
    // accept them.
    Table() = services;
}

const UIWndServices& uiServices()
{
    return Table();
}

CSprite* uiLoadSprite(const char* name)
{
    // An empty name counts as no sprite and never reaches the loader.
    if (!Table().loadSprite || !name || !*name) {
        return nullptr;
    }
    return Table().loadSprite(name);
}

void uiReleaseSprite(CSprite* sprite)
{
    if (sprite && Table().releaseSprite) {
        Table().releaseSprite(sprite);
    }
}

int uiSpriteWidth(const CSprite* sprite)
{
    // The 0 for a null sprite is what lets the end-cap layout work without caps.
    return sprite && Table().spriteWidth ? Table().spriteWidth(sprite) : 0;
}

int uiSpriteHeight(const CSprite* sprite)
{
    return sprite && Table().spriteHeight ? Table().spriteHeight(sprite) : 0;
}

void uiDrawSpriteRect(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    int sw, int sh, PackedColor color, int time)
{
    if (sprite && Table().drawSpriteRect) {
        Table().drawSpriteRect(mode, x, y, w, h, sprite, sx, sy, sw, sh, color, time);
    }
}

CGraphFont* uiLoadFont(const char* name)
{
    if (!Table().loadFont || !name || !*name) {
        return nullptr;
    }
    return Table().loadFont(name);
}

void uiReleaseFont(CGraphFont* font)
{
    if (font && Table().releaseFont) {
        Table().releaseFont(font);
    }
}

CGraphFont* uiAddRefFont(CGraphFont* font)
{
    if (!font || !Table().addRefFont) {
        // Null rather than the font itself: without an add-ref entry no reference was counted, and
        // a caller that kept the font would later release one it never took.
        return nullptr;
    }
    return Table().addRefFont(font);
}

int uiFontHeight(const CGraphFont* font)
{
    return font && Table().fontHeight ? Table().fontHeight(font) : 0;
}

int uiTextWidthW(const CGraphFont* font, const char16_t* text, int n)
{
    return font && text && Table().textWidthW ? Table().textWidthW(font, text, n) : 0;
}

void uiDrawTextW(RenderMode mode, const CGraphFont* font, int x, int y, const char16_t* text,
    PackedColor color, int variant, int xAlign, int yAlign)
{
    if (font && text && Table().drawTextW) {
        Table().drawTextW(mode, font, x, y, text, color, variant, xAlign, yAlign);
    }
}

void uiDrawTextScaled(RenderMode mode, const CGraphFont* font, int x, int y, float xScale, float yScale,
    const char16_t* text, PackedColor color, int variant, int xAlign, int yAlign)
{
    if (font && text && Table().drawTextScaled) {
        Table().drawTextScaled(mode, font, x, y, xScale, yScale, text, color, variant, xAlign, yAlign);
    }
}

void uiPlaySound(const char* name, int channel)
{
    if (name && *name && Table().playSound) {
        Table().playSound(name, channel);
    }
}

bool uiShiftHeld()
{
    return Table().shiftHeld && Table().shiftHeld();
}
