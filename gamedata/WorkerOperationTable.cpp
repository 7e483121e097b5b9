/*
 * Stores a time and a resource cost for each worker operation and moves them between memory, ini
 * sections and binary records. The two forms share one order: all times first, then the costs kind
 * by kind and, within a kind, resource by resource. Operation 0 has a time but no stored cost, and
 * resource 0, the worker, is left out of the costs, which is why those loops start at 1.
 */
#include "gamedata/WorkerOperationTable.h"

#include "core/containers/FixedString.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"

namespace Game {

namespace {

// The spellings are the data files' own ("Uprade").
constexpr const char* kTimeKeys[kWorkerOperationKindCount] = {
    "none",
    "Person_Get_Resource_Time",
    "Person_Repair_Time",
    "Person_PutOutFire_Time",
    "Person_Uprade_Time",
    "Person_Build_Time",
    "Person_Warm_Time",
};

using CostKeyText = FixedString<64>;

// Does no range check, so both indexes must be valid. Kind 2 with resource 2 gives
// "Person_Repair_Time_Wood"; the longest key has 38 characters and fits the buffer.
void ComposeCostKey(CostKeyText& key, int kind, int resource)
{
    key.Clear();
    key.AppendFormat("%s_%s", kTimeKeys[kind], kResourceKindNames[resource]);
}

} // namespace

WorkerOperationTable::WorkerOperationTable()
{
    for (auto& time : times) {
        time = kDefaultTime;
    }
}

void WorkerOperationTable::ClearCosts()
{
    for (auto& cost : costs) {
        cost = ResourceSet{};
    }
}

int32_t WorkerOperationTable::Time(int kind) const
{
    return IsWorkerOperationKind(kind) ? times[kind] : 0;
}

const ResourceSet& WorkerOperationTable::Cost(int kind) const
{
    // For a valid kind the reference points into this table and follows later loads; otherwise it
    // is the shared empty set, so callers need no null test.
    return IsWorkerOperationKind(kind) ? costs[kind] : ResourceSet::Empty;
}

const char* WorkerOperationTable::TimeKey(int kind)
{
    return IsWorkerOperationKind(kind) ? kTimeKeys[kind] : nullptr;
}

FixedString<64> WorkerOperationTable::CostKey(int kind, int resource)
{
    CostKeyText key;
    // Starts at 1 on both sides to match the keys that LoadIni and SaveIni use; the key stays
    // empty otherwise.
    if (kind >= 1 && kind < kWorkerOperationKindCount && resource >= 1 && resource < kResourceCount) {
        ComposeCostKey(key, kind, resource);
    }
    return key;
}

void WorkerOperationTable::LoadIni(const char* file, const char* section)
{
    for (int kind = 0; kind < kWorkerOperationKindCount; ++kind) {
        // An absent key gives 0, not kDefaultTime, so the constructor's times do not survive a
        // load.
        times[kind] = iniGetInt(file, section, kTimeKeys[kind], 0);
    }
    CostKeyText key;
    for (int kind = 1; kind < kWorkerOperationKindCount; ++kind) {
        for (int resource = 1; resource < kResourceCount; ++resource) {
            ComposeCostKey(key, kind, resource);
            costs[kind].amounts[resource] = iniGetInt(file, section, key.c_str(), 0);
        }
    }
}

bool WorkerOperationTable::SaveIni(const char* file, const char* section) const
{
    bool ok = true;
    for (int kind = 0; kind < kWorkerOperationKindCount; ++kind) {
        // Calling iniSetInt before testing ok lets the later keys be saved after one has failed.
        ok = iniSetInt(file, section, kTimeKeys[kind], times[kind]) && ok;
    }
    CostKeyText key;
    for (int kind = 1; kind < kWorkerOperationKindCount; ++kind) {
        for (int resource = 1; resource < kResourceCount; ++resource) {
            ComposeCostKey(key, kind, resource);
            ok = iniSetInt(file, section, key.c_str(), costs[kind].amounts[resource]) && ok;
        }
    }
    return ok;
}

void WorkerOperationTable::LoadBin(BinaryReader& reader)
{
    for (int kind = 0; kind < kWorkerOperationKindCount; ++kind) {
        times[kind] = reader.ReadInt32();
    }
    // Reads 6 * 11 = 66 costs after the 7 times, 73 values or 292 bytes. Entries the record does
    // not hold keep their earlier values; ClearCosts resets them.
    for (int kind = 1; kind < kWorkerOperationKindCount; ++kind) {
        for (int resource = 1; resource < kResourceCount; ++resource) {
            costs[kind].amounts[resource] = reader.ReadInt32();
        }
    }
}

void WorkerOperationTable::SaveBin(BinaryWriter& writer) const
{
    for (int kind = 0; kind < kWorkerOperationKindCount; ++kind) {
        writer.WriteInt32(times[kind]);
    }
    // These bounds and their nesting must stay the same as in LoadBin, or every following value
    // would land in the wrong entry.
    for (int kind = 1; kind < kWorkerOperationKindCount; ++kind) {
        for (int resource = 1; resource < kResourceCount; ++resource) {
            writer.WriteInt32(costs[kind].amounts[resource]);
        }
    }
}

} // namespace Game
