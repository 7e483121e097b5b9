#pragma once

#include "engine/util/Point.h"

namespace FxManager {

// One particle effect; a subject object owns the one attached to it.
class cSimpleEffect;

// The stage from which a totem's fire burns in full; a totem without a fire reports it, so that
// it never holds up a level's end.
constexpr int kTotemFullFireStage = 5;

// The particle effects as the layers above use them: the named effects and the weather particle
// templates from start-up to shutdown, the effects attached to map objects, fireworks, the totems'
// walking fire and the task flights. This base is what runs before app/ hands the particle effects
// down (cParticleEffects, effects/ParticleEffects.h), and in the tests of the layers above that do
// not install them: every call logs once and does nothing; a copy of a named effect is null, so no
// totem has a fire; no fireworks run, and as no totem gets onto the walking fire all of them count as
// burning at full fire. The methods are virtual so that a test can stand in for the effects
// (SetEffects).
class cEffects {
public:
    virtual ~cEffects() = default;

    virtual void CreateEffects();
    virtual void DestroyEffects();
    virtual void CreateWeatherTemplates();
    virtual void DestroyWeatherTemplates();
    // The named effects' step, in seconds, and their draw.
    virtual void Update(float seconds);
    virtual void Draw();

    // A new copy of the named effect of the registry; null when there is none.
    virtual cSimpleEffect* CopyNamed(const char* effectName);
    virtual void Update(cSimpleEffect* effect, float seconds);
    virtual void Draw(cSimpleEffect* effect);
    virtual void FireAt(cSimpleEffect* effect, float x, float y);
    virtual void MoveTo(cSimpleEffect* effect, float x, float y);
    // The emitter stops emitting; with kill its particles vanish at once.
    virtual void Stop(cSimpleEffect* effect, bool kill);
    // A copy for a window: windows go on updating while the model is paused, so whatever the copy
    // draws at random comes from the draw generator, never from the replayed one.
    virtual cSimpleEffect* CopyNamedForWindow(const char* effectName);
    // Deletes the effect; until the effects are built there is none to delete.
    virtual void Destroy(cSimpleEffect* effect);

    // Fireworks at a won level's end, and whether they still run.
    virtual void LaunchFireworks();
    virtual bool FireworksRunning();
    // True when every totem of the level burns at full fire; the walking fire started in place.
    virtual bool AllTotemsAtFullFire();
    virtual void FireTotemWalkingFire(IntPoint at);
    // A lit totem joins the walking fire by its object id with the point where its fire burns.
    virtual void AddTotemToWalkingFire(int totemId, FloatPoint firePoint);
    // A level map's teardown: the walking fire forgets the level's points and totems (its emitter
    // stays for the next level) and the fireworks stop with their particles.
    virtual void ReleaseLevelEffects();
    // A totem's fire (its copy of "totemFire"): the stage it burns at, and a new stage.
    virtual int TotemFireStage(cSimpleEffect* fire);
    virtual void SetTotemFireStage(cSimpleEffect* fire, int stage);

    // A named effect that the effects play themselves, started at the point (a gate's burst).
    virtual void FireNamedAt(const char* effectName, IntPoint at);

    // The task flights from the map to a task's pad.
    virtual void DrawTaskFlights();
    virtual void LaunchTaskFlight(IntPoint from, IntPoint to);
};

// The effects in use: the program's own, or the one a test handed in.
cEffects& Effects();
// Null gives the program's own back.
void SetEffects(cEffects* effects);

} // namespace FxManager
