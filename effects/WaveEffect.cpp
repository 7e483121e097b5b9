/*
 * Draws a single sprite that grows and fades, driven by the scale current_ alone. FireAt sets it
 * to the start scale and starts the wave, Update raises it until the end scale is reached, and
 * Draw derives the alpha from it. The animation holds a plain pointer to the sprite, while sprite_
 * holds the shared reference that keeps it loaded.
 */
#include "effects/WaveEffect.h"

#include "effects/EffectIni.h"
#include "engine/render/Sprite.h"

#include <cmath>

namespace FxManager {

namespace {

constexpr int kPeriod = 1000;
constexpr float kFiredEndScale = 8.0f;

} // namespace

cWaveEffect::cWaveEffect()
{
    animation_.drawFlags = Core::cAnimation::kLoop | Core::cAnimation::kCentered;
    animation_.clock = Timer{0, kPeriod, Timer::kStopped};
    animation_.frames = 1;
}

cWaveEffect::cWaveEffect(const cWaveEffect& source)
    : cSimpleEffect(source)
    , sprite_(source.sprite_)
{
    animation_.Assign(source.animation_);
}

cWaveEffect::~cWaveEffect() = default;

void cWaveEffect::Load(const char* iniFile, const char* section)
{
    // Cleared before the reference goes, so the animation is not left pointing at a released
    // sprite.
    animation_.sprite = nullptr;
    sprite_.reset();
    const std::string name = EffectString(iniFile, section, "sprite");
    if (CSprite* sprite = grLoadSprite(name.c_str())) {
        grSetSpriteAnim(sprite, animation_.Period(), animation_.FrameCount());
        sprite_ = std::shared_ptr<CSprite>(sprite, grReleaseSprite);
        animation_.sprite = sprite;
    }
    start_ = 1.0f;
    end_ = 3.0f;
    current_ = 1.0f;
}

void cWaveEffect::ReleaseEmitter() { }

int cWaveEffect::Update(float dt)
{
    if (!running_) {
        return 0;
    }
    if (end_ > current_) {
        // The whole span times dt makes the growth last a second for either end scale: from 1 to
        // 8, a dt of 0.02 adds 0.14.
        current_ += (end_ - start_) * dt;
    }
    if (current_ >= end_) {
        // The update that reaches the end still returns 1; the next returns 0.
        current_ = end_;
        running_ = false;
    }
    return 1;
}

void cWaveEffect::Draw()
{
    if (!running_) {
        return;
    }
    // The end scale is above the start, so the divisor is not 0. Halfway, at 4.5 between 1 and 8,
    // the alpha is 127.
    const float faded = 1.0f - (current_ - start_) / (end_ - start_);
    const int alpha = static_cast<int>(faded * 255.0f);
    const IntPoint at{static_cast<int>(std::nearbyint(x_)), static_cast<int>(std::nearbyint(y_))};
    Core::cAnimation::DrawScaledFaded(at, animation_, current_, current_, alpha);
}

void cWaveEffect::FireAt(float x, float y)
{
    x_ = x;
    y_ = y;
    running_ = true;
    current_ = start_;
    end_ = kFiredEndScale;
}

void cWaveEffect::Stop(bool)
{
    running_ = false;
}

} // namespace FxManager
