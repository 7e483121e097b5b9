/*
 * Replaces the window toolkit's table of services with functions that record calls and count
 * references. The toolkit calls plain functions, so these reach the living UiFakes through g_fakes
 * and its sprites through g_sprites. The constructor sets both before it installs the table, and
 * the destructor puts the old table back before it clears them. One object may live at a time,
 * because a second would overwrite these globals.
 */
#include "support/UiFakes.h"

namespace testing_support {

namespace {

struct FakeSprite {
    std::string name;
    int width = 0;
    int height = 0;
    int refs = 0;
};

UiFakes* g_fakes = nullptr;
UIWndServices g_previous;
// Handles given to the toolkit are addresses of map values. A std::map does not move its elements,
// so adding sprites leaves earlier handles good.
std::map<std::string, FakeSprite>* g_sprites = nullptr;
FakeSprite g_font{"font", 0, UiFakes::kFontHeight, 0};

// Undoes the casts in LoadSprite. The handle must come from there, since a real CSprite has
// another layout.
FakeSprite* AsFake(const void* handle)
{
    return const_cast<FakeSprite*>(static_cast<const FakeSprite*>(handle));
}

CSprite* LoadSprite(const char* name)
{
    auto it = g_sprites->find(name);
    // A name that was not added fails to load and counts nothing, which lets a test play through
    // an absent image.
    if (it == g_sprites->end()) {
        return nullptr;
    }
    ++it->second.refs;
    return reinterpret_cast<CSprite*>(&it->second);
}

void ReleaseSprite(CSprite* sprite)
{
    --AsFake(sprite)->refs;
}

int SpriteWidth(const CSprite* sprite)
{
    return AsFake(sprite)->width;
}

int SpriteHeight(const CSprite* sprite)
{
    return AsFake(sprite)->height;
}

void DrawSpriteRect(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    int sw, int sh, PackedColor color, int)
{
    g_fakes->spriteDraws.push_back({mode, x, y, w, h, AsFake(sprite)->name, sx, sy, sw, sh, color.Argb()});
}

CGraphFont* LoadFont(const char*)
{
    ++g_font.refs;
    return reinterpret_cast<CGraphFont*>(&g_font);
}

void ReleaseFont(CGraphFont*)
{
    --g_font.refs;
}

CGraphFont* AddRefFont(CGraphFont* font)
{
    ++g_font.refs;
    return font;
}

int FontHeight(const CGraphFont*)
{
    return UiFakes::kFontHeight;
}

int TextWidth(const CGraphFont*, const char16_t* text, int n)
{
    int width = 0;
    // A negative n measures up to the closing zero; otherwise at most n characters count. "Hi "
    // gives 8 + 4 + 4 = 16.
    for (int i = 0; text[i] && (n < 0 || i < n); ++i) {
        width += UiFakes::CharWidth(text[i]);
    }
    return width;
}

void DrawText(RenderMode, const CGraphFont*, int x, int y, const char16_t* text, PackedColor color,
    int variant, int xAlign, int yAlign)
{
    // Unscaled text is recorded with scale 1, so both kinds of text draw share one list in call
    // order.
    g_fakes->textDraws.push_back({x, y, text, variant, xAlign, yAlign, 1.0f, 1.0f, color.Argb()});
}

void DrawTextScaled(RenderMode, const CGraphFont*, int x, int y, float xScale, float yScale,
    const char16_t* text, PackedColor color, int variant, int xAlign, int yAlign)
{
    g_fakes->textDraws.push_back({x, y, text, variant, xAlign, yAlign, xScale, yScale, color.Argb()});
}

void PlaySound(const char* name, int channel)
{
    g_fakes->sounds.push_back({name, channel});
}

bool ShiftHeld()
{
    return g_fakes->shift;
}

} // namespace

UiFakes::UiFakes()
{
    g_fakes = this;
    g_previous = uiServices();
    g_sprites = new std::map<std::string, FakeSprite>();
    // g_font is a static object that outlives each UiFakes, so its count has to start again here.
    g_font.refs = 0;
    UIWndServices s;
    s.loadSprite = LoadSprite;
    s.releaseSprite = ReleaseSprite;
    s.spriteWidth = SpriteWidth;
    s.spriteHeight = SpriteHeight;
    s.drawSpriteRect = DrawSpriteRect;
    s.loadFont = LoadFont;
    s.releaseFont = ReleaseFont;
    s.addRefFont = AddRefFont;
    s.fontHeight = FontHeight;
    s.textWidthW = TextWidth;
    s.drawTextW = DrawText;
    s.drawTextScaled = DrawTextScaled;
    s.playSound = PlaySound;
    s.shiftHeld = ShiftHeld;
    uiSetServices(s);
}

UiFakes::~UiFakes()
{
    uiSetServices(g_previous);
    delete g_sprites;
    g_sprites = nullptr;
    g_fakes = nullptr;
}

// Adding a name again overwrites the same map value: the size changes, the count returns to 0, and
// handles already given out see the new size.
void UiFakes::AddSprite(const std::string& name, int width, int height)
{
    (*g_sprites)[name] = FakeSprite{name, width, height, 0};
}

int UiFakes::SpriteRefs(const std::string& name) const
{
    auto it = g_sprites->find(name);
    // An unknown name and a sprite without references both give 0.
    return it == g_sprites->end() ? 0 : it->second.refs;
}

int UiFakes::FontRefs() const
{
    return g_font.refs;
}

int UiFakes::CharWidth(char16_t c)
{
    if (c < 0x20 || c > 0x7E) {
        return 0;
    }
    return c == u'i' || c == u' ' ? 4 : 8;
}

} // namespace testing_support
