/*
 * Leads a group of creatures by moving the home point each of them keeps. The flock follows
 * leaderA to the target (Arriving), calms the creatures after a delay and counts watered fields
 * (Waiting). After enough fields it splits between leaderA and leaderB (Fleeing), waits once more
 * (Settling) and ends in Settled. Update drives these steps, except that OnEvent starts the
 * flight. Creatures are held by id only and are looked up through CreatureAt at each use.
 */
#include "map/objects/CreaturesFlock.h"

#include "core/events/EventIds.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/util/FileValue.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/MovingCreature.h"

#include <algorithm>

namespace Map {

namespace {

// Half the flock's area in pixels: far beyond any map.
constexpr int kMaxArea = 16384;

constexpr PackedColor kAreaColor = PackedColor::FromArgb(0xFF0000FF);
constexpr PackedColor kCreatureColor = PackedColor::FromArgb(0xC800FF00);
constexpr PackedColor kTargetColor = PackedColor::FromArgb(0xC8FFFF00);
constexpr PackedColor kFleeColor = PackedColor::FromArgb(0xC8FF8000);

void FillSquare(IntPoint centre, PackedColor color)
{
    grFillRect(centre.x - 5, centre.y - 5, centre.x + 5, centre.y + 5, color);
}

} // namespace

cCreaturesFlock::cCreaturesFlock()
{
    creatureType.Set(kDefaultCreatureType);
}

void cCreaturesFlock::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("targetX", targetX);
    fields.Int32("targetY", targetY);
    fields.Int32("flee1X", flee1X);
    fields.Int32("flee1Y", flee1Y);
    fields.Int32("flee2X", flee2X);
    fields.Int32("flee2Y", flee2Y);
    fields.Int32("areaX", areaX);
    fields.Int32("areaY", areaY);
    fields.Int32("creatures", creatures);
    fields.Int32("activityFactor", activityFactor);
    fields.Text("creatureType", creatureType, RecordFields::TextLength::Signed);
    // An ini section without a type gets the default one; a type read from a binary record is left
    // as it is, even when empty.
    if (fields.ReadingIni() && creatureType.Empty()) {
        creatureType.Set(kDefaultCreatureType);
    }
    // areaX and areaY are not bounded here but in MakeCreatures, just before they are used.
    if (fields.Loading()) {
        BoundOffset(*this, "targetX", targetX);
        BoundOffset(*this, "targetY", targetY);
        BoundOffset(*this, "flee1X", flee1X);
        BoundOffset(*this, "flee1Y", flee1Y);
        BoundOffset(*this, "flee2X", flee2X);
        BoundOffset(*this, "flee2Y", flee2Y);
    }
}

cMovingCreature* cCreaturesFlock::CreatureAt(int index) const
{
    if (!MainMap || index < 0 || index >= creatureIds.Count()) {
        return nullptr;
    }
    // Looking the id up each time means that a creature gone from the map gives nullptr instead of
    // a stale pointer, so callers have to test the result.
    return dynamic_cast<cMovingCreature*>(MainMap->FindObjectById(creatureIds[index]));
}

