/*
 * Holds one map's objects in a single pointer list whose order serves for updating, for drawing
 * and, walked backwards, for hit testing. Update sorts the list, steps the objects, then purges.
 * Removal has two stages: RemoveObject flags an object and its descendants, and PurgeRemoved later
 * destroys them and closes the gaps, so indexes hold while a pass is running. A quake adds a shake
 * shared by the whole frame and a ring wave that shifts objects one by one. The iterators and the
 * bridge lookup work on MainMap, not on a map passed in.
 */
#include "map/Map.h"

#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/util/DrawRandom.h"
#include "effects/Effects.h"
#include "engine/debug/ErrorLog.h"
#include "map/Factory.h"
#include "map/HintPopups.h"
#include "map/Object.h"
#include "map/ObjectTypeKeys.h"
#include "map/path/PathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Map {

cMap* MainMap = nullptr;
cPathFinder* MainPathFinder = nullptr;

namespace {

constexpr NameKey kBonusScorePlaceKey = NameKeyOf("bonusScorePlace");

void PostObjectEvent(int type, int id)
{
    if (!Game::EventManager) {
        return;
    }
    Game::EventRecord event(type);
    event.objectId = id;
    Game::EventManager->Post(event);
}

// From the draw generator: the game's generator must not depend on how often a frame is drawn.
int ShakeOffset()
{
    // Draws of 0 to 32767 give offsets of -5 to 4: 16384 * 10 / 32768 is 5, less 5 is 0.
    return DrawRandomNext() * 10 / 32768 - 5;
}

} // namespace

// Hidden objects sort after the visible ones. Testing a first makes two hidden objects compare
// equal, as std::sort needs a strict order. The rest go by layer, then rounded y, then x; the id
// settles ties, so overlapping objects do not swap places between frames.
bool DrawsBefore(const cObject* a, const cObject* b)
{
    if (a->HasFlag(Hidden)) {
        return false;
    }
    if (b->HasFlag(Hidden)) {
        return true;
    }
    if (a->layer != b->layer) {
        return a->layer < b->layer;
    }
    int ay = RoundCoord(a->y);
    int by = RoundCoord(b->y);
    if (ay != by) {
        return ay < by;
    }
    int ax = RoundCoord(a->x);
    int bx = RoundCoord(b->x);
    if (ax != bx) {
        return ax < bx;
    }
    return a->id < b->id;
}

void DestroyObject(cObject* object)
{
    if (!object) {
        return;
    }
    // Subscriptions go first, so the event manager is not left holding a pointer to a destroyed
    // object.
    if (Game::EventManager) {
        Game::EventManager->UnsubscribeEverywhere(object);
    }
    if (object->HasFlag(DeleteOnRemove)) {
        delete object;
    } else if (object->HasFlag(DestroyOnRemove)) {
        object->~cObject();
    }
}

cMap::cMap()
{
    objects_.Reserve(kInitialCapacity);
    shake_.Stop();
    wave_.timer.Stop();
}

cMap::~cMap()
{
    Clear();
    FxManager::Effects().ReleaseLevelEffects();
}

int cMap::AddObject(cObject* object)
{
    if (!object) {
        return -1;
    }
    objects_.PushBack(object);
    // Packs three test switches into one value: with the id and bound switches at 1 and the
    // support point at 0, it is 4 | 0 | 1 = 5.
    object->debugBits = TestFlags[Game_Map_Show_Object_Id] * 4
        | TestFlags[Game_Map_Show_Object_Support_Point] * 2 | TestFlags[Game_Map_Show_Object_Bound];
    PostObjectEvent(Game::EV_OBJECT_ADDED, object->id);
    resort_ = 1;
    return object->id;
}

void cMap::Sort()
{
    if (objects_.Count() > 1) {
        std::sort(objects_.begin(), objects_.end(), DrawsBefore);
    }
}

