#include "gamedata/LevelBalance.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game {

namespace {

std::unique_ptr<LevelBalance>& Balance()
{
    static std::unique_ptr<LevelBalance> balance;
    return balance;
}

int ReadMain(const char* path, const char* key)
{
    return iniGetInt(path, "Main", key, 0);
}

// Durations in milliseconds: never negative, and the three periods of a level clock (bonus, level,
// darkness) still add up within 32 bits.
constexpr int kMaxPeriod = INT32_MAX / 3;
// The skin is 0-based and named by skin + 1.
constexpr int kMaxSkin = INT32_MAX - 1;

// Every worker is spawned at the level start and walks the map: a few dozen are more than any level
// plays with, and a damaged count must not spawn workers until memory runs out.
constexpr int kMaxWorkers = 64;
// Stock amounts, harvest option amounts and building limits: far above any level, yet a sum of a
// few of them still fits into 32 bits. A starting stock may be negative (a debt to work off).
constexpr int kMaxAmount = 1000000;

// A value that must lie in minimum..maximum; one outside is clamped and the clamp logged.
int ReadIn(const char* path, const char* section, const char* key, int minimum, int maximum)
{
    const int value = iniGetInt(path, section, key, 0);
    return BoundedValue(path, "[" + std::string(section) + "] " + key, value, minimum, maximum);
}

int ReadMainIn(const char* path, const char* key, int minimum, int maximum)
{
    return ReadIn(path, "Main", key, minimum, maximum);
}

} // namespace

void LevelBalance::Load(const char* path)
{
    isFog = ReadMain(path, "bIsFog") != 0 ? 1 : 0;
    strikeWeight4 = ReadMain(path, "iBuildingBrokenOnThunder4");
    strikeWeight5 = ReadMain(path, "iBuildingBrokenOnThunder5");
    episode = ReadMain(path, "iEpisode");
    strikeWeight3 = ReadMain(path, "iBuildingBrokenOnThunder3");
    strikeWeight1 = ReadMain(path, "iBuildingBrokenOnThunder1");
    darkTime = ReadMainIn(path, "tDarkTime", 0, kMaxPeriod);
    levelTime = ReadMainIn(path, "tLevelTime", 0, kMaxPeriod);
    workersSkin = ReadMainIn(path, "iWorkersSkin", 0, kMaxSkin);
    strikeWeight2 = ReadMain(path, "iBuildingBrokenOnThunder2");
    scoreBonusPeriodMin = ReadMainIn(path, "tScoreBonusPeriodMin", 0, kMaxPeriod);
    bonusTime = ReadMainIn(path, "tBonusTime", 0, kMaxPeriod);
    scoreBonusPeriodMax = ReadMainIn(path, "tScoreBonusPeriodMax", 0, kMaxPeriod);
    for (int k = 0; k < kResourceCount; ++k) {
        resources.amounts[k] = k == RES_WORKER
            ? ReadIn(path, "Resources", kResourceKindNames[k], 0, kMaxWorkers)
            : ReadIn(path, "Resources", kResourceKindNames[k], -kMaxAmount, kMaxAmount);
        harvestOptions[k] = ReadIn(path, "ResourceHarvest", kResourceKindNames[k], 0, kMaxAmount);
    }
    for (const char* kind : kBuildingKinds) {
        SetBuildingCount(kind, ReadIn(path, "Buildings", kind, 0, kMaxAmount));
    }
}

void LevelBalance::SetBuildingCount(const char* name, int value)
{
    buildings.Add(name, value);
}

void LevelBalance::Create()
{
    if (!Balance()) {
        Balance() = std::make_unique<LevelBalance>();
    }
}

void LevelBalance::Destroy()
{
    if (Balance()) {
        Balance()->Clear();
    }
    Balance().reset();
}

LevelBalance* LevelBalance::Instance()
{
    return Balance().get();
}

} // namespace Game
