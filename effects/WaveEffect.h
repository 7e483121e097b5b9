#pragma once

#include "core/anim/Animation.h"
#include "effects/SimpleEffect.h"

#include <memory>

class CSprite;

namespace FxManager {

// A ring sprite instead of particles: once fired it grows from its start to its end scale in one
// second while fading out, then hides.
class cWaveEffect : public cSimpleEffect {
public:
    cWaveEffect();
    // Shares the source's sprite; scales back at 1, 3, 1 and not running.
    cWaveEffect(const cWaveEffect& source);
    ~cWaveEffect() override;
    // Reads only "sprite".
    void Load(const char* iniFile, const char* section) override;
    // A wave has no emitter to release.
    void ReleaseEmitter() override;
    // 1 while running.
    int Update(float dt) override;
    void Draw() override;
    void FireAt(float x, float y) override;
    // Hides the wave at once.
    void Stop(bool kill) override;

    bool IsRunning() const { return running_; }
    float CurrentScale() const { return current_; }
    float EndScale() const { return end_; }
    const Core::cAnimation& Animation() const { return animation_; }

private:
    std::shared_ptr<CSprite> sprite_; // one reference, given back by the last wave that shares it
    Core::cAnimation animation_;
    float start_ = 1.0f;
    float end_ = 3.0f;
    float current_ = 1.0f;
    bool running_ = false;
};

} // namespace FxManager
