#include "gamedata/LevelBalance.h"

#include "engine/ini/Ini.h"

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

} // namespace

void LevelBalance::Load(const char* path)
{
    isFog = ReadMain(path, "bIsFog") != 0 ? 1 : 0;
    strikeWeight4 = ReadMain(path, "iBuildingBrokenOnThunder4");
    strikeWeight5 = ReadMain(path, "iBuildingBrokenOnThunder5");
    episode = ReadMain(path, "iEpisode");
    strikeWeight3 = ReadMain(path, "iBuildingBrokenOnThunder3");
    strikeWeight1 = ReadMain(path, "iBuildingBrokenOnThunder1");
    darkTime = ReadMain(path, "tDarkTime");
    levelTime = ReadMain(path, "tLevelTime");
    workersSkin = ReadMain(path, "iWorkersSkin");
    strikeWeight2 = ReadMain(path, "iBuildingBrokenOnThunder2");
    scoreBonusPeriodMin = ReadMain(path, "tScoreBonusPeriodMin");
    bonusTime = ReadMain(path, "tBonusTime");
    scoreBonusPeriodMax = ReadMain(path, "tScoreBonusPeriodMax");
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
