#pragma once

#include "core/util/Timer.h"
#include "effects/ParticleSystem.h"
#include "engine/util/Point.h"

#include <memory>

namespace FxManager {

// The ini file every named effect is loaded from.
inline constexpr const char* kEffectsIni = "data/fx/effects.ini";

// A particle effect standing where it is put: one emitter, fired, moved, updated and drawn by its
// owner, with a timer that undoes a temporary scaling of the emission or the particle life. The
// other effect classes derive from it and keep its contracts. Times are seconds.
class cSimpleEffect {
public:
    cSimpleEffect() = default;
    // A new emitter copied from the source's (sharing its sprite); timer, position and the saved
    // values start afresh.
    cSimpleEffect(const cSimpleEffect& source);
    cSimpleEffect& operator=(const cSimpleEffect&) = delete;

    virtual ~cSimpleEffect();
    // Reads the effect from a section of an effects ini file.
    virtual void Load(const char* iniFile, const char* section);
    virtual void ReleaseEmitter();
    // 1 when the emitter is stopped (its lifetime has ended), else 0; 0 without an emitter.
    virtual int Update(float dt);
    virtual void Draw();
    // A negative y restarts the effect where it stands; a stored y of -100 or less always does.
    virtual void FireAt(float x, float y);
    virtual void MoveTo(float x, float y);
    virtual bool IsAlive() const;
    // The emitter stops emitting; with kill its particles vanish at once.
    virtual void Stop(bool kill);
    // Emission x factor until the time is over.
    virtual void ScaleEmissionFor(float factor, float seconds);
    virtual int GetEmission() const;
    virtual float GetLifetime() const;
    // particleLifeMax x factor until the time is over.
    virtual void ScaleParticleLifeFor(float factor, float seconds);
    // sizeEnd x factor, for good: the timer runs but the size is not restored.
    virtual void ScaleSizeFor(float factor, float seconds);
    // False without an emitter.
    virtual bool HasParticles() const;
    virtual void GetPosition(FloatPoint& out) const;

    cParticleSystem* Emitter() const { return emitter_.get(); }
    const Timer& ScaleTimer() const { return scaleTimer_; }

protected:
    void RestartScaleTimer(float seconds);

    std::unique_ptr<cParticleSystem> emitter_;
    Timer scaleTimer_{0, 0, Timer::kStopped};
    int savedEmission_ = 0;
    float savedParticleLife_ = 0.0f;
    float savedSize_ = 0.0f;
    float x_ = 0.0f;
    float y_ = 0.0f;
    // The Bezier parameter of a Bezier flight, the stage time of a cascade.
    float scratch_ = 0.0f;
};

} // namespace FxManager
