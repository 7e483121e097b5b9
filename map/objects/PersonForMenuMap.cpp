/*
 * Moves a villager about the menu map by a random decision taken whenever its timer runs out.
 * Decide draws what to do and picks a building; for a new building it starts a walk and leaves the
 * choice in action, and Update carries that choice out once the walk has ended. Standing and
 * hiding both restart the decision timer, which keeps the cycle going. Without the map and grid
 * from Attach, PickBuilding finds nothing and each decision ends in standing idle.
 */
#include "map/objects/PersonForMenuMap.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "core/util/ShuffleIds.h"
#include "engine/ini/Ini.h"
#include "map/Direction8.h"
#include "map/Map.h"
#include "map/ObjectTypeKeys.h"
#include "map/RecordFields.h"
#include "map/objects/BuildingForMenuMap.h"
#include "map/path/PathFinder.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Map {

namespace {

// The largest output of one generator step.
constexpr float kMaxOutput = 32767.0f;
constexpr int kDelayMinMs = 2000;
constexpr int kDelaySpanMs = 13000;
// One step's output split into thirds: 0, 1 or 2.
constexpr int kChoiceDivisor = 10923;

} // namespace

cPersonForMenuMap::cPersonForMenuMap()
{
    flags &= ~Hidden;
    flags |= Selectable;
}

void cPersonForMenuMap::DescribeFields(RecordFields& fields)
{
    // Goes straight to cSubjectObject, so a field described by an override in cPerson would not
    // reach this record.
    cSubjectObject::DescribeFields(fields);
    fields.Int32("level", level);
}

bool cPersonForMenuMap::LoadIni(const char* iniPath, const char* section)
{
    collectSound.Load("Collect", kSoundsFile);
    return cSubjectObject::LoadIni(iniPath, section);
}

void cPersonForMenuMap::LoadWalkSets()
{
    char section[32];
    // The section number is one above the episode: episode 0 loads "Worker1". The callers must
    // have read episode before this point.
    std::snprintf(section, sizeof section, "Worker%d", episode + 1);
    for (int set : {SetMove, SetMoveWithWater, SetMoveWithBag, SetStay}) {
        LoadAnimSet(kPersonsFile, section, set);
    }
}

bool cPersonForMenuMap::LoadAnimsBin(BinaryReader& in)
{
    // The episode stands before the base class's data in the stream, and SaveAnimsBin writes it in
    // the same place; the two must change together.
    episode = in.ReadInt32();
    LoadWalkSets();
    return cObject::LoadAnimsBin(in);
}

bool cPersonForMenuMap::LoadAnimsIni(const char* iniPath, const char* section)
{
    episode = iniGetInt(iniPath, section, "episode", 0);
    LoadWalkSets();
    return true;
}

void cPersonForMenuMap::SaveAnimsBin(BinaryWriter& out)
{
    out.WriteInt32(episode);
    cObject::SaveAnimsBin(out);
}

void cPersonForMenuMap::SaveAnimsIni(const char* iniPath, const char* section)
{
    iniSetInt(iniPath, section, "episode", episode);
    cObject::SaveAnimsIni(iniPath, section);
}

void cPersonForMenuMap::Attach(cMap* mapToWalk, cPathFinder* pathGrid)
{
    homeMap = mapToWalk;
    grid = pathGrid;
}

void cPersonForMenuMap::PostLoad()
{
    StandIdle();
}

int cPersonForMenuMap::DrawDecisionDelay()
{
    int r = RandomNext();
    // A step of 0 gives 2000 ms, 16384 gives 6500 + 2000 = 8500 ms, and the largest, 32767, gives
    // 15000 ms.
    return static_cast<int>(std::nearbyint(static_cast<float>(r) / kMaxOutput * kDelaySpanMs)) + kDelayMinMs;
}

void cPersonForMenuMap::StandIdle()
{
    decision.period = DrawDecisionDelay();
    RestartTimer(decision);
    Wait(decision.period);
    SetHidden(false);
}

