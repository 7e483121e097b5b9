#pragma once

#include "core/containers/FixedString.h"
#include "gamedata/ResourceSet.h"
#include "gamedata/WorkerOperationKind.h"

#include <cstdint>

class BinaryReader;
class BinaryWriter;

namespace Game {

// Each operation kind's working time and cost, read from an object's ini section or its binary
// map record.
struct WorkerOperationTable {
    static constexpr int kDefaultTime = 5000;
    // 7 times, then for kinds 1..6 the costs of resources 1..11.
    static constexpr int kBinaryValues
        = kWorkerOperationKindCount + (kWorkerOperationKindCount - 1) * (kResourceCount - 1);
    static constexpr int kBinarySize = kBinaryValues * 4;

    int32_t times[kWorkerOperationKindCount];
    ResourceSet costs[kWorkerOperationKindCount];

    // Every time 5000 ms, every cost 0.
    WorkerOperationTable();

    void ClearCosts();

    // The kind's time, 0 outside 0..6; its cost, the empty set outside 0..6.
    int32_t Time(int kind) const;
    const ResourceSet& Cost(int kind) const;

    // The 7 time keys ("Person_Repair_Time"), default 0, then the 66 cost keys time key + "_" +
    // resource name for kinds 1..6 and resources "Water" .. "Fur", default 0. Kind 0's costs and
    // the "Worker" entries are left as they are.
    void LoadIni(const char* file, const char* section);
    bool SaveIni(const char* file, const char* section) const;
    // 73 little-endian int32 in the order of the ini keys.
    void LoadBin(BinaryReader& reader);
    void SaveBin(BinaryWriter& writer) const;

    // The ini key of the kind's time ("none" for kind 0); null outside 0..6.
    static const char* TimeKey(int kind);
    // The ini key of the kind's cost in the resource ("Person_Repair_Time_Wood"); empty outside
    // kinds 1..6 and resources 1..11.
    static FixedString<64> CostKey(int kind, int resource);

    bool operator==(const WorkerOperationTable&) const = default;
};

} // namespace Game