void cCreaturesFlock::MakeCreatures()
{
    if (!MainMap || !Factory) {
        return;
    }
    IntPoint at = RoundedPosition();
    // Beyond this the scatter below overflows, and the creatures would stray far off the map anyway.
    areaX = BoundedField(*this, "areaX", areaX, 0, kMaxArea);
    areaY = BoundedField(*this, "areaY", areaY, 0, kMaxArea);
    // A negative creatures value passes through min and simply makes none.
    int count = std::min(creatures, kMaxCreatures);
    for (int i = 0; i < count; ++i) {
        ObjectList made;
        Factory->CreateFromIni(kCreaturesFile, creatureType.c_str(), made, id, at);
        if (made.Empty()) {
            continue;
        }
        MainMap->AddObject(made[0]);
        creatureIds.PushBack(made[0]->id);
        // Only the creature itself joins the map: what else the section made (its icon children)
        // would otherwise stay subscribed and never be freed.
        for (int k = 1; k < made.Count(); ++k) {
            DestroyObject(made[k]);
        }
    }
    for (int i = 0; i < creatureIds.Count(); ++i) {
        cMovingCreature* creature = CreatureAt(i);
        if (!creature) {
            continue;
        }
        creature->flags &= ~Selectable;
        // y is drawn first.
        int o1 = RandomNext();
        int o2 = RandomNext();
        // Spreads the creatures over the area on both sides of the flock. With areaX 100, a draw
        // of 0 gives at.x - 100 and 16384 gives 16384 * 100 * 2 / 32768 = 100, which is at.x
        // itself. Multiplying before dividing matters, since o2 / 32768 would be 0 in integers for
        // draws below 32768.
        creature->SetPosition(IntPoint{SaturatedAdd(SaturatedSub(at.x, areaX), o2 * areaX * 2 / 32768),
            SaturatedAdd(SaturatedSub(at.y, areaY), o1 * areaY * 2 / 32768)});
        creature->home = FloatPoint{static_cast<float>(at.x), static_cast<float>(at.y)};
        creature->arealXS = areaX;
        creature->arealYS = areaY;
    }
}

void cCreaturesFlock::PostLoad()
{
    MakeCreatures();
    // The flock is a leader nobody sees: it never blocks the way.
    ClearObstacle();
    // Must follow MakeCreatures: it makes the creatures restless by going through creatureIds,
    // which is empty before.
    StartToTarget();
    cObject::PostLoad();
}

void cCreaturesFlock::RestartLeader(cPathFollower& leader, IntPoint to)
{
    // Replaces the old path with a straight line from the flock's present position. done and
    // segment are reset as well, because leaderA is used again for the flight after it has
    // finished the way to the target.
    leader.path = {};
    leader.path.PushBack(RoundedPosition());
    leader.path.PushBack(to);
    leader.done = 0;
    leader.segment = -1;
    leader.speed = kLeaderSpeed;
    leader.NextSegment();
}

void cCreaturesFlock::MakeRestless()
{
    for (int i = 0; i < creatureIds.Count(); ++i) {
        if (cMovingCreature* creature = CreatureAt(i)) {
            // Calm sets the same three fields back, so a field added here needs its counterpart
            // there.
            creature->activityFactor = kRestlessActivity;
            creature->speed = kRestlessSpeed;
            creature->clamp = 0;
        }
    }
}

void cCreaturesFlock::Calm()
{
    for (int i = 0; i < creatureIds.Count(); ++i) {
        if (cMovingCreature* creature = CreatureAt(i)) {
            creature->speed = kCalmSpeed;
            creature->activityFactor = activityFactor;
            creature->clamp = 1;
        }
    }
}

void cCreaturesFlock::StartToTarget()
{
    state = Arriving;
    RestartLeader(leaderA, IntPoint{targetX, targetY});
    MakeRestless();
}

void cCreaturesFlock::Flee()
{
    ClearObstacle();
    // Both leaders set out from the flock's present position, so the two halves part from one
    // spot.
    RestartLeader(leaderA, IntPoint{flee1X, flee1Y});
    RestartLeader(leaderB, IntPoint{flee2X, flee2Y});
    MakeRestless();
    state = Fleeing;
}

