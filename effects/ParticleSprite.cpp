/*
 * Loads one image and draws it as a tinted quad. The corners are laid out around the hot spot,
 * scaled, turned and then moved into place, and they go to the renderer with a matching texture
 * rectangle and one packed colour. Colour, mode and flips are plain fields read at each draw, so a
 * caller sets them beforehand.
 */
#include "effects/ParticleSprite.h"

#include "core/util/LoaderFlags.h"
#include "engine/render/RenderMutex.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"

#include <cmath>
#include <mutex>

namespace FxManager {

namespace {

// Textures may be created on the level-loading thread while the main thread draws.
CSprite* LoadTextureLocked(const char* name)
{
    if (LoaderRunning) {
        // The mutex is not recursive: whoever creates a particle sprite while the loader runs must
        // not already hold it.
        std::lock_guard<std::mutex> render(RenderMutex);
        return grLoadSprite(name, nullptr, 0);
    }
    return grLoadSprite(name, nullptr, 0);
}

uint8_t Channel(float value)
{
    // Kept in range before the conversion: a float beyond int has no defined integer.
    float scaled = value * 255.0f;
    if (scaled >= 256.0f) {
        return 255;
    }
    if (scaled <= -256.0f) {
        return 0;
    }
    // The fraction is cut off, so 0.5 gives 127.5 and then 127.
    return static_cast<uint8_t>(static_cast<int>(scaled));
}

} // namespace

cParticleSprite::cParticleSprite(const char* imageName)
    : sprite_(imageName && *imageName ? LoadTextureLocked(imageName) : nullptr)
{
    if (sprite_) {
        texW = sprite_->width;
        texH = sprite_->frameHeight;
    }
}

cParticleSprite::~cParticleSprite()
{
    if (sprite_) {
        grReleaseSprite(sprite_);
    }
}

void cParticleSprite::SetTextureRect(float x, float y, float w, float h)
{
    // All four values are taken or none, so a refused rectangle leaves the previous one whole.
    if (x < 0 || y < 0 || w < 0 || h < 0) {
        return;
    }
    texX = x;
    texY = y;
    texW = w;
    texH = h;
}

PackedColor cParticleSprite::ColorToPacked() const
{
    PackedColor packed;
    packed.red = Channel(color.red);
    packed.green = Channel(color.green);
    packed.blue = Channel(color.blue);
    packed.alpha = Channel(color.alpha);
    return packed;
}

void cParticleSprite::DrawTransformed(float x, float y, float rotation, float scaleX, float scaleY) const
{
    if (!sprite_) {
        return;
    }
    // The mirror axis runs through the hot spot, not the middle of the quad: with hotX 0 and a
    // width of 32, the right edge lands at -32.
    if (flipX) {
        scaleX = -scaleX;
    }
    if (flipY) {
        scaleY = -scaleY;
    }
    // The corners go round from (left, top) by (right, top) and (right, bottom) to (left, bottom).
    // The texture coordinates below must keep this order, or the image is twisted.
    const float cornerX[4] = {-hotX, texW - hotX, texW - hotX, -hotX};
    const float cornerY[4] = {-hotY, -hotY, texH - hotY, texH - hotY};
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    float points[8];
    for (int i = 0; i < 4; ++i) {
        const float px = cornerX[i] * scaleX;
        const float py = cornerY[i] * scaleY;
        points[i * 2] = px * c - py * s + x;
        points[i * 2 + 1] = px * s + py * c + y;
    }
    const float texture[8] = {texX, texY, texX + texW, texY, texX + texW, texY + texH, texX, texY + texH};
    const PackedColor tint = ColorToPacked();
    const PackedColor diffuse[4] = {tint, tint, tint, tint};
    const PackedColor specular[4] = {};
    grDrawQuad(mode, points, sprite_, texture, diffuse, specular, 0);
}

} // namespace FxManager
