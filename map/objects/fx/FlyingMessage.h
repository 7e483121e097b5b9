#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

class CGraphFont;

namespace Core {
class cAnimation;
}

namespace Fx {

// A line of text, with an optional icon, that rises from a point over the map, stays opaque for a
// second, fades out over two and then leaves the map.
class cFlyingMessage : public Map::cObject {
public:
    static constexpr int kLayer = 100;
    // Characters kept of a message; a longer one is cut.
    static constexpr int kMaxLength = 49;
    static constexpr int kHoldMs = 1000;
    static constexpr int kFadeMs = 2000;
    static constexpr float kRiseSpeed = -1.5f;
    static constexpr RenderMode kTextMode = 0x1E010204;
    static constexpr int kIconOffsetX = 10;

    cFlyingMessage();

    // Nothing is stored for a message, not even the base record.
    bool LoadBin(BinaryReader& in) override;
    bool LoadIni(const char* iniPath, const char* section) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    // The text (cut to 49 characters) and the icon; an empty or missing text shows no icon.
    void SetMessage(const char16_t* message, const Core::cAnimation* messageIcon);

    char16_t text[kMaxLength + 1] = {};
    float speed = 0.0f;
    Interpolator alpha;
    Timer delay{0, 0, Timer::kStopped};
    const Core::cAnimation* icon = nullptr;
};

// Where the messages find the font they are written in: app/ installs the screen flow's, which
// start-up stage 0 loads and the shutdown releases.
class cFlyingMessageFont {
public:
    virtual ~cFlyingMessageFont() = default;
    // Null while none is loaded.
    virtual const CGraphFont* Font() = 0;
};

// Installs the source; null takes it back.
void SetFlyingMessageFont(cFlyingMessageFont* source);
// The font through the installed source; null without one or while none is loaded.
const CGraphFont* FlyingMessageFont();

} // namespace Fx