bool cCreaturesFlock::Update(int ms)
{
    switch (state) {
    case Arriving: {
        bool ended = leaderA.Advance(ms);
        FloatPoint at = leaderA.GetPosition();
        // The flock itself moves with leaderA, so RestartLeader later begins the flight where the
        // flock arrived.
        x = at.x;
        y = at.y;
        IntPoint rounded = RoundedPosition();
        for (int i = 0; i < creatureIds.Count(); ++i) {
            if (cMovingCreature* creature = CreatureAt(i)) {
                creature->home = FloatPoint{static_cast<float>(rounded.x), static_cast<float>(rounded.y)};
                creature->arealXS = areaX;
                creature->arealYS = areaY;
            }
        }
        if (ended && leaderA.done) {
            calmTimer.period = kCalmDelayMs;
            calmTimer.SetTime(0);
            state = Waiting;
        }
        break;
    }
    case Waiting:
        // The state stays Waiting after the creatures calm down, because OnEvent counts fields
        // only in this state.
        if (calmTimer.Update(ms)) {
            Calm();
        }
        break;
    case Fleeing: {
        leaderA.Advance(ms);
        leaderB.Advance(ms);
        IntPoint a = RoundPoint(leaderA.GetPosition());
        IntPoint b = RoundPoint(leaderB.GetPosition());
        // With 5 creatures half is 2: the first two follow leaderA and the other three leaderB. A
        // single creature follows leaderB.
        int half = creatureIds.Count() / 2;
        for (int i = 0; i < creatureIds.Count(); ++i) {
            if (cMovingCreature* creature = CreatureAt(i)) {
                IntPoint leader = i < half ? a : b;
                creature->home = FloatPoint{static_cast<float>(leader.x), static_cast<float>(leader.y)};
            }
        }
        // The leader that arrives first waits for the other; the calming delay starts when both
        // are done.
        if (leaderA.done && leaderB.done) {
            calmTimer.period = kCalmDelayMs;
            calmTimer.SetTime(0);
            state = Settling;
        }
        break;
    }
    case Settling:
        if (calmTimer.Update(ms)) {
            Calm();
            state = Settled;
        }
        break;
    default:
        break;
    }
    return HasFlag(Removed);
}

void cCreaturesFlock::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    // Fields watered while the flock is still arriving, or after it has fled, do not count, nor do
    // events with valueA 0.
    if (state != Waiting || event.type != Game::EV_FIELD_WATERED || event.valueA == 0) {
        return;
    }
    // Flee changes the state, so the count stops here and the flight starts only once.
    if (++grownFields == kFleeAfterFields) {
        Flee();
    }
}

void cCreaturesFlock::SetHighlight(bool on)
{
    for (int i = 0; i < creatureIds.Count(); ++i) {
        if (cMovingCreature* creature = CreatureAt(i)) {
            creature->SetHighlight(on);
        }
    }
}

void cCreaturesFlock::SetSupportPoint(IntPoint point, char key)
{
    // The target and flee points are stored as map positions, but the supports as offsets from the
    // flock: with the flock at (100, 50), the point (130, 40) is kept as (30, -10).
    IntPoint origin = RoundedPosition();
    switch (key) {
    case ' ':
        targetX = point.x;
        targetY = point.y;
        break;
    case '1':
        flee1X = point.x;
        flee1Y = point.y;
        break;
    case '2':
        flee2X = point.x;
        flee2Y = point.y;
        break;
    case 'p':
        supports[1] = IntPoint{point.x - origin.x, point.y - origin.y};
        supportsAmount = std::max(supportsAmount, 2);
        break;
    case 'q':
        supports[2] = IntPoint{point.x - origin.x, point.y - origin.y};
        // The amount only grows, so setting point 1 after point 2 does not drop point 2.
        supportsAmount = std::max(supportsAmount, 3);
        break;
    default:
        break;
    }
}

void cCreaturesFlock::DrawDebug(const DrawContext* context)
{
    if (!context || !(debugBits & 1)) {
        return;
    }
    int ox = context->offsetX;
    int oy = context->offsetY;
    IntPoint at = RoundedPosition();
    // areaX and areaY are half sizes, so the frame is twice as wide and high, with the flock in
    // its middle.
    grDrawRect(at.x + ox - areaX, at.y + oy - areaY, at.x + ox + areaX, at.y + oy + areaY, kAreaColor);
    for (int i = 0; i < creatureIds.Count(); ++i) {
        if (cMovingCreature* creature = CreatureAt(i)) {
            IntPoint c = creature->RoundedPosition();
            FillSquare(IntPoint{c.x + ox, c.y + oy}, kCreatureColor);
        }
    }
    FillSquare(IntPoint{targetX + ox, targetY + oy}, kTargetColor);
    FillSquare(IntPoint{flee1X + ox, flee1Y + oy}, kFleeColor);
    FillSquare(IntPoint{flee2X + ox, flee2Y + oy}, kFleeColor);
}

} // namespace Map
