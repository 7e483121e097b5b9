#pragma once

#include "effects/Effects.h"

namespace FxManager {

// The effects facade over the particle effects of this library: the named effect registry, the
// copies objects own, the fireworks, the walking fire and the task flights. app/ installs one for
// the running game (SetEffects); the weather particle templates are not part of it and keep the
// base's logging.
class cParticleEffects : public cEffects {
public:
    void CreateEffects() override;
    void DestroyEffects() override;
    void Update(float seconds) override;
    void Draw() override;

    // Null for a null name, a name that is no prototype of the registry, or before CreateEffects.
    cSimpleEffect* CopyNamed(const char* effectName) override;
    void Update(cSimpleEffect* effect, float seconds) override;
    void Draw(cSimpleEffect* effect) override;
    void FireAt(cSimpleEffect* effect, float x, float y) override;
    void MoveTo(cSimpleEffect* effect, float x, float y) override;
    void Stop(cSimpleEffect* effect, bool kill) override;
    cSimpleEffect* CopyNamedForWindow(const char* effectName) override;
    void Destroy(cSimpleEffect* effect) override;

    void LaunchFireworks() override;
    bool FireworksRunning() override;
    bool AllTotemsAtFullFire() override;
    void FireTotemWalkingFire(IntPoint at) override;
    void AddTotemToWalkingFire(int totemId, FloatPoint firePoint) override;
    void ReleaseLevelEffects() override;
    // A fire that is no cascade has no stages: it counts as burning in full and ignores a new one.
    int TotemFireStage(cSimpleEffect* fire) override;
    void SetTotemFireStage(cSimpleEffect* fire, int stage) override;

    // One of the effects the registry plays itself; any other name is logged and ignored.
    void FireNamedAt(const char* effectName, IntPoint at) override;

    void DrawTaskFlights() override;
    void LaunchTaskFlight(IntPoint from, IntPoint to) override;
};

} // namespace FxManager
