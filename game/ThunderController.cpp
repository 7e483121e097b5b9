/*
 * Runs storms from weather events. A rain or snow start rolls how many strikes the storm has and
 * starts the strike timer; each expiry picks a building, launches a strike at it and sets the
 * timer again until the rolled number is reached. The damage is done later, when the hit event
 * comes back with the building's id. A second timer, started by test flags at level start, sends
 * strikes to a fixed point and leaves the storm's counters alone.
 */
#include "game/ThunderController.h"

#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/util/Random.h"
#include "game/RandomPeriod.h"
#include "core/util/ShuffleIds.h"
#include "game/WorkersController.h"
#include "gamedata/ResourceKind.h"
#include "map/Building.h"
#include "map/Factory.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/KindQueries.h"

#include <vector>

namespace Game {

cThunderController* ThunderController = nullptr;

namespace {

constexpr NameKey kQuarryKey = NameKeyOf("quarry");
constexpr NameKey kSawMillKey = NameKeyOf("sawMill");
constexpr NameKey kWaterTowerKey = NameKeyOf("waterTower");
constexpr IntPoint kTestStrikePoint{500, 500};

// Uses the fog and the workers controller without testing them; PickTarget checks both before it
// gets here.
bool Reachable(const Map::cObject* object)
{
    return !Map::Fog->IsCovered(object->RoundedPosition())
        && WorkersController->IsReachableFromBarn(object->id, true);
}

// Whether a working production building in reach makes the kind: what the repair of a struck
// building will need.
bool CanHave(int kind)
{
    Map::ObjectIterator it;
    it.Init("building", nullptr);
    while (Map::cObject* object = it.NextProductionBuilding()) {
        if (Map::WorkingProducedResource(object) == kind && Reachable(object)) {
            return true;
        }
    }
    return false;
}

} // namespace

cThunderController::cThunderController()
{
    strikeTimer.flags = Timer::kStopped;
    testTimer.flags = Timer::kStopped;
}

cThunderController::~cThunderController()
{
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
}

void cThunderController::SetStrikeWeights(const int32_t (&given)[5])
{
    // The counts are written again with the weights so that the pairs stay matched. The last
    // weight of 0 never raises the sum, so that entry is reached only as the fallback.
    for (int i = 0; i < 5; ++i) {
        counts[i] = i + 1;
        weights[i] = given[i];
    }
    counts[5] = 0;
    weights[5] = 0;
}

void cThunderController::OnEvent(const EventRecord& event)
{
    cObserver::OnEvent(event);
    switch (event.type) {
    case EV_LEVEL_INIT:
        if (GetTestFlag(Game_Thunder) != 0 || GetTestFlag(Game_Meteor) != 0) {
            if (GetTestFlag(Game_Meteor) != 0) {
                meteorMode = 1;
            }
            testTimer.flags = 0;
            testTimer.period = kTestPeriodMs;
            RestartTimer(testTimer);
        }
        break;
    case EV_RAIN_STARTED:
        StartStorm();
        break;
    case EV_SNOW_STARTED:
        // Set before the storm starts and not cleared by the snow's end, so later rain storms
        // launch meteors too.
        meteorMode = 1;
        StartStorm();
        break;
    case EV_RAIN_STOPPED:
    case EV_SNOW_STOPPED:
        strikeTimer.Stop();
        break;
    case EV_LIGHTNING_HIT:
        OnHit(event, false);
        break;
    case EV_METEOR_HIT:
        OnHit(event, true);
        break;
    default:
        break;
    }
}

void cThunderController::OnHit(const EventRecord& event, bool meteor)
{
    Map::cMap* map = Map::MainMap;
    // If the id no longer leads to a building, the hit has no effect, not even the quake.
    Map::cBuilding* building = Map::AsBuilding(map ? map->FindObjectById(event.objectId) : nullptr);
    if (!building) {
        return;
    }
    bool breakable = building->CanBreak();
    bool burn = event.valueA != 0;
    if (!meteor) {
        if (breakable) {
            building->Strike(burn);
        }
        return;
    }
    if (breakable) {
        building->MeteorStrike(burn);
    }
    // A meteor shakes the map even when the building cannot be broken; lightning on such a
    // building does nothing.
    map->StartQuake(building->RoundedPosition());
}

void cThunderController::StartStorm()
{
    strikeCount = RollStrikeCount();
    strikesDone = 0;
    // Buildings struck in the previous storm become possible targets again.
    struck.Release();
    if (strikeCount > 0) {
        strikeTimer.flags = 0;
        strikeTimer.period = RandomPeriod(5000, 20000);
        RestartTimer(strikeTimer);
    }
}

int cThunderController::RollStrikeCount()
{
    // Example with weights 30, 20, 10, 5, 5: a roll of 30 fails 30 > 30 but passes 50 > 30, giving
    // 2 strikes. Rolls from 70 up exceed no sum and give 0.
    int r = RandomNext() * 100 / 32768 + 1;
    int sum = 0;
    for (int i = 0; i < kTableSize; ++i) {
        sum += weights[i];
        if (sum > r) {
            return counts[i];
        }
    }
    return counts[kTableSize - 1];
}

int cThunderController::PickTarget(IntPoint* position, bool* burn)
{
    if (!Map::MainMap || !Map::Fog || !WorkersController) {
        return -1;
    }
    // Worked out once, before the search, because each call walks the production buildings.
    const bool water = CanHave(RES_WATER);
    const bool wood = CanHave(RES_WOOD);
    std::vector<int32_t> candidates;
    Map::ObjectIterator it;
    it.Init("building", nullptr);
    while (Map::cObject* object = it.Next()) {
        Map::cBuilding* building = Map::AsBuilding(object);
        // A building already struck in this storm is passed over, so one storm does not hit it
        // twice.
        if (!building || !building->CanBreak() || struck.IndexOf(object->id) >= 0 || !Reachable(object)) {
            continue;
        }
        // A quarry or sawmill qualifies only if water can be had, a water tower only if wood can,
        // and other buildings if either can. This keeps a strike from causing damage the player
        // has no means to repair.
        bool repairable = object->subTypeKey == kQuarryKey || object->subTypeKey == kSawMillKey ? water
            : object->subTypeKey == kWaterTowerKey                                              ? wood
                                                   : wood || water;
        if (repairable) {
            candidates.push_back(object->id);
        }
    }
    if (candidates.empty()) {
        return -1;
    }
    ShuffleIds(candidates.data(), static_cast<int>(candidates.size()));
    Map::cObject* target = Map::MainMap->FindObjectById(candidates[0]);
    *position = target->RoundedPosition();
    // Follows the same rules as the candidate test: the tower never burns, the sawmill and quarry
    // do. For the others, water alone means fire, wood alone means no fire, and with both a draw
    // decides.
    if (target->subTypeKey == kWaterTowerKey) {
        *burn = false;
    } else if (target->subTypeKey == kSawMillKey || target->subTypeKey == kQuarryKey) {
        *burn = true;
    } else if (water && wood) {
        *burn = RandomInt(100) > 50;
    } else {
        *burn = water;
    }
    return target->id;
}

void cThunderController::LaunchStrike(IntPoint point, int targetId, bool burn)
{
    Map::cMap* map = Map::MainMap;
    if (!map || !Map::Factory) {
        return;
    }
    Map::LaunchStrike(*map, meteorMode, point, targetId, burn);
}

void cThunderController::Update(int ms)
{
    if (strikeTimer.Update(ms)) {
        IntPoint position;
        bool burn = false;
        int target = PickTarget(&position, &burn);
        // Stays true when no target is found: that expiry does not count as a strike, and the
        // timer is set to try again.
        bool more = true;
        if (target != -1) {
            LaunchStrike(position, target, burn);
            struck.PushBack(target);
            ++strikesDone;
            // With strikeCount 2, the first strike gives 1 < 2 and sets the timer again; the
            // second gives 2 < 2 and ends the series.
            more = strikesDone < strikeCount;
        }
        if (more) {
            strikeTimer.flags = 0;
            strikeTimer.period = RandomRange(20000, 5000);
            RestartTimer(strikeTimer);
        }
    }
    if (testTimer.Update(ms)) {
        // Has no target building, hence the id -1; meteorMode still decides the kind of strike.
        LaunchStrike(kTestStrikePoint, -1, false);
        RestartTimer(testTimer);
    }
}

} // namespace Game
