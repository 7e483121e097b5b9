#pragma once

#include "effects/SimpleEffect.h"

#include <memory>
#include <vector>

namespace FxManager {

class cBezierEffect;

// Sub-effects fired one after another: each stays current until it reports that it is done and
// its delay has passed, then the next fires at the cascade's position plus its offset. The stage
// is the current sub-effect's index. A cascade has no emitter of its own.
class cCascadeEffect : public cSimpleEffect {
public:
    // A sub-effect with a delay of 0 in the file waits this long: for good, in practice.
    static constexpr float kNoDelay = 100000.0f;

    cCascadeEffect() = default;
    // Every sub-effect copied by its run-time class; the copy starts at stage 0, not running.
    cCascadeEffect(const cCascadeEffect& source);
    ~cCascadeEffect() override;
    // "fxCount" sub-effects from the sections "<section>Fx<i>".
    void Load(const char* iniFile, const char* section) override;
    // The stage (the current index).
    int Update(float dt) override;
    void Draw() override;
    // Ignored without sub-effects or while running.
    void FireAt(float x, float y) override;
    // Every sub-effect goes to the point plus the current stage's offset.
    void MoveTo(float x, float y) override;
    void Stop(bool kill) override;

    virtual int GetStage() const;
    // Stops the current sub-effect and fires stage n in its place; ignored for the current stage
    // and for stages the cascade does not have.
    virtual void SetStage(int n);
    virtual void ResetStage();

    bool IsRunning() const { return running_; }
    int Count() const { return static_cast<int>(effects_.size()); }
    cSimpleEffect* At(int i) const { return effects_[i].get(); }
    float Delay(int i) const { return delays_[i]; }
    IntPoint Offset(int i) const { return offsets_[i]; }
    float StageTime() const { return scratch_; }

protected:
    void FireCurrent(float x, float y);

    std::vector<std::unique_ptr<cSimpleEffect>> effects_;
    std::vector<float> delays_;
    std::vector<IntPoint> offsets_;
    int32_t index_ = 0;
    bool running_ = false;
};

// All sub-effects at once, each at its own offset.
class cMultiEffect : public cCascadeEffect {
public:
    cMultiEffect() = default;
    cMultiEffect(const cMultiEffect& source) = default;
    ~cMultiEffect() override;
    // Always 1.
    int Update(float dt) override;
    void FireAt(float x, float y) override;

    // The box of every spread sub-effect.
    virtual void SetSpreadAll(float spreadX, float spreadY);
};

// A totem's fire: its stage is the totem's fire stage.
class cTotemFire : public cCascadeEffect {
public:
    cTotemFire() = default;
    cTotemFire(const cTotemFire& source) = default;
    ~cTotemFire() override;
};

// The shaman's bridge: a cascade whose first sub-effect flies a Bezier path from the shaman to
// its bridge.
class cShamanEffect : public cCascadeEffect {
public:
    cShamanEffect() = default;
    cShamanEffect(const cShamanEffect& source) = default;
    ~cShamanEffect() override;
    // The cascade's sub-effects, the first made a Bezier flight whatever its "type": no other kind
    // of sub-effect can take the path.
    void Load(const char* iniFile, const char* section) override;

    // Only when the first sub-effect is a Bezier flight.
    virtual void SetPath(FloatPoint start, FloatPoint control, FloatPoint end);
};

} // namespace FxManager
