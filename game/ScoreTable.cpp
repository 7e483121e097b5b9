/*
 * Fills an array of score values from an ini file through a parallel table of keys, and owns the
 * one shared instance. Creating the instance leaves its values at 0 until they are loaded.
 */
#include "game/ScoreTable.h"

#include "engine/ini/Ini.h"

#include <memory>

namespace Game {

namespace {

// Position i is the key of values[i], so the order must follow ScoreIndex: "Fire_Removed" stands
// at 7, as SCORE_FIRE_REMOVED does.
constexpr const char* kKeys[kScoreCount] = {
    "Statistics_For_Normal_Time",
    "Building_Upgraded",
    "Statistics_For_Bonus_Time",
    "Resource_Harvested",
    "Building_Warmed",
    "Building_Buit",
    "Statistics_For_One_Task",
    "Fire_Removed",
    "Worker_Warmed",
    "Building_Fire_Removed",
    "Statistics_For_One_Person_Pixel",
    "Resource_Spent",
    "Statistics_For_One_Resource",
    "Resource_Brought_To_Building",
    "Worker_Cured",
    "Object_Repaired",
    "Building_Repaired",
    "Task_Completed",
};

std::unique_ptr<ScoreTable>& Table()
{
    static std::unique_ptr<ScoreTable> table;
    return table;
}

} // namespace

void ScoreTable::Load(const char* path)
{
    for (int i = 0; i < kScoreCount; ++i) {
        values[i] = iniGetInt(path, "Main", kKeys[i], 0);
    }
}

int32_t ScoreTable::Get(int index) const
{
    return index >= 0 && index < kScoreCount ? values[index] : 0;
}

const char* ScoreTable::Key(int index)
{
    return index >= 0 && index < kScoreCount ? kKeys[index] : nullptr;
}

void ScoreTable::Create()
{
    // A second call keeps the existing table and its loaded values.
    if (!Table()) {
        Table() = std::make_unique<ScoreTable>();
    }
}

void ScoreTable::Destroy()
{
    Table().reset();
}

ScoreTable* ScoreTable::Instance()
{
    return Table().get();
}

} // namespace Game
