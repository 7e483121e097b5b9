/*
 * Passes the facade's calls on to two kinds of effect: those a caller owns and hands in by
 * pointer, and those the shared registry keeps. An owned effect begins as a named copy, is fired,
 * moved, updated and drawn through the forwarders, and ends in Destroy. A registry effect is
 * looked up again at each call, and where its entry is null nothing is played. The class holds no
 * state of its own, so what a call does depends on what CreateEffects has put into the registry.
 */
#include "effects/ParticleEffects.h"

#include "effects/CascadeEffect.h"
#include "effects/EffectRegistry.h"
#include "effects/FireTotem.h"
#include "effects/FireWorks.h"
#include "effects/SimpleEffect.h"
#include "effects/SpreadEffect.h"
#include "effects/TaskEffect.h"
#include "effects/TotemWalkingFire.h"
#include "engine/debug/ErrorLog.h"

#include <cmath>
#include <string_view>

namespace FxManager {

namespace {

FloatPoint Float(IntPoint p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// A totem as it registers: its id and where its fire burns. The walking fire keeps only these two;
// it finds the totem itself through the map's lookup whenever it asks for its stage.
class RegisteringTotem final : public cFireTotem {
public:
    // Rounded rather than cut, so 10.9 becomes 11. In the default rounding mode a half goes to the
    // even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
    RegisteringTotem(int id, FloatPoint firePoint)
        : id_(id)
        , at_{static_cast<int>(std::nearbyint(firePoint.x)), static_cast<int>(std::nearbyint(firePoint.y))}
    {
    }
    int FireTotemId() const override { return id_; }
    IntPoint FirePoint() const override { return at_; }
    // Never asked while registering.
    int GetFireStage() const override { return kTotemFullFireStage; }
    void SetFireStage(int) override { }

private:
    int id_;
    IntPoint at_;
};

// The registry's effects that their callers fire where they stand, by section name.
cSimpleEffect* PlayedInPlace(std::string_view name)
{
    EffectRegistry& r = Registry();
    // Built anew on each call, because pointers kept from an earlier call could outlive the
    // effects they point to.
    const struct {
        std::string_view name;
        cSimpleEffect* effect;
    } played[] = {
        {"Gates", r.gates.get()},
        {"meteorFall", r.meteorFall.get()},
        {"meteorBoom", r.meteorBoom.get()},
        {"lightning", r.lightning.get()},
        {"snow", r.snow.get()},
        {"shamanBridge", r.shamanBridge.get()},
    };
    for (const auto& entry : played) {
        if (entry.name == name) {
            // This can be null too, which the caller treats like an unknown name.
            return entry.effect;
        }
    }
    return nullptr;
}

} // namespace

void cParticleEffects::CreateEffects()
{
    // The namespace has to be spelled out: the bare name would find this method and call it
    // without end.
    FxManager::CreateEffects();
}

void cParticleEffects::DestroyEffects()
{
    FxManager::DestroyEffects();
}

void cParticleEffects::Update(float seconds)
{
    UpdateEffects(seconds);
}

void cParticleEffects::Draw()
{
    DrawEffects();
}

cSimpleEffect* cParticleEffects::CopyNamed(const char* effectName)
{
    // Ownership leaves the smart pointer here. The caller must give the copy to Destroy, or it
    // leaks.
    return effectName ? CopyNamedEffect(effectName).release() : nullptr;
}

void cParticleEffects::Update(cSimpleEffect* effect, float seconds)
{
    // Null is ignored here and in the four forwarders below, so the result of a failed copy can be
    // passed on unchecked.
    if (effect) {
        effect->Update(seconds);
    }
}

void cParticleEffects::Draw(cSimpleEffect* effect)
{
    if (effect) {
        effect->Draw();
    }
}

void cParticleEffects::FireAt(cSimpleEffect* effect, float x, float y)
{
    if (effect) {
        effect->FireAt(x, y);
    }
}

void cParticleEffects::MoveTo(cSimpleEffect* effect, float x, float y)
{
    if (effect) {
        effect->MoveTo(x, y);
    }
}

void cParticleEffects::Stop(cSimpleEffect* effect, bool kill)
{
    if (effect) {
        effect->Stop(kill);
    }
}

cSimpleEffect* cParticleEffects::CopyNamedForWindow(const char* effectName)
{
    cSimpleEffect* copy = CopyNamed(effectName);
    // The cast gives null for a null copy as well as for another kind of effect, and both are
    // returned as they are.
    if (auto* spread = dynamic_cast<cSpreadEffect*>(copy)) {
        spread->UseDrawGenerator();
    }
    return copy;
}

void cParticleEffects::Destroy(cSimpleEffect* effect)
{
    // Meant for copies only: an effect still held by the registry would be deleted a second time
    // by its owner there.
    delete effect;
}

void cParticleEffects::LaunchFireworks()
{
    if (cFireWorks* show = Registry().fireWorks.get()) {
        show->Launch();
    }
}

bool cParticleEffects::FireworksRunning()
{
    const cFireWorks* show = Registry().fireWorks.get();
    return show && show->IsRunning();
}

bool cParticleEffects::AllTotemsAtFullFire()
{
    return FxManager::AllTotemsAtFullFire();
}

void cParticleEffects::FireTotemWalkingFire(IntPoint at)
{
    if (cTotemWalkingFire* fire = Registry().totemWalkingFire.get()) {
        fire->FireAt(static_cast<float>(at.x), static_cast<float>(at.y));
    }
}

void cParticleEffects::AddTotemToWalkingFire(int totemId, FloatPoint firePoint)
{
    if (cTotemWalkingFire* fire = Registry().totemWalkingFire.get()) {
        // The temporary is gone once this statement ends, so the walking fire must not keep a
        // reference to it.
        fire->AddTotem(RegisteringTotem(totemId, firePoint));
    }
}

// The list holds the walking fire and all the effects FireNamedAt can start. One added to the
// table in PlayedInPlace belongs here too, or it could play on into the next level.
void cParticleEffects::ReleaseLevelEffects()
{
    EffectRegistry& r = Registry();
    // Whatever a level set burning, endless ones included, goes out with its particles: none of it
    // may go on over the next level.
    cSimpleEffect* played[] = {r.totemWalkingFire.get(), r.snow.get(), r.gates.get(), r.meteorFall.get(),
        r.meteorBoom.get(), r.lightning.get(), r.shamanBridge.get()};
    for (cSimpleEffect* effect : played) {
        if (effect) {
            effect->Stop(true);
        }
    }
    if (r.totemWalkingFire) {
        r.totemWalkingFire->ReleaseEmitter();
    }
    if (r.fireWorks) {
        r.fireWorks->Stop(true);
    }
    if (r.taskCompleted) {
        r.taskCompleted->StopFlights();
    }
}

int cParticleEffects::TotemFireStage(cSimpleEffect* fire)
{
    // A null fire also fails the cast and so counts as burning in full.
    const auto* cascade = dynamic_cast<const cCascadeEffect*>(fire);
    return cascade ? cascade->GetStage() : kTotemFullFireStage;
}

void cParticleEffects::SetTotemFireStage(cSimpleEffect* fire, int stage)
{
    if (auto* cascade = dynamic_cast<cCascadeEffect*>(fire)) {
        cascade->SetStage(stage);
    }
}

void cParticleEffects::FireNamedAt(const char* effectName, IntPoint at)
{
    // A null name is stopped here, since a string_view must not be built from a null pointer.
    cSimpleEffect* effect = effectName ? PlayedInPlace(effectName) : nullptr;
    if (!effect) {
        dbgPrintf("[Effects] no played effect \"%s\" to fire\n", effectName ? effectName : "");
        return;
    }
    effect->FireAt(static_cast<float>(at.x), static_cast<float>(at.y));
}

bool cParticleEffects::FireShamanBridge(FloatPoint start, FloatPoint control, FloatPoint end)
{
    cShamanEffect* flight = Registry().shamanBridge.get();
    if (!flight) {
        return false;
    }
    // The path is set before the firing, so that the flight starts out on the new points and not
    // on those of an earlier bridge.
    flight->SetPath(start, control, end);
    flight->FireAt(start.x, start.y);
    return true;
}

void cParticleEffects::DrawTaskFlights()
{
    if (cTaskEffect* task = Registry().taskCompleted.get()) {
        task->DrawFlights();
    }
}

void cParticleEffects::LaunchTaskFlight(IntPoint from, IntPoint to)
{
    if (cTaskEffect* task = Registry().taskCompleted.get()) {
        task->Launch(Float(from), Float(to));
    }
}

} // namespace FxManager