void cMap::Update(int ms)
{
    Sort();
    // By index with the count read each step: objects appended by an update are visited in the
    // same pass; removed ones stay in place until the purge.
    for (int i = 0; i < objects_.Count(); ++i) {
        cObject* object = objects_.At(i);
        // An object flagged before its turn gets no further update; RemoveObject runs again so
        // that children added meanwhile are flagged too.
        if (object->HasFlag(Removed)) {
            RemoveObject(object->id);
            continue;
        }
        if (object->Update(ms) || object->HasFlag(Removed)) {
            RemoveObject(object->id);
        }
    }
    PurgeRemoved();
    shake_.Update(ms);
    if (!wave_.timer.IsStopped()) {
        wave_.current += wave_.rate * static_cast<float>(ms);
    }
    wave_.timer.Update(ms);
    // Objects added during the pass sit at the end of the list; this sorts them in before the next
    // draw.
    if (resort_) {
        Sort();
        resort_ = 0;
    }
}

// Shifts an object near the ring, on layers 0 to 49 only. d is how far it lies outside the ring
// (negative inside), and a tenth of it becomes the shift. With the centre 100 to the object's
// right and the ring at radius 80, d is 20 and the object moves 2 towards the centre; with the
// ring at 120, d is -20 and it moves 2 away.
DrawContext cMap::ObjectContext(const DrawContext& base, const cObject& object) const
{
    DrawContext context = base;
    if (wave_.timer.IsStopped() || object.layer < 0 || object.layer > 49) {
        return context;
    }
    IntPoint position = object.RoundedPosition();
    int d = GetDistance(position, waveCentre_) - RoundCoord(wave_.current);
    if (std::abs(d) >= 40) {
        return context;
    }
    float vx = static_cast<float>(waveCentre_.x - position.x);
    float vy = static_cast<float>(waveCentre_.y - position.y);
    float length = std::sqrt(vx * vx + vy * vy);
    // An object exactly at the centre has no direction: the vector stays zero and the division is
    // skipped.
    if (length > 0.0f) {
        vx /= length;
        vy /= length;
    }
    float pull = static_cast<float>(d) / 10.0f;
    context.offsetX += RoundCoord(vx * pull);
    context.offsetY += RoundCoord(vy * pull);
    return context;
}

void cMap::Draw()
{
    DrawContext base;
    base.map = this;
    if (!shake_.IsStopped() && shakeEnabled) {
        base.offsetY = ShakeOffset();
        base.offsetX = ShakeOffset();
    }
    const bool showBonusScorePlaces = TestFlags[Game_Map_Show_Bonus_Score_Place] != 0;
    for (int i = 0; i < objects_.Count(); ++i) {
        cObject* object = objects_.At(i);
        if (!object->HasFlag(Hidden) && !object->HasFlag(Removed)) {
            DrawContext context = ObjectContext(base, *object);
            object->Draw(&context);
        }
        // Debug drawing takes the shake but not the wave shift, and runs for hidden and removed
        // objects as well.
        object->DrawDebug(&base);
        if (showBonusScorePlaces && object->typeKey == ObjectTypeKeys::kSimple
            && object->subTypeKey == kBonusScorePlaceKey) {
            object->DrawBounds(object->RoundedPosition(), PackedColor::FromArgb(0xFFFFFFFF));
        }
    }
}

void cMap::UpdateAnimations(int ms)
{
    for (int i = 0; i < objects_.Count(); ++i) {
        cObject* object = objects_.At(i);
        if (!object->HasFlag(Removed)) {
            object->UpdateAnimation(ms);
        }
    }
    // The hint popups draw the shared hint window over the map; belonging to no window tree, it
    // animates only from here.
    if (Factory && Factory->HintWindow()) {
        Factory->HintWindow()->Animate(ms);
    }
}

void cMap::UpdateAfterLevel(int ms)
{
    for (int i = 0; i < objects_.Count(); ++i) {
        cObject* object = objects_.At(i);
        if (!object->HasFlag(Removed)) {
            object->UpdateAfterLevel(ms);
        }
    }
}

void cMap::SetSoundsEnabled(bool enabled)
{
    for (int i = 0; i < objects_.Count(); ++i) {
        objects_.At(i)->SetSoundsEnabled(enabled);
    }
}

