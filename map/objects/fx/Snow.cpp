#include "map/objects/fx/Snow.h"

#include "core/events/EventManager.h"
#include "effects/EffectRegistry.h"
#include "effects/SpreadEffect.h"

namespace Fx {

namespace {

FxManager::cSimpleEffect* SnowEffect()
{
    return FxManager::Registry().snow.get();
}

} // namespace

// A spell still falling ends here with its flakes: stopping through the spell's own end would
// start the next spell under the rain test switch, on an object that is going away.
cSnow::~cSnow()
{
    if (InSpell()) {
        if (FxManager::cSimpleEffect* snow = SnowEffect()) {
            snow->Stop(true);
        }
    }
}

void cSnow::OnSpellStarted(int, int)
{
    if (FxManager::cSimpleEffect* snow = SnowEffect()) {
        // A negative y restarts the effect where it stands.
        snow->FireAt(0.0f, -1000.0f);
    }
    Game::PostEvent(Game::EventRecord(Game::EV_SNOW_STARTED));
}

void cSnow::OnFadeOut(int) { }

void cSnow::OnSpellStopped()
{
    if (FxManager::cSimpleEffect* snow = SnowEffect()) {
        snow->Stop(true);
    }
    Game::PostEvent(Game::EventRecord(Game::EV_SNOW_STOPPED));
}

void cSnow::UpdateAnimation(int ms)
{
    if (FxManager::cSimpleEffect* snow = SnowEffect()) {
        snow->Update(static_cast<float>(ms) / 1000.0f);
    }
}

void cSnow::Draw(const Map::DrawContext*)
{
    if (!InSpell()) {
        return;
    }
    if (FxManager::cSimpleEffect* snow = SnowEffect()) {
        snow->Draw();
    }
    DrawDarkness();
}

} // namespace Fx
