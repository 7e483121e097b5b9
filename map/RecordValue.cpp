/*
 * Holds numbers read from map records to fixed ranges before they are used. The in-place functions
 * pick a range and rewrite the caller's value through BoundedField or BoundedFloat, and the table
 * functions do this for the entries of a whole table. A value in range comes back at once; one
 * outside goes to BoundedValue or FiniteValue with a source text made of the thread's current
 * record file and the object's name. A RecordFileScope sets that file and must live as long as the
 * record is being read.
 */
#include "map/RecordValue.h"

#include "engine/util/FileValue.h"
#include "gamedata/BuildingSettings.h"
#include "gamedata/ResourceValueLevels.h"
#include "gamedata/WorkerOperationTable.h"
#include "map/Object.h"

#include <cmath>
#include <string>

namespace Map {

namespace {

// One pointer per thread, so records read on two threads do not name each other's file. The text
// is not copied and must outlive the scope.
thread_local const char* recordFile = nullptr;

std::string Source(const cObject& object)
{
    std::string source = "map object \"" + std::string(object.name.c_str()) + "\"";
    // Null and empty both mean no file. An object "hut" gives: map object "hut"; inside a scope
    // for a.ini it gives: a.ini: map object "hut".
    if (recordFile && *recordFile) {
        source = std::string(recordFile) + ": " + source;
    }
    return source;
}

} // namespace

RecordFileScope::RecordFileScope(const char* file)
    : previous_(recordFile)
{
    recordFile = file;
}

RecordFileScope::~RecordFileScope()
{
    // Brings back the outer scope's file, so scopes must end in the reverse order of their start,
    // on the thread that opened them.
    recordFile = previous_;
}

const char* RecordFileScope::Current()
{
    return recordFile;
}

int BoundedField(const cObject& object, const char* field, int value, int minimum, int maximum)
{
    // Tested here first so that the source string is built only for a value out of range; both
    // bounds are allowed values.
    if (value >= minimum && value <= maximum) {
        return value;
    }
    return BoundedValue(Source(object), field, value, minimum, maximum);
}

float BoundedField(const cObject& object, const char* field, float value, float minimum, float maximum)
{
    if (value >= minimum && value <= maximum) {
        return value;
    }
    return BoundedValue(Source(object), field, value, minimum, maximum);
}

float BoundedFloat(
    const cObject& object, const char* field, float value, float minimum, float maximum, float fallback)
{
    // Tested before the range because NaN has no nearest bound. A scale of 20 is clamped to 16,
    // while an infinite one becomes the fallback 1.
    if (!std::isfinite(value)) {
        return FiniteValue(Source(object), field, value, fallback);
    }
    return BoundedField(object, field, value, minimum, maximum);
}

void BoundScale(const cObject& object, const char* field, float& value)
{
    value = BoundedFloat(object, field, value, -kMaxScale, kMaxScale, 1.0f);
}

void BoundAngle(const cObject& object, const char* field, float& value)
{
    value = BoundedFloat(object, field, value, -kMaxAngle, kMaxAngle, 0.0f);
}

void BoundFloatOffset(const cObject& object, const char* field, float& value)
{
    const float limit = static_cast<float>(kMaxMapOffset);
    value = BoundedFloat(object, field, value, -limit, limit, 0.0f);
}

void BoundOffset(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, -kMaxMapOffset, kMaxMapOffset);
}

void BoundSize(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, 0, kMaxMapOffset);
}

void BoundAmount(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, 0, kMaxAmount);
}

void BoundPeriod(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, 0, kMaxPeriodMs);
}

void BoundOperationTable(const cObject& object, Game::WorkerOperationTable& table)
{
    for (int kind = 0; kind < Game::kWorkerOperationKindCount; ++kind) {
        BoundPeriod(object, Game::WorkerOperationTable::TimeKey(kind), table.times[kind]);
    }
    // Costs start at kind 1 and resource 1, unlike the times above, so entries at index 0 stay as
    // they were read.
    for (int kind = 1; kind < Game::kWorkerOperationKindCount; ++kind) {
        for (int resource = 1; resource < Game::kResourceCount; ++resource) {
            int32_t& cost = table.costs[kind].amounts[resource];
            cost = BoundedField(object, Game::WorkerOperationTable::CostKey(kind, resource).c_str(), cost,
                -kMaxAmount, kMaxAmount);
        }
    }
}

void BoundValueLevels(const cObject& object, Game::ResourceValueLevels& levels)
{
    // A key's index is its level. If kLevels grows, the new entries are null until their keys are
    // added here.
    static constexpr const char* kKeys[Game::ResourceValueLevels::kLevels]
        = {"resourceValue", "resourceValue1", "resourceValue2", "resourceValue3"};
    for (int level = 0; level < Game::ResourceValueLevels::kLevels; ++level) {
        levels.values[level]
            = BoundedField(object, kKeys[level], levels.values[level], -kMaxAmount, kMaxAmount);
    }
}

void BoundBuildingSettings(const cObject& object, Game::BuildingSettings& settings)
{
    BoundOperationTable(object, settings.operations);
    BoundValueLevels(object, settings.resourceValues);
    BoundPeriod(object, "brokePeriodMin", settings.brokePeriodMin);
    BoundPeriod(object, "brokePeriodMax", settings.brokePeriodMax);
    BoundPeriod(object, "placeResourcePeriod1", settings.placeResourcePeriod1);
    BoundPeriod(object, "placeResourcePeriod2", settings.placeResourcePeriod2);
}

} // namespace Map
