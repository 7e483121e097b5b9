#pragma once

#include "effects/ParticleSystemInfo.h"
#include "engine/render/RenderMode.h"
#include "engine/util/PackedColor.h"

#include <cstdint>

class CSprite;

namespace FxManager {

// One textured quad that an emitter draws once per particle, turned and scaled about its hot spot.
// It holds one reference of its sprite.
class cParticleSprite {
public:
    // A sprite loaded from the image (under the render lock while the level loader runs), its
    // texture rectangle the whole first frame; no sprite for an empty name or a failed load.
    explicit cParticleSprite(const char* imageName);
    ~cParticleSprite();
    cParticleSprite(const cParticleSprite&) = delete;
    cParticleSprite& operator=(const cParticleSprite&) = delete;

    // Ignored when any value is negative.
    void SetTextureRect(float x, float y, float w, float h);
    void SetHotSpot(float x, float y)
    {
        hotX = x;
        hotY = y;
    }
    // Nothing without a sprite. A set flip turns the scale of its axis negative.
    void DrawTransformed(float x, float y, float rotation, float scaleX, float scaleY) const;
    // Each channel x 255; 256 and above become 255.
    PackedColor ColorToPacked() const;

    CSprite* Sprite() const { return sprite_; }

    RenderMode mode = 0x1E010101;
    ParticleColor color{1.0f, 1.0f, 1.0f, 1.0f};
    float texX = 0.0f;
    float texY = 0.0f;
    float texW = 0.0f;
    float texH = 0.0f;
    float hotX = 0.0f;
    float hotY = 0.0f;
    bool flipX = false;
    bool flipY = false;

private:
    CSprite* sprite_ = nullptr;
};

} // namespace FxManager
