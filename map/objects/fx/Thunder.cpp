/*
 * Runs a lightning strike in two timed phases on the one timer, bolt. Strike stores the target,
 * starts the fall and posts EV_LIGHTNING; Update lets the timer expire twice, first for the
 * landing and then for the hit event, after which it returns true. Draw reads only the stored
 * target and the sprite, so it never moves the strike on.
 */
#include "map/objects/fx/Thunder.h"

#include "core/events/EventManager.h"
#include "core/util/DrawRandom.h"
#include "effects/EffectRegistry.h"
#include "effects/SimpleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"

#include <cmath>

namespace Fx {

cThunder::cThunder()
{
    SetFlag(Map::Operable | Map::Selectable, false);
    layer = kLayer;
}

Game::EventRecord cThunder::StrikeEvent(int type) const
{
    Game::EventRecord event(type);
    event.objectId = targetId;
    event.x = targetX;
    event.y = targetY;
    event.valueA = hit;
    return event;
}

void cThunder::Strike(IntPoint target, bool hitFlag, int id)
{
    bolt.flags = 0;
    // The fall time grows with the target's height on screen: y = 384 gives 384 / 768 * 500 = 250
    // ms.
    bolt.period = static_cast<int>(
        std::nearbyintf(static_cast<float>(target.y) / 768.0f * static_cast<float>(kFallMsPerScreen)));
    RestartTimer(bolt);
    targetX = target.x;
    targetY = target.y;
    targetId = id;
    hit = hitFlag ? 1 : 0;
    Game::PostEvent(StrikeEvent(Game::EV_LIGHTNING));
    if (FxManager::cSimpleEffect* lightning = FxManager::Registry().lightning.get()) {
        lightning->FireAt(static_cast<float>(target.x), static_cast<float>(target.y));
    }
}

bool cThunder::Update(int ms)
{
    if (bolt.Update(ms)) {
        // The first expiry ends the fall and starts the timer again for the stay of kStruckMs; the
        // second reports the hit and finishes the object.
        if (!struck) {
            struck = 1;
            bolt.period = kStruckMs;
            RestartTimer(bolt);
        } else {
            Game::PostEvent(StrikeEvent(Game::EV_LIGHTNING_HIT));
            return true;
        }
    }
    return cObject::Update(ms);
}

void cThunder::Draw(const Map::DrawContext* context)
{
    const Core::cAnimation& animation = GetAnimSlot(0);
    const CSprite* sprite = animation.sprite;
    if (!context || !sprite) {
        return;
    }
    const int frames = animation.FrameCount();
    const int width = sprite->width;
    for (int i = 0; i < frames; ++i) {
        // The flicker comes from the draw generator: a frame may be drawn any number of times per
        // step, and the game's generator belongs to the replay.
        const uint32_t alpha = static_cast<uint32_t>(DrawRandomInt(200));
        // Spreads the copies evenly over the animation, one per frame: with 4 frames and a period
        // of 400 the times are 1, 101, 201 and 301.
        const int time = static_cast<int>(static_cast<float>(i) / static_cast<float>(frames)
                             * static_cast<float>(animation.Period()))
            + 1;
        // The height is measured from kBoltTop, so a target at y = 400 gets a bolt 600 px tall.
        grDrawSpriteRect(kBoltMode, targetX - width / 2, kBoltTop, width, targetY - kBoltTop, sprite, 0, 0,
            width, sprite->frameHeight, PackedColor::FromArgb(alpha << 24 | 0x00FFFFFFu), time);
    }
}

} // namespace Fx
