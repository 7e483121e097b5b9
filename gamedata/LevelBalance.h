#pragma once

#include "gamedata/CharTrie.h"
#include "gamedata/ResourceSet.h"

#include <cstdint>

namespace Game {

// A level's tuning, read from its "balance.ini". One game-wide record, created at start-up and
// reloaded for every level; loading gives every absent key the value 0, so the constructor's
// defaults hold only until the first level loads.
class LevelBalance {
public:
    static constexpr int kBuildingKindCount = 14;
    // The building kinds whose limits section "Buildings" gives, in reading order.
    static constexpr const char* kBuildingKinds[kBuildingKindCount] = {
        "sawMill",
        "waterTower",
        "quarry",
        "barn",
        "beeGarden",
        "cottonFarm",
        "grainFarm",
        "cowFarm",
        "school",
        "factory",
        "hospital",
        "weavery",
        "goatFarm",
        "sheepFarm",
    };

    LevelBalance() = default;
    LevelBalance(const LevelBalance&) = delete;
    LevelBalance& operator=(const LevelBalance&) = delete;

    // [Main] in field order, then "Resources" and "ResourceHarvest" kind by kind, then the 14
    // building limits; absent keys and a missing file read 0.
    void Load(const char* path);
    void SetBuildingCount(const char* name, int value);
    // How many buildings of the kind the level allows; 0 for a kind without an entry.
    int BuildingLimit(const char* name) const { return buildings.ValueOf(name, 0); }
    // Frees the building limits.
    void Clear() { buildings.Clear(); }

    static void Create();
    static void Destroy();
    // Null outside start-up .. shutdown.
    static LevelBalance* Instance();

    uint8_t isFog = 0;
    int32_t strikeWeight4 = 0;
    int32_t strikeWeight5 = 0;
    int32_t episode = 1;
    int32_t strikeWeight3 = 0;
    int32_t strikeWeight1 = 80;
    int32_t darkTime = 1000;
    int32_t levelTime = 1000;
    int32_t workersSkin = 0;
    int32_t strikeWeight2 = 20;
    int32_t scoreBonusPeriodMin = 0;
    int32_t bonusTime = 1000;
    int32_t scoreBonusPeriodMax = 0;
    ResourceSet resources;
    int32_t harvestOptions[kResourceCount] = {};
    CharTrie buildings;
};

} // namespace Game