void cPersonForMenuMap::Hide()
{
    decision.period = DrawDecisionDelay();
    RestartTimer(decision);
    SetHidden(true);
}

int cPersonForMenuMap::PickBuilding()
{
    if (!homeMap || !grid) {
        return -1;
    }
    std::vector<int32_t> ids;
    for (int i = 0; i < homeMap->Count(); ++i) {
        cObject* object = homeMap->At(i);
        if (!object || object->typeKey != ObjectTypeKeys::kMenuBuilding) {
            continue;
        }
        auto* building = dynamic_cast<cBuildingForMenuMap*>(object);
        // A building already at work is left out, so two villagers do not start the same one over
        // again.
        if (building && !building->HasFlag(Hidden) && building->IsWorkStopped()) {
            ids.push_back(building->id);
        }
    }
    if (ids.empty()) {
        return -1;
    }
    Game::ShuffleIds(ids.data(), static_cast<int>(ids.size()));
    return ids.front();
}

void cPersonForMenuMap::WalkTo(int buildingId)
{
    cObject* building = homeMap ? homeMap->FindObjectById(buildingId) : nullptr;
    Path path;
    if (building && grid) {
        grid->PathToObject(this, building, path);
    }
    if (path.Count() < 2) {
        // Without a way there the villager would wait for a walk that never ends: it stands
        // about and decides again later.
        StandIdle();
        return;
    }
    // The villager may have been inside a building since its last Hide.
    SetHidden(false);
    switch (RandomInt(3)) {
    case 1:
        animSet = SetMoveWithBag;
        break;
    case 2:
        animSet = SetMoveWithWater;
        break;
    default:
        animSet = SetMove;
        break;
    }
    WalkPath(buildingId, path, false, 0.0f);
    walkStarted = 1;
}

void cPersonForMenuMap::WorkAt(int buildingId)
{
    cObject* object = homeMap ? homeMap->FindObjectById(buildingId) : nullptr;
    if (auto* building = dynamic_cast<cBuildingForMenuMap*>(object)) {
        building->PlayWork(RandomRange(kWorkMinMs, kWorkMaxMs));
    }
    // Hides even when the building is gone or of another class; Hide also restarts the decision
    // timer.
    Hide();
}

void cPersonForMenuMap::Decide()
{
    // The divisor is just over a third of the range: 10922 gives 0, 10923 gives 1, 21846 gives 2,
    // and 32767 still gives 2, so the result is always one of the three actions.
    int choice = RandomNext() / kChoiceDivisor;
    int picked = PickBuilding();
    if (choice == ActionIdle) {
        // Idle with a new building means walking there and then standing; only the same building
        // or none keeps the villager in place.
        if (picked == targetId || picked == -1) {
            StandIdle();
        } else {
            WalkTo(picked);
        }
    } else if (picked == -1) {
        choice = ActionIdle;
        StandIdle();
    } else if (picked != targetId) {
        WalkTo(picked);
    } else if (choice == ActionWork) {
        WorkAt(picked);
    } else {
        Hide();
    }
    // Kept for the end of a walk, when Update reads it. If WalkTo found no way, walkStarted was
    // not set by it and the villager simply stands.
    action = choice;
}

bool cPersonForMenuMap::Update(int ms)
{
    // Returning before the base update freezes the walk and the decision timer alike.
    if (inactive) {
        return false;
    }
    cPerson::Update(ms);
    if (decision.Update(ms)) {
        Decide();
    }
    if (walkStarted && !IsWalking()) {
        // Cleared first, so the end of one walk is acted on once and not at every later update.
        walkStarted = 0;
        switch (action) {
        case ActionHide:
            Hide();
            break;
        case ActionWork:
            WorkAt(targetId);
            break;
        default:
            StandIdle();
            break;
        }
    }
    return false;
}

} // namespace Map