// Walks from the last drawn to the first. Hidden objects sort to the end and so are tried first;
// without HitSkipHidden it is left to ContainsPoint whether one of them takes the hit from a
// visible object.
cObject* cMap::HitTest(int options, IntPoint point) const
{
    for (int i = objects_.Count() - 1; i >= 0; --i) {
        cObject* object = objects_.At(i);
        if ((options & HitOperableOnly) && !object->HasFlag(Operable)) {
            continue;
        }
        if ((options & HitSelectableOnly) && !object->HasFlag(Selectable)) {
            continue;
        }
        if (object->ContainsPoint(point, (options & HitSkipHidden) != 0)) {
            return object;
        }
    }
    return nullptr;
}

cObject* cMap::FindObjectById(int id) const
{
    // -1 means no id and several objects may carry it, so it never matches. An object flagged
    // Removed is still found until the purge.
    if (id == -1) {
        return nullptr;
    }
    for (cObject* object : objects_) {
        if (object->id == id) {
            return object;
        }
    }
    return nullptr;
}

cObject* cMap::FindObjectByType(const char* typeName, const char* subTypeName) const
{
    if (!typeName || !*typeName || !subTypeName || !*subTypeName) {
        return nullptr;
    }
    NameKey typeKey = NameKeyOf(typeName);
    NameKey subTypeKey = NameKeyOf(subTypeName);
    for (cObject* object : objects_) {
        if (object->typeKey == typeKey && object->subTypeKey == subTypeKey) {
            return object;
        }
    }
    return nullptr;
}

cObject* cMap::FindObjectByTag(NameKey tag) const
{
    for (cObject* object : objects_) {
        if (object->tag == tag) {
            return object;
        }
    }
    return nullptr;
}

void cMap::RemoveObject(int id)
{
    RemoveTree(id);
}

void cMap::RemoveTree(int id)
{
    PostObjectEvent(Game::EV_OBJECT_REMOVED, id);
    cObject* object = FindObjectById(id);
    if (!object) {
        return;
    }
    object->flags |= Removed;
    // Done while the object is still in the list, because MarkObstacle looks it up by id to work
    // out the rectangle.
    if (object->HasFlag(Obstacle)) {
        MarkObstacle(id, false);
    }
    // Holds the chain from the first removed object down to this one. If 1 and 2 name each other
    // as parent, removing 1 goes on to 2, which finds 1 in the chain and skips it instead of
    // recursing forever.
    removing_.push_back(id);
    for (int i = 0; i < objects_.Count(); ++i) {
        cObject* child = objects_.At(i);
        if (child->parentId != id) {
            continue;
        }
        // A parent chain read from the files may loop back onto an object being removed.
        if (std::find(removing_.begin(), removing_.end(), child->id) != removing_.end()) {
            dbgPrintf("[cMap] parent cycle through object %d broken on removal\n", child->id);
            continue;
        }
        RemoveTree(child->id);
    }
    removing_.pop_back();
}

void cMap::DropAt(int index)
{
    cObject* object = objects_.At(index);
    if (Factory) {
        DestroyObject(object);
    }
    objects_.EraseAt(index);
}

// Drops the object at once, without the event, the children or the obstacle marks that
// RemoveObject deals with. Index - 1 lets a forward loop go on with its own increment: dropping
// index 4 returns 3, and the next step visits 4, where the following object now stands. Dropping
// index 0 also returns -1.
int cMap::DeleteObject(int id)
{
    if (id == -1) {
        return -1;
    }
    for (int i = 0; i < objects_.Count(); ++i) {
        if (objects_.At(i)->id == id) {
            DropAt(i);
            return i - 1;
        }
    }
    return -1;
}

void cMap::PurgeRemoved()
{
    // By index rather than by id: objects without an id (-1) are purged too.
    for (int i = 0; i < objects_.Count(); ++i) {
        if (objects_.At(i)->HasFlag(Removed)) {
            DropAt(i);
            --i;
        }
    }
}

void cMap::Clear()
{
    if (Factory) {
        for (cObject* object : objects_) {
            DestroyObject(object);
        }
    }
    objects_.Free();
}

