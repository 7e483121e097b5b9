#pragma once

#include <memory>
#include <string_view>

namespace FxManager {

class cSimpleEffect;
class cSpreadEffect;
class cSnow;
class cMultiEffect;
class cTotemFire;
class cShamanEffect;
class cTotemWalkingFire;
class cFireWorks;
class cTaskEffect;

// One instance of each named effect, loaded from "data/fx/effects.ini" at start-up and kept to
// shutdown. The registry plays some of them itself (the weather's, the gates', the shaman's, the
// fireworks, the walking fire and the task flights); the others are prototypes that objects copy.
// Members in creation order; each is null before CreateEffects and after DestroyEffects.
struct EffectRegistry {
    std::unique_ptr<cTotemFire> totemFire;
    std::unique_ptr<cTotemWalkingFire> totemWalkingFire;
    std::unique_ptr<cSimpleEffect> buildingCreated;
    std::unique_ptr<cSpreadEffect> buildingWarmed;
    std::unique_ptr<cSimpleEffect> bonusAppear;
    std::unique_ptr<cFireWorks> fireWorks;
    std::unique_ptr<cTaskEffect> taskCompleted;
    std::unique_ptr<cSnow> snow;
    std::unique_ptr<cMultiEffect> gates;
    std::unique_ptr<cMultiEffect> meteorFall;
    std::unique_ptr<cSimpleEffect> meteorBoom;
    std::unique_ptr<cSimpleEffect> lightning;
    std::unique_ptr<cShamanEffect> shamanBridge;
    std::unique_ptr<cMultiEffect> bookEffect;
    std::unique_ptr<cSpreadEffect> medalFly;

    EffectRegistry();
    ~EffectRegistry();
};

EffectRegistry& Registry();

// Creates and loads the fifteen named effects (once, at start-up, before any loading thread).
void CreateEffects();
void DestroyEffects();
// The played effects' step and draw, each skipped while absent. The task flights are drawn by the
// game screen itself, over its windows.
void UpdateEffects(float seconds);
void DrawEffects();
// Every totem registered on the walking fire burns at full fire (true without the walking fire).
bool AllTotemsAtFullFire();

// A new instance of the named prototype (its section name), for an object to own; null for a name
// that is not a particle effect of the registry, or before CreateEffects.
std::unique_ptr<cSimpleEffect> CopyNamedEffect(std::string_view name);

} // namespace FxManager
