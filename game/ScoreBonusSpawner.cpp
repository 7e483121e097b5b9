/*
 * Counts down a random period, then puts a random bonus on a randomly picked "bonusScorePlace"
 * object and draws the next period. The periods must be set before the timer is armed, since
 * arming reads them.
 */
#include "game/ScoreBonusSpawner.h"

#include "core/util/Random.h"
#include "game/RandomPeriod.h"
#include "core/util/ShuffleIds.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/Bonus.h"

#include <vector>

namespace Game {

ScoreBonusSpawner* ScoreBonus = nullptr;

const char* const ScoreBonusSpawner::kBonusNameTable[kBonusNames] = {"Diamond1", "Diamond2", "Diamond3",
    "Diamond4", "DiamondSmall2", "DiamondSmall3", "DiamondSmall4", "BonusChest"};

ScoreBonusSpawner::ScoreBonusSpawner()
{
    timer.flags = Timer::kStopped;
}

void ScoreBonusSpawner::Arm()
{
    if (periodMin == 0 && periodMax == 0) {
        timer.flags = Timer::kStopped;
        return;
    }
    timer.flags = 0;
    timer.period = RandomPeriod(periodMin, periodMax);
    RestartTimer(timer);
}

void ScoreBonusSpawner::Update(int ms)
{
    if (!timer.Update(ms)) {
        return;
    }
    Spawn();
    // Armed again even when nothing was placed, so a level without bonus places still draws its
    // periods.
    Arm();
}

void ScoreBonusSpawner::Spawn()
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    std::vector<int32_t> places;
    Map::ObjectIterator it;
    it.Init("simple", "bonusScorePlace");
    while (Map::cObject* place = it.Next()) {
        places.push_back(place->id);
    }
    ShuffleIds(places.data(), static_cast<int>(places.size()));
    if (places.empty()) {
        return;
    }
    Map::cObject* place = map->FindObjectById(places[0]);
    // Scales the draw to an index: 4096 gives 1 and 32767 gives 7, the last name. It is drawn
    // before the place is tested.
    const char* name = kBonusNameTable[RandomNext() * kBonusNames / 32768];
    if (place) {
        Map::SpawnBonus(name, place->RoundedPosition(), place, kBonusLifetimeMs);
    }
}

} // namespace Game
