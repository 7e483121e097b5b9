#pragma once

#include "core/containers/FixedString.h"
#include "gamedata/ResourceValueLevels.h"
#include "gamedata/WorkerOperationTable.h"

#include <cstdint>

class BinaryReader;
class BinaryWriter;

namespace Game {

// One building kind offered by a building place: what it costs, how it starts and what the build
// window shows about it. Copied by value, the list position and the three state bytes included.
struct BuildingSettings {
    static constexpr int kIdCapacity = 100;

    FixedString<kIdCapacity> id; // the building kind's name
    WorkerOperationTable operations;
    int32_t listPosition = 0; // set when the build window opens
    int32_t upgradeLevel = 0;
    int32_t upgradeLevelMax = 0;
    ResourceValueLevels resourceValues;
    uint8_t isEnabled = 1; // stored negated as "isDisabled"
    uint8_t atLimit = 0; // set by the building place: the level's limit for the kind is reached
    uint8_t affordable = 1; // set by the building place: the stock covers the build cost
    uint8_t isPreferable = 0;
    uint8_t isUpgradeAfterSchool = 0;
    uint8_t canBeBroken = 0;
    int32_t brokePeriodMin = 0;
    int32_t brokePeriodMax = 0;
    int32_t placeResourcePeriod1 = 0;
    int32_t placeResourcePeriod2 = 0;

    // "id", the operation table's keys, then the flags and values; absent keys read 0 (the id
    // empty), flags are true when non-zero. An id of 100 characters or more keeps its first 99.
    void LoadIni(const char* file, const char* section);
    bool SaveIni(const char* file, const char* section) const;
    // The id as a length-prefixed string, the 73 table values, then 14 int32. False when the
    // record ran past the end of the stream.
    bool LoadBin(BinaryReader& reader);
    void SaveBin(BinaryWriter& writer) const;
};

} // namespace Game
