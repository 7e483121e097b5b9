#include "gamedata/LevelBalance.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"

#include <algorithm>
#include <cstdint>
#include <memory>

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

// A value that must lie in minimum..maximum; one outside is clamped and the clamp logged.
int ReadMainIn(const char* path, const char* key, int minimum, int maximum)
{
    const int value = ReadMain(path, key);
    const int clamped = std::clamp(value, minimum, maximum);
    if (clamped != value) {
        dbgPrintf("%s: [Main] %s = %d is outside %d..%d; %d is used\n", path, key, value, minimum, maximum,
            clamped);
    }
    return clamped;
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
        resources.amounts[k] = iniGetInt(path, "Resources", kResourceKindNames[k], 0);
        harvestOptions[k] = iniGetInt(path, "ResourceHarvest", kResourceKindNames[k], 0);
    }
    for (const char* kind : kBuildingKinds) {
        SetBuildingCount(kind, iniGetInt(path, "Buildings", kind, 0));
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
