/*
 * Keeps a list of hinted objects and draws the same arrow at each one whose timer is running.
 * AddTarget counts requests and starts timers, UpdateAnimation drops targets that have run out,
 * and Draw moves this one marker object from target to target.
 */
#include "map/objects/IconObjectHintMarker.h"

#include "core/anim/AnimationManager.h"
#include "engine/render/Sprite.h"
#include "map/Map.h"

namespace Icon {

namespace {

constexpr const char* kArrowAnimation = "ObjectHint_Arrow";

Map::cObject* FindOnMap(int objectId)
{
    return Map::MainMap ? Map::MainMap->FindObjectById(objectId) : nullptr;
}

void Light(HintTarget& target, const Map::cObject& object)
{
    target.position = object.RoundedPosition();
    RestartTimer(target.timer);
}

} // namespace

cObjectHintMarker::cObjectHintMarker()
{
    flags &= ~(Map::Operable | Map::Selectable | Map::Hidden);
    layer = kArrowLayer;
    if (const Core::cAnimation* prototype = Core::AnimationManager().Get(kArrowAnimation)) {
        anims[0].Assign(*prototype);
    }
    anims[0].SetTime(0);
    currentAnimation = 0;
}

bool cObjectHintMarker::AddTarget(int objectId, bool force)
{
    for (HintTarget& target : targets) {
        if (target.objectId != objectId) {
            continue;
        }
        // The request that adds a target leaves hits at 0, the second makes it 1 and the third 2,
        // which passes the test below.
        ++target.hits;
        Map::cObject* object = FindOnMap(objectId);
        if ((target.hits > 1 || force) && object) {
            Light(target, *object);
            return true;
        }
        return false;
    }
    HintTarget target;
    target.objectId = objectId;
    Map::cObject* object = FindOnMap(objectId);
    bool lit = force && object;
    if (lit) {
        Light(target, *object);
    }
    // An unlit target is stored too: its stopped timer keeps it out of Draw while its hits are
    // counted.
    targets.PushBack(target);
    return lit;
}

void cObjectHintMarker::UpdateAnimation(int ms)
{
    for (int i = 0; i < targets.Count();) {
        HintTarget& target = targets[i];
        // A target whose object left the map would keep the arrow at an empty place, and its
        // id may come back as another object's.
        if (target.timer.Update(ms) || !FindOnMap(target.objectId)) {
            // Another target may now stand at index i, so i is not advanced.
            targets.EraseAt(i);
        } else {
            ++i;
        }
    }
    cObject::UpdateAnimation(ms);
}

bool cObjectHintMarker::Update(int)
{
    return false;
}

void cObjectHintMarker::Draw(const Map::DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    int w = anims[0].sprite ? anims[0].sprite->width : 0;
    for (const HintTarget& target : targets) {
        if (target.timer.IsStopped()) {
            continue;
        }
        // A target at screen x 600 gets the flipped arrow one width to its left, one at 400 the
        // plain arrow one width to its right.
        bool mirrored = context->offsetX + target.position.x >= kScreenMiddleX;
        SetPosition(IntPoint{target.position.x + (mirrored ? -w : w), target.position.y});
        anims[0].SetFlag(Core::cAnimation::kFlipX, mirrored);
        cObject::Draw(context);
    }
}

} // namespace Icon