// The rectangle comes from the object's present position, so clearing after a move covers a
// different area than the one set. At x 500 with offset 10 and half size 20 it spans 490 to 530,
// before the clamp to the screen.
void cMap::MarkObstacle(int id, bool set)
{
    if (id == -1 || !MainPathFinder) {
        return;
    }
    const cObject* object = FindObjectById(id);
    if (!object) {
        return;
    }
    // Position, offset and half size all come from the map file: summed in 64 bits and clamped, so
    // no file can overflow them.
    const IntPoint p = object->RoundedPosition();
    auto edge = [](int64_t position, int64_t offset, int64_t half) {
        return static_cast<int>(std::clamp<int64_t>(position + offset + half, INT32_MIN, INT32_MAX));
    };
    IntPoint topLeft = ClampToScreen(IntPoint{edge(p.x, object->obstacleX, -int64_t(object->obstacleXS)),
        edge(p.y, object->obstacleY, -int64_t(object->obstacleYS))});
    IntPoint rightBottom = ClampToScreen(IntPoint{
        edge(p.x, object->obstacleX, object->obstacleXS), edge(p.y, object->obstacleY, object->obstacleYS)});
    // The bottom right corner is passed first, then the top left.
    MainPathFinder->MarkObstacleRect(rightBottom, topLeft, id, set);
}

void cMap::MarkAllObstacles()
{
    Sort();
    for (int i = 0; i < objects_.Count(); ++i) {
        cObject* object = objects_.At(i);
        if (object->HasFlag(Obstacle)) {
            MarkObstacle(object->id, true);
        }
    }
}

void cMap::StartQuake(IntPoint point)
{
    waveCentre_ = point;
    shake_.period = kShakePeriod;
    RestartTimer(shake_);
    wave_.timer.period = kWavePeriod;
    wave_.Set(kWavePeriod, 0.0f, kWaveEndRadius);
    wave_.Restart();
}

// Both limits are inclusive, so x may be 1024 and y 768: (-5, 800) becomes (0, 768).
IntPoint ClampToScreen(IntPoint point)
{
    return IntPoint{std::clamp(point.x, 0, kMapWidth), std::clamp(point.y, 0, kMapHeight)};
}

float GetBridgeHeightAt(IntPoint point)
{
    if (!MainMap) {
        return 0.0f;
    }
    for (cObject* object : MainMap->Objects()) {
        if (object->typeKey == ObjectTypeKeys::kBrokenPath && object->ContainsPoint(point, true)) {
            return object->GetHeightAt(point);
        }
    }
    return 0.0f;
}

IntPoint ToScreenPoint(float x, float y, const DrawContext& context)
{
    return IntPoint{RoundCoord(x) + context.offsetX, RoundCoord(y) + context.offsetY};
}

// Only the four listed keys are ruled out. An object of any other kind passes too, so the caller
// must have chosen buildings by type beforehand.
bool IsProductionBuilding(const cObject* object)
{
    if (!object) {
        return false;
    }
    NameKey key = object->subTypeKey;
    return key != kBarnKey && key != kSchoolKey && key != kFactoryKey && key != kHospitalKey;
}

// next is an index into the live list: a sort or purge between two calls can make the iterator
// miss a child, and a sort can also make it return one twice.
cObject* ChildIterator::Next()
{
    if (!MainMap) {
        return nullptr;
    }
    while (next < MainMap->Count()) {
        cObject* object = MainMap->At(next++);
        if (object->parentId == parentId) {
            return object;
        }
    }
    return nullptr;
}

void ObjectIterator::Init(const char* typeName, const char* subTypeName)
{
    type = NameKeyOf(typeName);
    subType = NameKeyOf(subTypeName);
    next = 0;
}

cObject* ObjectIterator::Next()
{
    if (!MainMap) {
        return nullptr;
    }
    while (next < MainMap->Count()) {
        cObject* object = MainMap->At(next++);
        if (object->typeKey == type && (subType == 0 || object->subTypeKey == subType)) {
            return object;
        }
    }
    return nullptr;
}

// Shares its position with Next, so mixing the two calls continues one walk. The type set by Init
// is what limits it to buildings.
cObject* ObjectIterator::NextProductionBuilding()
{
    while (cObject* object = Next()) {
        if (IsProductionBuilding(object)) {
            return object;
        }
    }
    return nullptr;
}

} // namespace Map
