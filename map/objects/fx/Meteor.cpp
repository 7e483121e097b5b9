#include "map/objects/fx/Meteor.h"

#include "core/events/EventManager.h"
#include "effects/CascadeEffect.h"
#include "effects/EffectRegistry.h"
#include "effects/SimpleEffect.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <cmath>

namespace Fx {

namespace {

constexpr float kFallTrailOffset = 20.0f;
// A speed of 0 or less would never reach the target and leave the meteor and its fall effect on
// the map for good; one beyond a screen per update would jump past it at once. The demo's is 14.
constexpr float kMinVel = 1.0f;
constexpr float kMaxVel = 1000.0f;

} // namespace

cMeteor::cMeteor()
{
    SetFlag(Map::Operable, false);
}

void cMeteor::DescribeFields(Map::RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.IniSetting("vel", vel);
    if (fields.ReadingIni()) {
        vel = Map::BoundedField(*this, "vel", vel, kMinVel, kMaxVel);
    }
}

IntPoint cMeteor::StartFor(IntPoint target)
{
    // In double: 0.86 as a float is a hair above it, and 50 px of fall would truncate to one
    // pixel further left.
    const double x0 = target.x - (target.y - static_cast<double>(kStartY)) * 0.86;
    return IntPoint{static_cast<int>(x0), static_cast<int>(kStartY)};
}

void cMeteor::Launch(IntPoint target, int id, bool hitFlag)
{
    const IntPoint start = StartFor(target);
    x = static_cast<float>(start.x);
    y = kStartY;
    const float dx = static_cast<float>(target.x - start.x);
    const float dy = static_cast<float>(target.y) - kStartY;
    const float length = std::sqrt(dx * dx + dy * dy);
    direction = length > 0.0f ? FloatPoint{dx / length, dy / length} : FloatPoint{0.0f, 0.0f};
    targetX = target.x;
    targetY = target.y;
    targetId = id;
    hit = hitFlag ? 1 : 0;
    fall = FxManager::Registry().meteorFall.get();
    if (fall) {
        fall->Stop(true);
        fall->FireAt(x, y);
    }
    Game::EventRecord falling(Game::EV_METEOR_FALLING);
    falling.objectId = targetId;
    falling.x = targetX;
    falling.y = targetY;
    falling.x2 = start.x;
    falling.y2 = static_cast<int>(kStartY);
    falling.valueA = hit;
    Game::PostEvent(falling);
}

bool cMeteor::Update(int)
{
    x += vel * direction.x;
    y += vel * direction.y;
    if (y <= static_cast<float>(targetY)) {
        if (fall) {
            fall->MoveTo(x + kFallTrailOffset, y + kFallTrailOffset);
        }
        return false;
    }
    Game::EventRecord hitEvent(Game::EV_METEOR_HIT);
    hitEvent.objectId = targetId;
    hitEvent.valueA = hit;
    Game::PostEvent(hitEvent);
    if (fall) {
        fall->Stop(false);
    }
    boom = FxManager::Registry().meteorBoom.get();
    if (boom) {
        boom->FireAt(x, y);
    }
    return true;
}

void cMeteor::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    const float seconds = static_cast<float>(ms) / 1000.0f;
    if (boom) {
        boom->Update(seconds);
    }
    if (fall) {
        fall->Update(seconds);
    }
}

void cMeteor::Draw(const Map::DrawContext* context)
{
    if (!context) {
        return;
    }
    cObject::Draw(context);
    if (fall) {
        fall->Draw();
    }
    if (boom) {
        boom->Draw();
    }
}

} // namespace Fx
