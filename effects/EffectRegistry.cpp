/*
 * Owns the named effects in a single file-level registry and gives the rest of the program its
 * ways in: create, step, draw, copy and destroy. CreateEffects fills the slots from the ini file,
 * one section per effect. UpdateEffects and DrawEffects then run the effects that play in place,
 * while CopyNamedEffect clones a loaded prototype for an object to own. Empty slots are tolerated
 * by the update, draw and query paths, so these may be called before creation or after
 * destruction.
 */
#include "effects/EffectRegistry.h"

#include "effects/CascadeEffect.h"
#include "effects/EffectCopy.h"
#include "effects/FireWorks.h"
#include "effects/SpreadEffect.h"
#include "effects/TaskEffect.h"
#include "effects/TotemWalkingFire.h"

namespace FxManager {

namespace {

EffectRegistry registry;

// The slot is filled before Load runs. If it already held an effect, that one is deleted by the
// assignment, so creating again replaces instead of adding.
template <typename T> void Create(std::unique_ptr<T>& slot, const char* section)
{
    slot = std::make_unique<T>();
    slot->Load(kEffectsIni, section);
}

template <typename T> void UpdateIfPresent(const std::unique_ptr<T>& effect, float seconds)
{
    if (effect) {
        effect->Update(seconds);
    }
}

template <typename T> void DrawIfPresent(const std::unique_ptr<T>& effect)
{
    if (effect) {
        effect->Draw();
    }
}

} // namespace

// Defaulted here and not in the header, because the unique_ptr members need their complete types
// to delete them and the header only declares those classes forward.
EffectRegistry::EffectRegistry() = default;
EffectRegistry::~EffectRegistry() = default;

EffectRegistry& Registry()
{
    return registry;
}

void CreateEffects()
{
    EffectRegistry& r = registry;
    Create(r.totemFire, "totemFire");
    Create(r.totemWalkingFire, "totemWalkingFire");
    Create(r.buildingCreated, "buildingCreated");
    Create(r.buildingWarmed, "buildingWarmed");
    Create(r.bonusAppear, "bonusAppear");
    Create(r.fireWorks, "fireWorks");
    // The task flights are set up through CreateFlights, not Load, so the Create helper does not
    // fit them.
    r.taskCompleted = std::make_unique<cTaskEffect>();
    r.taskCompleted->CreateFlights(kEffectsIni, "taskCompleted");
    Create(r.snow, "snow");
    Create(r.gates, "Gates");
    Create(r.meteorFall, "meteorFall");
    Create(r.meteorBoom, "meteorBoom");
    Create(r.lightning, "lightning");
    Create(r.shamanBridge, "shamanBridge");
    Create(r.bookEffect, "bookEffect");
    Create(r.medalFly, "medalFly");
}

void DestroyEffects()
{
    registry.totemFire.reset();
    registry.totemWalkingFire.reset();
    registry.buildingCreated.reset();
    registry.buildingWarmed.reset();
    registry.bonusAppear.reset();
    registry.fireWorks.reset();
    registry.taskCompleted.reset();
    registry.snow.reset();
    registry.gates.reset();
    registry.meteorFall.reset();
    registry.meteorBoom.reset();
    registry.lightning.reset();
    registry.shamanBridge.reset();
    registry.bookEffect.reset();
    registry.medalFly.reset();
}

void UpdateEffects(float seconds)
{
    const EffectRegistry& r = registry;
    // totemFire, buildingCreated, buildingWarmed, bonusAppear, bookEffect and medalFly are left
    // out: they serve only as prototypes, and their copies are stepped by whoever owns them.
    UpdateIfPresent(r.totemWalkingFire, seconds);
    UpdateIfPresent(r.fireWorks, seconds);
    UpdateIfPresent(r.taskCompleted, seconds);
    UpdateIfPresent(r.snow, seconds);
    UpdateIfPresent(r.gates, seconds);
    UpdateIfPresent(r.meteorBoom, seconds);
    UpdateIfPresent(r.meteorFall, seconds);
    UpdateIfPresent(r.lightning, seconds);
    UpdateIfPresent(r.shamanBridge, seconds);
}

void DrawEffects()
{
    const EffectRegistry& r = registry;
    // The calls go out in this order, which differs from the update's: snow comes after the
    // meteors, for instance. Reordering can change what covers what.
    DrawIfPresent(r.totemWalkingFire);
    DrawIfPresent(r.fireWorks);
    DrawIfPresent(r.gates);
    DrawIfPresent(r.lightning);
    DrawIfPresent(r.meteorBoom);
    DrawIfPresent(r.meteorFall);
    DrawIfPresent(r.snow);
    DrawIfPresent(r.shamanBridge);
}

bool AllTotemsAtFullFire()
{
    return !registry.totemWalkingFire || registry.totemWalkingFire->AllTotemsAtFullFire();
}

std::unique_ptr<cSimpleEffect> CopyNamedEffect(std::string_view name)
{
    const EffectRegistry& r = registry;
    // Names are matched exactly, case included: "Gates" finds the gates, "gates" finds nothing.
    // The fireworks and the task flights have no row, so asking for them gives null. A new
    // particle effect needs a row here as well as its creation.
    const struct {
        std::string_view name;
        const cSimpleEffect* effect;
    } prototypes[] = {
        {"totemFire", r.totemFire.get()},
        {"totemWalkingFire", r.totemWalkingFire.get()},
        {"buildingCreated", r.buildingCreated.get()},
        {"buildingWarmed", r.buildingWarmed.get()},
        {"bonusAppear", r.bonusAppear.get()},
        {"snow", r.snow.get()},
        {"Gates", r.gates.get()},
        {"meteorFall", r.meteorFall.get()},
        {"meteorBoom", r.meteorBoom.get()},
        {"lightning", r.lightning.get()},
        {"shamanBridge", r.shamanBridge.get()},
        {"bookEffect", r.bookEffect.get()},
        {"medalFly", r.medalFly.get()},
    };
    for (const auto& prototype : prototypes) {
        if (prototype.name == name) {
            // Clone takes a reference, so an empty slot has to be caught first; a known name then
            // still yields null.
            return prototype.effect ? Clone(*prototype.effect) : nullptr;
        }
    }
    return nullptr;
}

} // namespace FxManager
